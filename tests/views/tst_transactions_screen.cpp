/*
 * Drives the transactions screen against a scripted server with the clock fixed at 20:00 on 2 May
 * 2024 in Lagos. It checks which rows the day filter keeps, the sales, purchases and difference
 * totals with their colours, the role-dependent filter button, the error page after a failed
 * reload, and the CSV export. Each test builds a Fixture, which serves the product and transaction
 * lists, starts the screen and waits for the first load to finish; helpers then read the list
 * model and named labels. The shared kTransactions list mixes zoned, local and missing timestamps,
 * unreadable amounts and missing names, so one data set covers these edge cases.
 */
#include "test_registry.h"
#include "views/stock_fixture.h"

#include "support/fake_save_file_dialog.h"
#include "support/settle.h"
#include "views/stock/stock_texts.h"
#include "views/stock/transaction_list_model.h"
#include "views/stock/transactions_screen.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest/QtTest>

namespace tst_transactions_screen {

using namespace stock_fixture;

namespace {

// Builds a sale row. A null ref yields a null order, which the screen titles "Commande sans
// référence"; any other ref is shown as "Commande #<ref>".
Json sale(int id, Json ref, const char* amount, Json createdAt) {
    Json order = ref.is_null() ? Json(nullptr) : Json{{"id", id}, {"order_ref", std::move(ref)}};
    return {{"id", id},
            {"type", "sale"},
            {"total_amount", amount},
            {"order", std::move(order)},
            {"transaction_items", nullptr},
            {"created_at", std::move(createdAt)}};
}

// Builds a purchase row. A null product name leaves transaction_items empty, which titles the row
// "Produit inconnu"; a null amount counts as 0.00.
Json purchase(int id, Json productName, Json amount, Json createdAt, const char* quantity = "2.5") {
    Json items = Json::array();
    if (!productName.is_null())
        items.push_back({{"id", id * 10},
                         {"quantity", quantity},
                         {"product", {{"id", 1}, {"name", std::move(productName)}}}});
    return {{"id", id},
            {"type", "purchase"},
            {"total_amount", std::move(amount)},
            {"order", nullptr},
            {"transaction_items", std::move(items)},
            {"created_at", std::move(createdAt)}};
}

// Today is 2 May 2024 in Lagos (UTC+1).
const Json kTransactions = Json::array({
    sale(1, "CMD-1", "1500.00", "2024-05-02T09:15:00.000000Z"),
    purchase(2, "Riz brisé", "650.10", "2024-05-02 00:00:00"),  // local midnight: today
    sale(3, nullptr, "1000", "2024-05-02T23:30:00Z"),           // 3 May, 00:30 here
    purchase(4, "=cmd()", nullptr, "2024-05-01T23:30:00Z"),     // today 00:30 here
    Json{{"id", 5}, {"type", "refund"}, {"total_amount", "99"}, {"created_at", "2024-05-02 10:00:00"}},
    sale(6, "CMD-6", "1,000", nullptr),
    purchase(7, nullptr, "200", "2024-05-03 00:00:00"),  // tomorrow's midnight
});

// Each instance builds its own fake clock and window, so tests share no screen state. The
// constructor returns only once the first list request has left the loading page.
class Fixture {
public:
    explicit Fixture(const char* role = "admin", const Json& transactions = kTransactions) {
        serveLists(window, kProducts, transactions, role);
        screen = window.start(new TransactionsScreen);
        QTRY_VERIFY(page() != QStringLiteral("listLoading"));
    }
    [[nodiscard]] QStackedWidget* pages() const { return screen->findChild<QStackedWidget*>(); }
    // The loading page carries no object name, so an unnamed current page is reported as
    // listLoading; every other page is reported by its own name.
    [[nodiscard]] QString page() const {
        QWidget* current = pages()->currentWidget();
        return current->objectName().isEmpty() ? QStringLiteral("listLoading") : current->objectName();
    }
    [[nodiscard]] TransactionListModel* model() const {
        return qobject_cast<TransactionListModel*>(
            screen->findChild<QListView*>(QStringLiteral("transactionList"))->model());
    }
    // Titles come in model order, which keeps the served order after the day filter drops rows.
    [[nodiscard]] QStringList titles() const {
        QStringList shown;
        for (int row = 0; row < model()->rowCount(); ++row)
            shown << stock_texts::title(model()->transactionAt(row));
        return shown;
    }
    [[nodiscard]] QString value(const char* name) const {
        return screen->findChild<QLabel*>(QLatin1String(name))->text();
    }
    [[nodiscard]] QString colour(const char* name) const {
        return screen->findChild<QLabel*>(QLatin1String(name))->styleSheet();
    }
    // Opens the filter menu and takes the entry below the current one with Down then Return. The
    // hidden day label confirms that the screen left single-day mode.
    void showAll() {
        QTest::mouseClick(screen->findChild<QToolButton*>(QStringLiteral("filterButton")), Qt::LeftButton);
        QTRY_VERIFY(QApplication::activePopupWidget());
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
        QTRY_VERIFY(!screen->findChild<QLabel*>(QStringLiteral("dayLabel"))->isVisible());
    }

    // Declared first, so the fixed time exists before the window and screen are built and outlives
    // them. At 20:00 local time on 2 May, "today" for the day filter is 2 May.
    FakeClock clock{QDateTime(QDate(2024, 5, 2), QTime(20, 0))};
    ScreenWindow window;
    QPointer<TransactionsScreen> screen;
};

// Expected style sheets of the difference label: green for zero or more, red below zero.
const QString kGreen = QStringLiteral("color: #4caf50;");
const QString kRed = QStringLiteral("color: #f44336;");

}  // namespace

class TestTransactionsScreen : public QObject {
    Q_OBJECT

private slots:
    // Every timestamp expectation below assumes Lagos (UTC+1), so the zone is set once before any
    // fixture is built.
    void initTestCase() { useLagosTime(); }

    void todayByDefault() {
        Fixture f;
        // The day label shows the start of the selected day, not the clock's 20:00.
        QCOMPARE(f.value("dayLabel"), QStringLiteral("May 2, 2024 00:00"));
        // Only ids 1, 2, 4 and 5 fall on 2 May in Lagos. Id 3 at 23:30Z is 3 May 00:30, id 6 has
        // no date, and id 7 is 3 May midnight. Sales are 1500.00 and purchases are 650.10 plus id
        // 4's null amount as 0, so the difference is 1500.00 − 650.10 = 849.90, shown green.
        QCOMPARE(f.titles(), (QStringList{"Commande #CMD-1", "Riz brisé", "=cmd()", "Inconnu"}));
        QCOMPARE(f.value("salesTotal"), QStringLiteral("+ 1,500.00"));
        QCOMPARE(f.value("purchasesTotal"), QStringLiteral("- 650.10"));
        QCOMPARE(f.value("differenceTotal"), QStringLiteral("849.90"));
        QCOMPARE(f.colour("differenceTotal"), kGreen);
    }

    void everyDay() {
        Fixture f;
        f.showAll();
        QCOMPARE(f.titles(), (QStringList{"Commande #CMD-1", "Riz brisé", "Commande sans référence", "=cmd()",
                                          "Inconnu", "Commande #CMD-6", "Produit inconnu"}));
        // "1,000" does not read and counts 0; the refund counts in neither total.
        QCOMPARE(f.value("salesTotal"), QStringLiteral("+ 2,500.00"));
        // Purchases add id 7's 200 to 650.10, giving 850.10, and 2,500.00 − 850.10 = 1,649.90.
        QCOMPARE(f.value("purchasesTotal"), QStringLiteral("- 850.10"));
        QCOMPARE(f.value("differenceTotal"), QStringLiteral("1,649.90"));
        // Row 5 is CMD-6, whose created_at is null; row 3 is the =cmd() purchase with a null
        // amount.
        QCOMPARE(stock_texts::subtitle(f.model()->transactionAt(5)), QStringLiteral("Date inconnue"));
        QCOMPARE(stock_texts::amountOf(f.model()->transactionAt(3)).toEnUs(), QStringLiteral("0.00"));
    }

    void rowTexts() {
        Fixture f;
        const Transaction& zoned = f.model()->transactionAt(0);
        // 09:15 UTC is 10:15 on the user's clock in Lagos.
        QCOMPARE(stock_texts::subtitle(zoned), QStringLiteral("May 2, 2024 10:15"));
        // The accessible text joins title, subtitle and amount with commas, and the amount has no
        // sign, unlike the totals.
        QCOMPARE(f.model()->data(f.model()->index(0), Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Commande #CMD-1, May 2, 2024 10:15, 1,500.00"));
    }

    // Transactions travel as dumped JSON text and are parsed inside the test.
    void totalsThatBalanceAreGreenZero_data() {
        QTest::addColumn<std::string>("transactions");
        QTest::addColumn<QString>("difference");
        QTest::addColumn<QString>("colour");
        // In binary doubles 0.1 + 0.2 is slightly above 0.3, so a plain subtraction gives a tiny
        // negative number. This row expects the difference to be shown as 0.00 in green rather
        // than as a negative zero in red.
        QTest::newRow("balanced") << Json::array({sale(1, "A", "0.3", "2024-05-02 10:00:00"),
                                                  purchase(2, "x", "0.1", "2024-05-02 11:00:00"),
                                                  purchase(3, "y", "0.2", "2024-05-02 12:00:00")})
                                         .dump()
                                  << "0.00" << kGreen;
        QTest::newRow("purchases only")
            << Json::array({purchase(2, "x", "1234.5", "2024-05-02 11:00:00")}).dump() << "-1,234.50" << kRed;
        // An empty list still shows 0.00 in green and also switches to the empty page, which is
        // checked below.
        QTest::newRow("nothing") << Json::array().dump() << "0.00" << kGreen;
    }
    void totalsThatBalanceAreGreenZero() {
        QFETCH(std::string, transactions);
        QFETCH(QString, difference);
        QFETCH(QString, colour);
        Fixture f("admin", Json::parse(transactions));
        QCOMPARE(f.value("differenceTotal"), difference);
        QCOMPARE(f.colour("differenceTotal"), colour);
        if (Json::parse(transactions).empty()) {
            QCOMPARE(f.page(), QStringLiteral("listEmpty"));
            QCOMPARE(f.screen->findChild<QLabel*>(QStringLiteral("listEmpty"))->text(),
                     QStringLiteral("Aucune transaction trouvée"));
        }
    }

    void filterOnlyForKnownNonAgents_data() {
        QTest::addColumn<QByteArray>("role");
        QTest::addColumn<bool>("shown");
        QTest::newRow("admin") << QByteArray("admin") << true;
        QTest::newRow("agent") << QByteArray("agent") << false;
    }
    // Admins get the filter button; agents do not.
    void filterOnlyForKnownNonAgents() {
        QFETCH(QByteArray, role);
        QFETCH(bool, shown);
        Fixture f(role.constData());
        // Visibility is read only after the screen has asked /api/user and pending events have
        // settled, so the check does not run before the role was requested.
        QTRY_VERIFY(!f.window.requestsTo("/api/user").isEmpty());
        QVERIFY(testing::settle());
        QCOMPARE(f.screen->findChild<QToolButton*>(QStringLiteral("filterButton"))->isVisible(), shown);
    }

    void errorAndReloadShowZeros() {
        Fixture f;
        // The next transactions request hangs, so the test can watch the loading state and then
        // answer that request by hand.
        f.window.server().setRoute("GET", "/api/transactions/3", ScriptedAnswer::hang());
        QTest::keyClick(f.screen->findChild<QListView*>(QStringLiteral("transactionList")), Qt::Key_F5);
        QTRY_COMPARE(f.page(), QStringLiteral("listLoading"));
        // Totals reset to zero as soon as the reload starts, before any answer arrives.
        QCOMPARE(f.value("salesTotal"), QStringLiteral("+ 0.00"));
        QTRY_COMPARE(f.window.server().pendingCount(), 1);
        // A 401 answer turns into the error page with the authorisation message, and the totals
        // stay at zero.
        f.window.server().answerPending(0, ScriptedAnswer::json(401, "{}"));
        QTRY_COMPARE(f.page(), QStringLiteral("listError"));
        QCOMPARE(f.screen->findChild<QLabel*>(QStringLiteral("listError"))->text(),
                 QStringLiteral("Erreur: Autorisation requière"));
        QCOMPARE(f.value("purchasesTotal"), QStringLiteral("- 0.00"));
    }

    // The listed rows, in the listed order, as a French spreadsheet reads them.
    void exportsTheListedRows() {
        Fixture f;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("jour.csv"));
        FakeSaveFileDialog dialog(path);
        // The fake dialog answers with path, so clicking export writes there without a real
        // dialog.
        QTest::mouseClick(f.screen->findChild<QToolButton*>(QStringLiteral("exportButton")), Qt::LeftButton);
        QTRY_VERIFY(QFile::exists(path));
        // The suggested file name carries the selected day, 2024-05-02.
        QCOMPARE(dialog.suggestedNames, QStringList{QStringLiteral("transactions_2024-05-02.csv")});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Expected bytes: a UTF-8 byte order mark, a header, then only today's four rows in list
        // order. Fields use semicolons, lines end in CRLF, dates are day/month in Lagos time and
        // decimals use commas. A text starting with = gets a leading apostrophe so it is not read
        // as a formula, the null amount exports as 0,00, and purchases add "name × quantity" as
        // detail.
        const QByteArray expected =
            QByteArray("\xEF\xBB\xBF") + QStringLiteral(
                                             "Date;Type;Libellé;Référence commande;Montant (FCFA);Détail\r\n"
                                             "02/05/2024 10:15;Vente;Commande #CMD-1;CMD-1;1500,00;\r\n"
                                             "02/05/2024 00:00;Achat;Riz brisé;;650,10;Riz brisé × 2.5\r\n"
                                             "02/05/2024 00:30;Achat;'=cmd();;0,00;'=cmd() × 2.5\r\n"
                                             "02/05/2024 10:00;refund;Inconnu;;99,00;\r\n")
                                             .toUtf8();
        QCOMPARE(file.readAll(), expected);
        // A snack bar reports the export once the file is written.
        QTRY_VERIFY(f.window.snackBar().startsWith(QStringLiteral("Exporté dans ")));
    }
};

MESTIVA_TEST_MAIN(TestTransactionsScreen)
}  // namespace tst_transactions_screen
#include "tst_transactions_screen.moc"
