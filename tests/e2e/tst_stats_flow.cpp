// The statistics tab against the reference backend: an admin reads today, all time, and exports;
// an agent sees only today.
#include "../devserver/devserver_process.h"
#include "e2e/signed_in_window.h"
#include "platform/memory_secret_store.h"
#include "platform/settings_preferences.h"
#include "providers/order_provider.h"
#include "providers/provider_container.h"
#include "providers/transaction_provider.h"
#include "providers/user_provider.h"
#include "services/api_client.h"
#include "services/session_store.h"
#include "support/fake_save_file_dialog.h"
#include "support/screenshot.h"
#include "test_registry.h"
#include "views/auth/login_screen.h"
#include "views/components/bottom_nav_bar.h"
#include "views/components/form_field.h"
#include "views/master_app.h"
#include "views/navigator.h"
#include "views/stats/stats_screen.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest/QtTest>

namespace {

// A signed-in window on the "Stats" tab, as a user gets there.
class StatsTab : public SignedInWindow {
public:
    using SignedInWindow::SignedInWindow;

    // Opens the tab once signed in and waits for its figures; false when they did not come.
    bool openTab() {
        // Returns false without clicking when sign-in did not complete. The top screen is then
        // taken to be the master screen unchecked, and tab button 2 opens the statistics.
        if (!signedIn()) return false;
        master = static_cast<MasterAppScreen*>(navigator->top());
        QTest::mouseClick(master->bottomBar()->tabButton(2), Qt::LeftButton);
        return QTest::qWaitFor(
            [&] {
                // Succeeds only when the stack shows "statsPage" and both the sales and the
                // purchases figures are visible; the wait gives up after 15 s.
                auto* stats = qobject_cast<StatsScreen*>(master->currentTabScreen());
                // Each section shows when its own list is in: wait for both.
                return stats &&
                       stats->findChild<QStackedWidget*>()->currentWidget()->objectName() ==
                           QStringLiteral("statsPage") &&
                       stats->findChild<QWidget*>(QStringLiteral("salesFigures"))->isVisible() &&
                       stats->findChild<QWidget*>(QStringLiteral("purchasesFigures"))->isVisible();
            },
            15000);
    }
    // Casts without a check, so this is only meaningful after openTab succeeded and while the
    // statistics tab stays current.
    [[nodiscard]] StatsScreen* screen() const {
        return static_cast<StatsScreen*>(master->currentTabScreen());
    }
    // Each figure's label is named "figure " followed by its title, for instance "figure Commandes
    // Totales".
    [[nodiscard]] QString figure(const QString& title) const {
        return screen()->findChild<QLabel*>(QStringLiteral("figure ") + title)->text();
    }
    [[nodiscard]] QToolButton* button(const char* name) const {
        return screen()->findChild<QToolButton*>(QLatin1String(name));
    }
    // Null until openTab has signed in; set from the navigator's top screen.
    MasterAppScreen* master = nullptr;
};

}  // namespace

class TestStatsFlow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // One backend serves both tests: the demo seed plus --seed-orders 300, so the figures have
        // orders to count.
        QVERIFY(m_server.start(m_dir.filePath(QStringLiteral("stats.sqlite")),
                               {QStringLiteral("--seed"), QStringLiteral("demo"),
                                QStringLiteral("--seed-orders"), QStringLiteral("300")}));
    }

    // An admin sees the period filter, and the heading starts on today, written day/month/year
    // after "Date : ".
    void adminReadsEveryPeriodAndExports() {
        StatsTab tab(m_server.baseUrl(), QStringLiteral("admin"));
        QVERIFY(tab.openTab());
        QTRY_VERIFY(tab.button("filterButton")->isVisible());
        const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        QCOMPARE(tab.screen()->findChild<QLabel*>(QStringLiteral("heading"))->text(),
                 QStringLiteral("Date : ") + today);

        // Sets a 30-day range, today minus 29 days through today, both ends counted, before the
        // screenshot is taken.
        tab.screen()->setPeriod(
            StatsPeriod::ofRange({QDate::currentDate().addDays(-29), QDate::currentDate()}));
        testing::screenshot(&tab.window(), QStringLiteral("stats"));

        // The filter opens a popup menu. Down then Return picks the entry after the current one,
        // which must be all time. The order count shown must then equal the number of orders the
        // provider holds.
        QTest::mouseClick(tab.button("filterButton"), Qt::LeftButton);
        QTRY_VERIFY(QApplication::activePopupWidget());
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
        QTRY_COMPARE(tab.screen()->period(), StatsPeriod::allTime());
        QCOMPARE(tab.figure(QStringLiteral("Commandes Totales")),
                 QString::number(orderProvider().state().data().size()));
        QVERIFY(tab.figure(QStringLiteral("Total Achats")).endsWith(QStringLiteral(" FCFA")));

        // The fake dialog answers the export with a path inside a fresh temporary folder. The file
        // must begin with the UTF-8 byte order mark and hold a semicolon-separated row ending in
        // CRLF with the same order count.
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("statistiques.csv"));
        FakeSaveFileDialog dialog(path);
        QTest::mouseClick(tab.button("exportButton"), Qt::LeftButton);
        QTRY_VERIFY(QFile::exists(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray csv = file.readAll();
        QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
        QVERIFY(csv.contains(
            QStringLiteral("Commandes Totales;%1\r\n").arg(orderProvider().state().data().size()).toUtf8()));
    }

    void agentSeesOnlyToday() {
        // The agent signs in on the same backend in a window of its own.
        StatsTab tab(m_server.baseUrl(), QStringLiteral("agent"));
        QVERIFY(tab.openTab());
        // The role comes with the user's own answer: the filter follows it.
        QTRY_VERIFY(userProvider().state().hasData() && userProvider().state().data() &&
                    userProvider().state().data()->role == QStringLiteral("agent"));
        // Once the agent role has arrived, the filter is hidden and the period is today alone.
        QVERIFY(!tab.button("filterButton")->isVisible());
        QCOMPARE(tab.screen()->period(), StatsPeriod::ofDay(QDate::currentDate()));
    }

private:
    // Shared by both tests: the database file and the backend stay up across them, while each test
    // builds its own signed-in window.
    QTemporaryDir m_dir;
    DevServerProcess m_server;
};

MESTIVA_TEST_MAIN(TestStatsFlow)
#include "tst_stats_flow.moc"
