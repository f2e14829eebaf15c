// The system implementations behind the platform interfaces, each run for real under the offscreen
// platform: the fakes the other tests install would hide a fault here.
#include "test_registry.h"
#include "views/stock_fixture.h"

#include "platform/connectivity_monitor_system.h"
#include "platform/keychain_secret_store.h"
#include "platform/print_service.h"
#include "platform/save_file_dialog.h"
#include "platform/settings_preferences.h"
#include "platform/share_service.h"
#include "platform/temp_directory.h"
#include "providers/connectivity_provider.h"
#include "services/session_store.h"
#include "support/wait_for.h"
#include "views/orders/receipt_actions.h"
#include "views/stock/transactions_screen.h"

#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMimeData>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest/QtTest>

using namespace stock_fixture;

namespace {

// The visible top-level window of type `Dialog`, as the user would find it on screen.
template <typename Dialog>
Dialog* shownDialog() {
    // Scans top-level widgets, so a dialog opened later by an asynchronous call is found once it
    // is visible. Returns null otherwise, which the QTRY checks poll on until it appears or goes.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<Dialog*>(widget); dialog && dialog->isVisible()) return dialog;
    return nullptr;
}

// The test server returns this JSON for the signed-in user, with a nested restaurant and a null
// logo.
QByteArray userAnswer() {
    return R"({"user":{"id":1,"name":"Awa","restaurant":{"id":3,"name":"Chez Awa","address":"Dakar",)"
           R"("phone":"770000000","logo":null}}})";
}

// An order with a single item for the print and share tests; its id 58 gives the receipt file name
// order_58.pdf checked later.
Order personalOrder() {
    OrderItem item;
    item.quantity = QStringLiteral("1");
    item.unitPrice = QStringLiteral("2500");
    item.menu = Menu{.id = 7, .name = QStringLiteral("Yassa poulet")};
    Order order;
    order.id = 58;
    order.orderRef = QStringLiteral("CMD-58");
    order.type = QStringLiteral("personal");
    order.statut = QStringLiteral("delivered");
    order.totalAmount = QStringLiteral("2500");
    order.createdAt = QStringLiteral("2024-05-02T09:15:00.000000Z");
    order.orderItems = {item};
    order.customer =
        Customer{.id = 9, .name = QStringLiteral("Awa Diop"), .phone = QStringLiteral("770000000")};
    return order;
}

// A signed-in session whose receipts need nothing but the user.
class ReceiptSession {
public:
    // Sets a token and serves the user route before any receipt call asks for it; m_scope is
    // destroyed before m_backend, in reverse declaration order.
    ReceiptSession() {
        m_backend.setToken(QStringLiteral("tok"));
        m_backend.server().setRoute("GET", "/api/user", ScriptedAnswer::json(200, userAnswer()));
    }
    [[nodiscard]] TestBackend& backend() { return m_backend; }

private:
    TestBackend m_backend;
    ProviderScope m_scope;
};

}  // namespace

class TestRealPlatform : public QObject {
    Q_OBJECT

private slots:
    // HOME points at a temporary folder and the XDG variables are cleared, so standard paths
    // resolve under it.
    void initTestCase() {
        // The user's folders (documents, application data) are the test's own.
        QVERIFY(m_home.isValid());
        qputenv("HOME", QFile::encodeName(m_home.path()));
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_DOCUMENTS_DIR"})
            qunsetenv(name);
        useLagosTime();
    }

    // "Exporter" through the real dialog: a cancel writes nothing, a typed name writes the file.
    void exportGoesThroughTheRealSaveDialog() {
        FakeClock clock(QDateTime(QDate(2024, 5, 2), QTime(20, 0)));
        ScreenWindow window;
        serveLists(window, kProducts,
                   Json::array({Json{{"id", 1},
                                     {"type", "sale"},
                                     {"total_amount", "1500.00"},
                                     {"order", nullptr},
                                     {"transaction_items", nullptr},
                                     {"created_at", "2024-05-02 09:15:00"}}}));
        // The export button is enabled only after the served lists have loaded, which QTRY waits
        // for.
        QWidget* screen = window.start(new TransactionsScreen);
        auto* exportButton = screen->findChild<QToolButton*>(QStringLiteral("exportButton"));
        QTRY_VERIFY(exportButton->isEnabled());

        // It opens in the user's documents folder, made for it.
        const QString documents = QDir(m_home.path()).filePath(QStringLiteral("Documents"));
        // Documents does not exist before the first click, so finding the dialog opened there
        // shows the export created it.
        QVERIFY(!QFileInfo::exists(documents));
        QTest::mouseClick(exportButton, Qt::LeftButton);
        QTRY_VERIFY(shownDialog<QFileDialog>());
        QCOMPARE(shownDialog<QFileDialog>()->directory().absolutePath(), documents);
        // Rejecting is the user's cancel; the dialog must close without the export going further.
        shownDialog<QFileDialog>()->reject();
        QTRY_VERIFY(!shownDialog<QFileDialog>());

        QTest::mouseClick(exportButton, Qt::LeftButton);
        QTRY_VERIFY(shownDialog<QFileDialog>());
        QFileDialog* dialog = shownDialog<QFileDialog>();
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // The suggested name carries the fixed clock's date.
        QCOMPARE(name->text(), QStringLiteral("transactions_2024-05-02.csv"));
        name->clear();
        // Only ventes is typed, yet ventes.csv is expected, so the .csv suffix is added on the way
        // to writing.
        QTest::keyClicks(name, QStringLiteral("ventes"));
        QTest::keyClick(name, Qt::Key_Return);
        const QString path = QDir(documents).filePath(QStringLiteral("ventes.csv"));
        QTRY_VERIFY(QFile::exists(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray csv = file.readAll();
        // The file starts with fixed leading bytes and a header separated by semicolons, and the
        // amount 1500.00 is written with a decimal comma.
        QVERIFY2(csv.startsWith("\xEF\xBB\xBF"
                                "Date;Type;"),
                 csv.constData());
        QVERIFY(csv.contains(";1500,00;"));
        // The confirmation shows the path with the platform's native separators.
        QTRY_COMPARE(window.snackBar(), QStringLiteral("Exporté dans ") + QDir::toNativeSeparators(path));
        QTRY_VERIFY(!shownDialog<QFileDialog>());
    }

    // The window under the dialog goes: the question ends unanswered instead of waiting forever.
    void saveDialogGoesWithItsWindow() {
        // Allocated on the heap so the timer can delete it while the question is still open.
        auto* parent = new QWidget;
        parent->show();
        SystemSaveFileDialog dialog;
        auto asking = dialog.askPath(parent, QStringLiteral("Exporter"), QStringLiteral("a.csv"),
                                     QStringLiteral("Fichier CSV (*.csv)"));
        QTRY_VERIFY(shownDialog<QFileDialog>());
        // Deleting the parent from the event loop, after the dialog is shown, must end askPath
        // with no path instead of leaving waitFor blocked.
        QTimer::singleShot(0, parent, [parent] { delete parent; });
        QCOMPARE(waitFor(std::move(asking)), std::nullopt);
    }

    // The real preview shows the receipt in both formats; a format chosen there is remembered.
    void printPreviewOpensAndCloses() {
        ReceiptSession session;
        QWidget window;
        window.show();
        waitFor(receipt::printTransaction(personalOrder(), &window));
        QTRY_VERIFY(shownDialog<QPrintPreviewDialog>());
        // QPointer becomes null when the dialog is deleted, which is how the final check sees it
        // close.
        QPointer<QPrintPreviewDialog> preview = shownDialog<QPrintPreviewDialog>();
        auto* formats = preview->findChild<QComboBox*>(QStringLiteral("printFormat"));
        QVERIFY(formats);
        QCOMPARE(formats->count(), 2);
        auto* pages = preview->findChild<QPrintPreviewWidget*>();
        QTRY_VERIFY(pages->pageCount() > 0);

        // Choosing index 1 stores ticket80 in the backend's preferences at once, and the preview
        // redraws to a single page.
        formats->setCurrentIndex(1);
        QCOMPARE(session.backend().preferences().text(QStringLiteral("receiptFormat")),
                 QStringLiteral("ticket80"));
        QTRY_COMPARE(pages->pageCount(), 1);
        preview->reject();
        QTRY_VERIFY(!preview);
    }

    // The desktop share puts the file, written in the user's own folder, on the real clipboard.
    void shareLeavesTheReceiptOnTheClipboard() {
        ReceiptSession session;
        QWidget window;
        window.show();
        // Cleared first, so any URL found afterwards can only have come from the share.
        QApplication::clipboard()->clear();
        waitFor(receipt::shareTransaction(personalOrder(), &window));
        QTRY_VERIFY(window.findChild<QDialog*>(QStringLiteral("shareDialog")));

        // In a folder of the user's own, readable by the user alone.
        const QString folder = TempDirectory::current().path();
        // The temporary folder must lie under the test's HOME.
        QVERIFY2(folder.startsWith(m_home.path() + u'/'), qPrintable(folder));
        QCOMPARE(QFileInfo(folder).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                      QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
        const QString path = QDir(folder).filePath(QStringLiteral("order_58.pdf"));
        QCOMPARE(QFileInfo(path).permissions(),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith("%PDF"));
        const QMimeData* copied = QApplication::clipboard()->mimeData();
        QVERIFY(copied);
        QCOMPARE(copied->urls(), QList<QUrl>{QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath())});
        // A second clipboard format carries the word copy, a newline and the encoded file URL.
        QCOMPARE(copied->data(QStringLiteral("x-special/gnome-copied-files")),
                 "copy\n" + QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded());

        QPointer<QDialog> dialog = window.findChild<QDialog*>(QStringLiteral("shareDialog"));
        // The share dialog is closed through its Fermer button, as a user would close it.
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("Fermer")) QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(!dialog);
    }

    // No secret service answers (no session bus): the token lives for the run, never in the settings.
    void tokenStaysInMemoryWithoutSecretService() {
        // The current bus address is saved, then restored at the end, or unset when there was
        // none.
        const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        // Points the session bus at a path that does not exist under the test home, so no secret
        // service can answer.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(m_home.filePath("no-bus")));
        const QString settingsFile = m_home.filePath(QStringLiteral("settings.ini"));
        // Random token and service names keep one run from finding a secret stored by another.
        const QString token = QStringLiteral("secret-%1").arg(QRandomGenerator::global()->generate());
        const QString service = QStringLiteral("mestiva-test-%1").arg(QRandomGenerator::global()->generate());
        {
            SessionStore session(std::make_unique<SettingsPreferences>(settingsFile),
                                 std::make_unique<KeychainSecretStore>(service));
            session.setRestaurantId(3);
            waitFor(session.setToken(token), 15000);
            // Within the same SessionStore the token is still returned, held only in memory.
            QCOMPARE(waitFor(session.token()), token);
        }
        QFile settings(settingsFile);
        QVERIFY(settings.open(QIODevice::ReadOnly));
        const QByteArray written = settings.readAll();
        QVERIFY(written.contains("restaurantId"));
        // The settings file holds the restaurant id but not the token.
        QVERIFY(!written.contains(token.toUtf8()));
        SessionStore restarted(std::make_unique<SettingsPreferences>(settingsFile),
                               std::make_unique<KeychainSecretStore>(service));
        // A new store over the same files finds no token, because it lasted only as long as the
        // first store.
        QCOMPARE(waitFor(restarted.token(), 15000), QString());
        if (bus.isNull())
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        else
            qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
    }

    // The system's monitor loads a backend where there is one and, as every monitor, reports no
    // change for the state it found: the application starts online.
    void connectivityMonitorStartsQuiet() {
        ConnectivityNotifier notifier(std::make_unique<SystemConnectivityMonitor>());
        // The notifier reports online from the start, before the monitor has said anything.
        QVERIFY(notifier.isOnline());
        QNetworkInformation* info = QNetworkInformation::instance();
        if (!info) QSKIP("no network information backend on this machine");
        QSignalSpy changed(&notifier, &Notifier::changed);
        // Re-emitting the backend's current values must not count as a change, so the spy stays at
        // zero.
        emit info->reachabilityChanged(info->reachability());
        emit info->transportMediumChanged(info->transportMedium());
        QCOMPARE(changed.count(), 0);
        QVERIFY(notifier.isOnline());
    }

private:
    // Serves as HOME for every test in this class and is removed when the test object is
    // destroyed.
    QTemporaryDir m_home;
};

MESTIVA_TEST_MAIN(TestRealPlatform)
#include "tst_real_platform.moc"
