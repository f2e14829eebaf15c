/*
 * Drives the statistics screen through a fake server and a fake clock fixed at 20:00 on 2 May
 * 2024. The process time zone is set to Africa/Lagos, so UTC stamps near midnight fall on a
 * different local day. The order and transaction helpers build the JSON lists the server returns.
 * Fixture serves those lists, and a user with a chosen role, for restaurant 3, then opens the
 * screen and reads its labels, charts and filter button by object name. The tests check, for a
 * given period, the eight figures, the status pie and daily bars, the filter menu and date picker,
 * the loading and error pages, and the CSV export.
 */
#include "test_registry.h"
#include "views/account_screens_harness.h"

#include "models/error_texts.h"
#include "support/fake_clock.h"
#include "support/fake_save_file_dialog.h"
#include "support/screenshot.h"
#include "support/settle.h"
#include "views/components/date_picker.h"
#include "views/stats/stats_charts.h"
#include "views/stats/stats_screen.h"

#include <QBarSet>
#include <QCalendarWidget>
#include <QMenu>
#include <QPieSeries>
#include <QPieSlice>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest/QtTest>

#include <ctime>
#include <nlohmann/json.hpp>

// Registers StatsPeriod with the meta-type system so a QTest data column and QFETCH can carry it.
Q_DECLARE_METATYPE(StatsPeriod)

namespace tst_stats_screen {

namespace {

using Json = nlohmann::ordered_json;

// Builds one order in the shape the server sends. total and createdAt are taken as raw JSON so a
// case can pass a non-number or an unreadable date. Each entry of quantities becomes one order
// item, and either a number or a string works, as the fixture's mix of 2 and "10" shows.
Json order(int id, const char* statut, Json total, Json createdAt, Json quantities = Json::array()) {
    Json lines = Json::array();
    // Every item of an order gets the same id, id * 10; only the quantity values feed the figures.
    for (const auto& quantity : quantities) lines.push_back({{"id", id * 10}, {"quantity", quantity}});
    return {{"id", id},
            {"order_ref", "CMD-" + std::to_string(id)},
            {"type", "personal"},
            {"statut", statut},
            {"total_amount", std::move(total)},
            {"order_items", std::move(lines)},
            {"created_at", std::move(createdAt)}};
}

// Builds one stock transaction with `lines` items. The second item's quantity is "0.5" and every
// other is "10". The "Produits Achetés" figure of 4 for 2 May is 3 lines plus 1 line, so the
// screen counts lines rather than adding quantities.
Json transaction(int id, const char* type, Json total, const char* createdAt, int lines) {
    Json items = Json::array();
    for (int i = 0; i < lines; ++i)
        items.push_back({{"id", id * 10 + i}, {"quantity", i == 1 ? "0.5" : "10"}});
    // order is null, so the transaction is not tied to any order.
    return {{"id", id},
            {"type", type},
            {"total_amount", std::move(total)},
            {"order", nullptr},
            {"transaction_items", items},
            {"created_at", createdAt}};
}

// The clock says 2 May 2024, 20:00 in Lagos (UTC+1).
QByteArray ordersAnswer() {
    // Worked figures for 2 May local: orders 1, 2, 4, 5 and 7 fall on it (5 orders), with waiting
    // 1, delivered 3 (2, 5, 7) and cancelled 1. Revenue keeps only delivered totals that read as
    // finite numbers, so NaN and 1e400 drop out and 2500.5 shows rounded as 2501. Menus add item
    // quantities, 2 + 10 = 12, the cancelled order included. Order 6 has no readable date, so it
    // counts only for all time. Order 9 falls on 6 May local.
    const Json orders = Json::array({
        order(1, "waiting", "5000", "2024-05-02T09:15:00.000000Z", {2}),
        order(2, "delivered", "2500.5", "2024-05-02T22:30:00.000000Z"),  // 23:30 local
        order(3, "delivered", "1000", "2024-05-02T23:00:00.000000Z"),    // the next local midnight
        order(4, "cancelled", "900", "2024-05-02T10:00:00.000000Z", {"10"}),
        order(5, "delivered", "NaN", "2024-05-02T10:00:00.000000Z"),
        order(6, "waiting", "300", "hier", {1}),
        order(7, "delivered", "1e400", "2024-05-01T23:30:00.000000Z"),  // written 1 May, 2 May in Lagos
        order(8, "in_preparation", "700", "2024-05-05T22:59:59.000000Z", {"1.5"}),  // the range's last second
        order(9, "delivered", "Infinity", "2024-05-05T23:00:00.000000Z"),
    });
    // Wrapped under "orders", the shape the screen reads from GET /api/orders/3.
    return QByteArray::fromStdString(Json{{"orders", orders}}.dump());
}

QByteArray transactionsAnswer() {
    // Purchases on 2 May: 15000 counts and Infinity is dropped from the amount, giving 15000 FCFA,
    // while both still add their lines, 3 + 1 = 4. The sale counts in neither figure. Transaction
    // 4 is the only one on 3 May.
    const Json transactions = Json::array({
        transaction(1, "purchase", "15000", "2024-05-02T08:00:00.000000Z", 3),
        transaction(2, "sale", 7500, "2024-05-02T09:00:00.000000Z", 2),
        transaction(3, "purchase", "Infinity", "2024-05-02T10:00:00.000000Z", 1),
        transaction(4, "purchase", "500", "2024-05-03T10:00:00.000000Z", 1),
    });
    return QByteArray::fromStdString(Json{{"transactions", transactions}}.dump());
}

// The /api/user answer; only the role varies, and it decides whether the period filter is offered.
QByteArray userAnswer(const char* role) {
    return QByteArray::fromStdString(Json{
        {"user", {{"id", 7}, {"name", "Awa"}, {"username", "awa"}, {"role", role}, {"restaurant", nullptr}}}}
                                         .dump());
}

// Sets up one screen against the fake server: a token, restaurant 3 and answers for the three
// routes. Any test can replace these answers before open().
class Fixture {
public:
    explicit Fixture(const char* role = "admin") {
        window.backend().setToken(QStringLiteral("tok"));
        window.backend().setRestaurantId(3);
        // The route paths carry the restaurant id set just above, so changing the id means
        // changing the routes too.
        server().setRoute("GET", "/api/orders/3", ScriptedAnswer::json(200, ordersAnswer()));
        server().setRoute("GET", "/api/transactions/3", ScriptedAnswer::json(200, transactionsAnswer()));
        server().setRoute("GET", "/api/user", ScriptedAnswer::json(200, userAnswer(role)));
    }

    // Starts the screen and, by default, waits until both sections show their figures. A test that
    // holds a list back passes false and inspects the spinners or pages itself.
    void open(bool waitForFigures = true) {
        screen = window.start(new StatsScreen);
        if (waitForFigures) QTRY_VERIFY(shows("sales") && shows("purchases"));
    }

    [[nodiscard]] FakeServer& server() { return window.server(); }
    // Object name of the stacked page in front, such as "loadingPage", "errorPage" or "statsPage".
    [[nodiscard]] QString page() const {
        return screen->findChild<QStackedWidget*>()->currentWidget()->objectName();
    }
    [[nodiscard]] QString text(const QString& name) const { return screen->findChild<QLabel*>(name)->text(); }
    // The statistics page shows that section's figures ("sales", "purchases"), not its spinner.
    [[nodiscard]] bool shows(const char* section) const {
        const QString name = QString::fromUtf8(section);
        // All three conditions are needed: the stats page in front, the section's figures visible
        // and its spinner hidden. During a partial load the page is already in front while one
        // section still spins.
        return page() == u"statsPage" &&
               screen->findChild<QWidget*>(name + QStringLiteral("Figures"))->isVisible() &&
               !screen->findChild<QWidget*>(name + QStringLiteral("Spinner"))->isVisible();
    }
    // Reads the eight figure labels, named "figure " plus their title, in a fixed order: sales at
    // indices 0 to 5 and purchases at 6 and 7. eachSectionShowsWhenItsListIsIn slices the list by
    // these positions.
    [[nodiscard]] QStringList figures() const {
        QStringList shown;
        for (const char* title : {"Commandes Totales", "En attentes", "Livrées", "Annulées", "Revenu Total",
                                  "Menus Préparés", "Total Achats", "Produits Achetés"})
            shown << text(QStringLiteral("figure ") + QString::fromUtf8(title));
        return shown;
    }
    [[nodiscard]] QToolButton* filter() const {
        return screen->findChild<QToolButton*>(QStringLiteral("filterButton"));
    }
    [[nodiscard]] StatsCharts* charts() const { return screen->findChild<StatsCharts*>(); }
    // Counts every request recorded to path across all reloads, so the total grows by one per
    // load.
    [[nodiscard]] int loads(const QByteArray& path) {
        return static_cast<int>(window.requestsTo(path).size());
    }

    // Declared before window, so the fixed time is in place while the window and screen are built,
    // and it outlives them on destruction.
    FakeClock clock{QDateTime(QDate(2024, 5, 2), QTime(20, 0))};
    ScreenWindow window;
    QPointer<StatsScreen> screen;
};

// Clicks the filter button and waits for a menu to become the active popup. It returns null if
// none shows, which callers check with QVERIFY.
QMenu* openFilterMenu(Fixture& f) {
    QTest::mouseClick(f.filter(), Qt::LeftButton);
    (void)QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; });
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

}  // namespace

class TestStatsScreen : public QObject {
    Q_OBJECT

private slots:
    // Sets the process time zone before any test and calls tzset so the C library picks it up.
    // Every local-day expectation below relies on UTC+1.
    void initTestCase() {
        qputenv("TZ", "Africa/Lagos");
        tzset();
    }

    // Each row gives a period, its heading and the eight figures in Fixture::figures() order. For
    // 3 to 5 May, orders 3 (00:00 on 3 May local) and 8 (23:59:59 on 5 May local) are in, and
    // order 9 (00:00 on 6 May) is out. Order 8 is neither waiting, delivered nor cancelled. All
    // time adds the undated order 6 and gives 2500.5 + 1000 = 3500.5, shown as 3501.
    void figuresOfEachPeriod_data() {
        QTest::addColumn<StatsPeriod>("period");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QStringList>("figures");
        QTest::newRow("today") << StatsPeriod::ofDay(QDate(2024, 5, 2)) << "Date : 02/05/2024"
                               << QStringList{"5", "1", "3", "1", "2501 FCFA", "12.0", "15000 FCFA", "4"};
        QTest::newRow("3 to 5 May") << StatsPeriod::ofRange({QDate(2024, 5, 3), QDate(2024, 5, 5)})
                                    << "De : 03/05/2024 à 05/05/2024"
                                    << QStringList{"2", "0", "1", "0", "1000 FCFA", "1.5", "500 FCFA", "1"};
        QTest::newRow("all time") << StatsPeriod::allTime() << "Depuis l'utilisation de Mestiva"
                                  << QStringList{"9", "2", "5", "1", "3501 FCFA", "14.5", "15500 FCFA", "5"};
        QTest::newRow("a day without anything")
            << StatsPeriod::ofDay(QDate(2024, 4, 1)) << "Date : 01/04/2024"
            << QStringList{"0", "0", "0", "0", "0 FCFA", "0.0", "0 FCFA", "0"};
    }
    void figuresOfEachPeriod() {
        QFETCH(StatsPeriod, period);
        QFETCH(QString, heading);
        QFETCH(QStringList, figures);
        Fixture f;
        f.open();
        // The screen opens on today, so only the other rows set a period.
        if (period.day != QDate(2024, 5, 2)) f.screen->setPeriod(period);
        QCOMPARE(f.text("heading"), heading);
        QCOMPARE(f.figures(), figures);
    }

    void filterMenuSetsThePeriod() {
        Fixture f;
        f.open();
        QTRY_VERIFY(f.filter()->isVisible());
        QMenu* menu = openFilterMenu(f);
        QVERIFY(menu);
        QStringList entries;
        for (QAction* action : menu->actions()) entries << action->text();
        QCOMPARE(entries, (QStringList{"Toutes", "Choisir une date", "Entre deux dates"}));
        // From no current item, one Down lands on the first entry, so Down then Return picks
        // "Toutes"; two Downs below pick "Choisir une date".
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_COMPARE(f.text("heading"), QStringLiteral("Depuis l'utilisation de Mestiva"));

        // A dismissed picker changes nothing.
        menu = openFilterMenu(f);
        QVERIFY(menu);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(f.window.window().findChild<DatePickerDialog*>());
        auto* picker = f.window.window().findChild<DatePickerDialog*>();
        // The picker's range runs from 1 January 2022 up to the fake clock's today.
        QCOMPARE(picker->calendar()->minimumDate(), QDate(2022, 1, 1));
        QCOMPARE(picker->calendar()->maximumDate(), QDate(2024, 5, 2));
        // After a reject the all-time heading must remain. The wait accepts either a deleted
        // dialog or a hidden one.
        picker->reject();
        QTRY_VERIFY(!f.window.window().findChild<DatePickerDialog*>() ||
                    !f.window.window().findChild<DatePickerDialog*>()->isVisible());
        QCOMPARE(f.text("heading"), QStringLiteral("Depuis l'utilisation de Mestiva"));
    }

    // Only an admin whose user answer came back with 200 sees the filter. An error status, or a
    // request that never answers (status 0 here), hides it.
    void filterFollowsTheUser_data() {
        QTest::addColumn<QByteArray>("role");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("shown");
        QTest::newRow("admin") << QByteArray("admin") << 200 << true;
        QTest::newRow("agent") << QByteArray("agent") << 200 << false;
        QTest::newRow("user in error") << QByteArray("admin") << 500 << false;
        QTest::newRow("user loading") << QByteArray("admin") << 0 << false;
    }
    void filterFollowsTheUser() {
        QFETCH(QByteArray, role);
        QFETCH(int, status);
        QFETCH(bool, shown);
        Fixture f(role.constData());
        // Replaces the fixture's user route; a status of 0 selects an answer that never comes.
        f.server().setRoute(
            "GET", "/api/user",
            status ? ScriptedAnswer::json(status, userAnswer(role.constData())) : ScriptedAnswer::hang());
        f.open();
        QTRY_VERIFY(!f.window.requestsTo("/api/user").isEmpty());
        // Lets pending events run so that a late showing of the filter would be caught. The
        // heading stays on today whatever the user answer is.
        QVERIFY(testing::settle());
        QCOMPARE(f.filter()->isVisible(), shown);
        QCOMPARE(f.text("heading"), QStringLiteral("Date : 02/05/2024"));
    }

    // Both lists loading show only the spinner; either in error only its text, orders first, without
    // waiting for the other list; the refresh button and F5 reload both lists, which is the way out
    // of an error.
    void loadingAndErrorPages() {
        Fixture f;
        f.server().setRoute("GET", "/api/orders/3", ScriptedAnswer::hang());
        f.server().setRoute("GET", "/api/transactions/3", ScriptedAnswer::hang());
        f.open(false);
        // Both requests must be held before checking that the loading page alone is in front.
        QTRY_COMPARE(f.server().pendingCount(), 2);
        QVERIFY(testing::settle());
        QCOMPARE(f.page(), QStringLiteral("loadingPage"));

        f.server().setRoute("GET", "/api/orders/3", ScriptedAnswer::json(200, ordersAnswer()));
        f.server().setRoute("GET", "/api/transactions/3", ScriptedAnswer::json(500, "{}"));
        // F5 makes the second load of each list; an error in the transactions alone is enough for
        // the error page.
        QTest::keyClick(f.screen, Qt::Key_F5);
        QTRY_COMPARE(f.page(), QStringLiteral("errorPage"));
        QCOMPARE(f.text("errorText"), QStringLiteral("Erreur : ") + errors::kGeneric);

        // On the third load the orders error is shown while the transactions still hang. By then
        // each list has been asked three times: at open, then at two F5 presses.
        f.server().setRoute("GET", "/api/orders/3",
                            ScriptedAnswer::json(401, R"({"message":"Unauthenticated."})"));
        f.server().setRoute("GET", "/api/transactions/3", ScriptedAnswer::hang());
        QTest::keyClick(f.screen, Qt::Key_F5);
        QTRY_COMPARE(f.page(), QStringLiteral("errorPage"));
        QCOMPARE(f.loads("/api/orders/3"), 3);
        QCOMPARE(f.loads("/api/transactions/3"), 3);
        QCOMPARE(f.text("errorText"), QStringLiteral("Erreur : ") + errors::kUnauthorized);
        // Both routes answer again, so the retry button (fourth load) brings the figures back and
        // the refresh button makes the fifth.
        f.server().setRoute("GET", "/api/orders/3", ScriptedAnswer::json(200, ordersAnswer()));

        f.server().setRoute("GET", "/api/transactions/3", ScriptedAnswer::json(200, transactionsAnswer()));
        QTest::mouseClick(f.screen->findChild<QPushButton*>(QStringLiteral("retryButton")), Qt::LeftButton);
        QTRY_VERIFY(f.shows("sales") && f.shows("purchases"));
        QTest::mouseClick(f.screen->findChild<QToolButton*>(QStringLiteral("refreshButton")), Qt::LeftButton);
        // Waits until the transactions reach five loads, then checks that the orders reached the
        // same count.
        QTRY_COMPARE(f.loads("/api/transactions/3"), 5);
        QTRY_VERIFY(f.shows("sales") && f.shows("purchases"));
        QCOMPARE(f.loads("/api/orders/3"), 5);
    }

    // Each section shows as soon as its own list is in; the other keeps a spinner in its place, the
    // export (which needs both) waits, and its figures fill in when its list arrives.
    void eachSectionShowsWhenItsListIsIn_data() {
        QTest::addColumn<QByteArray>("held");
        QTest::newRow("purchases still loading") << QByteArray("/api/transactions/3");
        QTest::newRow("sales still loading") << QByteArray("/api/orders/3");
    }
    void eachSectionShowsWhenItsListIsIn() {
        QFETCH(QByteArray, held);
        // salesHeld picks which list hangs. shown is the section whose list arrives, and waiting
        // is the one kept on a spinner.
        const bool salesHeld = held == "/api/orders/3";
        const char* shown = salesHeld ? "purchases" : "sales";
        const char* waiting = salesHeld ? "sales" : "purchases";
        Fixture f;
        f.server().setRoute("GET", held, ScriptedAnswer::hang());
        f.open(false);
        QTRY_VERIFY(f.shows(shown));
        QCOMPARE(f.server().pendingCount(), 1);
        QVERIFY(!f.shows(waiting));
        QVERIFY(f.screen->findChild<QWidget*>(QString::fromLatin1(waiting) + QStringLiteral("Spinner"))
                    ->isVisible());
        QVERIFY(!f.screen->findChild<QToolButton*>(QStringLiteral("exportButton"))->isEnabled());
        // The charts need the orders, so they show only when the held list is the transactions.
        QCOMPARE(f.charts()->isVisible(), !salesHeld);
        const QStringList today{"5", "1", "3", "1", "2501 FCFA", "12.0", "15000 FCFA", "4"};
        const QStringList figures = f.figures();
        // Figures 0 to 5 belong to sales and 6 to 7 to purchases, so only the arrived section's
        // slice is compared with today's values.
        const qsizetype first = salesHeld ? 6 : 0;
        const qsizetype count = salesHeld ? 2 : 6;
        QCOMPARE(figures.mid(first, count), today.mid(first, count));

        // Answers the single held request with its list; the waiting section's figures then fill
        // in and the export becomes enabled.
        f.server().answerPending(
            0, ScriptedAnswer::json(200, salesHeld ? ordersAnswer() : transactionsAnswer()));
        QTRY_VERIFY(f.shows(waiting));
        QVERIFY(f.shows(shown));
        QCOMPARE(f.figures(), today);
        QVERIFY(f.screen->findChild<QToolButton*>(QStringLiteral("exportButton"))->isEnabled());
        QVERIFY(f.charts()->isVisible());
    }

    // Today's pie slices are waiting, delivered, cancelled and others: 1, 3, 1, 0. The bar chart
    // stays hidden for a single day.
    void chartsFollowThePeriod() {
        Fixture f;
        f.open();
        auto* charts = f.charts();
        QTRY_VERIFY(charts->isVisible());
        QList<qreal> slices;
        for (QPieSlice* slice : charts->statusSeries()->slices()) slices << slice->value();
        QCOMPARE(slices, (QList<qreal>{1, 3, 1, 0}));
        // What a screen reader gets in place of the pictures.
        QCOMPARE(f.screen->findChild<QWidget*>(QStringLiteral("statusChart"))->accessibleDescription(),
                 QStringLiteral("En attentes : 1, Livrées : 3, Annulées : 1, Autres : 0"));
        QVERIFY(!f.screen->findChild<QWidget*>(QStringLiteral("barsChart"))->isVisible());

        // From 1 to 3 May there is one bar per day. Order 7, written on 1 May in UTC, falls on 2
        // May local, so 1 May stays at 0. 2 May gets 2501 and 3 May gets order 3's 1000. Purchases
        // are 15000 on 2 May and 500 on 3 May.
        f.screen->setPeriod(StatsPeriod::ofRange({QDate(2024, 5, 1), QDate(2024, 5, 3)}));
        QCOMPARE(charts->categories(), (QStringList{"1 mai", "2 mai", "3 mai"}));
        QList<qreal> revenue, purchases;
        for (int i = 0; i < 3; ++i)
            revenue << charts->revenueSet()->at(i), purchases << charts->purchasesSet()->at(i);
        QCOMPARE(revenue, (QList<qreal>{0, 2501, 1000}));
        QCOMPARE(purchases, (QList<qreal>{0, 15000, 500}));
        auto* bars = f.screen->findChild<QWidget*>(QStringLiteral("barsChart"));
        QVERIFY(bars->isVisible());
        QCOMPARE(bars->accessibleName(), QStringLiteral("Revenu et achats par jour (FCFA)"));
        QCOMPARE(bars->accessibleDescription(),
                 QStringLiteral(
                     "1 mai : revenu 0 FCFA, achats 0 FCFA ; 2 mai : revenu 2501 FCFA, achats 15000 FCFA ; "
                     "3 mai : revenu 1000 FCFA, achats 500 FCFA"));
        // Resized to the window constants and scrolled half way, so the screenshot always has the
        // same size and scroll position.
        f.window.window().resize(constants::kWindowWidth, constants::kWindowHeight);
        auto* scroll = f.screen->findChild<QScrollArea*>(QStringLiteral("scrollArea"));
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2);
        testing::screenshot(&f.window.window(), QStringLiteral("stats"));

        // A year of days comes by month.
        f.screen->setPeriod(StatsPeriod::ofRange({QDate(2023, 5, 15), QDate(2024, 5, 2)}));
        // 15 May 2023 to 2 May 2024 covers May 2023 through May 2024, which is 13 months. The last
        // month carries 2 May's 2501.
        QCOMPARE(charts->categories().size(), 13);
        QCOMPARE(charts->categories().last(), QStringLiteral("mai 2024"));
        QCOMPARE(charts->revenueSet()->at(12), 2501.0);
    }

    // A stray stamp far from the rest makes one bar and one exported row, not thousands.
    void allTimeStaysReadableWithStrayStamps() {
        Fixture f;
        Json answer = Json::parse(ordersAnswer().toStdString());
        // Adds delivered orders on the first and last dates a date can hold: 100 on 1 January 0001
        // and 200 on 31 December 9999.
        answer["orders"].push_back(order(20, "delivered", "100", "0001-01-01T12:00:00.000000Z"));
        answer["orders"].push_back(order(21, "delivered", "200", "9999-12-31T10:00:00.000000Z"));
        f.server().setRoute("GET", "/api/orders/3",
                            ScriptedAnswer::json(200, QByteArray::fromStdString(answer.dump())));
        f.open();
        f.screen->setPeriod(StatsPeriod::allTime());
        // The far days get a full date as their label, and no empty days are filled in between
        // them and the real ones, which gives seven bars. The empty 4 May still has a bar among
        // the near days.
        QCOMPARE(f.charts()->categories(),
                 (QStringList{"01/01/0001", "2 mai", "3 mai", "4 mai", "5 mai", "6 mai", "31/12/9999"}));
        QCOMPARE(f.charts()->revenueSet()->at(0), 100.0);
        QCOMPARE(f.charts()->revenueSet()->at(6), 200.0);

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("toutes.csv"));
        FakeSaveFileDialog dialog(path);
        QTest::mouseClick(f.screen->findChild<QToolButton*>(QStringLiteral("exportButton")), Qt::LeftButton);
        QTRY_VERIFY(QFile::exists(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QStringList days;
        const QStringList lines = QString::fromUtf8(file.readAll().mid(3)).split(QStringLiteral("\r\n"));
        for (qsizetype i = 11; i < lines.size() && !lines[i].isEmpty(); ++i)
            days << lines[i].section(u';', 0, 0);
        // Unlike the chart, the export has no row for the empty 4 May.
        QCOMPARE(days, (QStringList{"01/01/0001", "02/05/2024", "03/05/2024", "05/05/2024", "06/05/2024",
                                    "31/12/9999"}));
    }

    void exportWritesTheFiguresAndTheDays() {
        Fixture f;
        f.open();
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("stats.csv"));
        FakeSaveFileDialog dialog(path);
        f.screen->setPeriod(StatsPeriod::ofRange({QDate(2024, 5, 2), QDate(2024, 5, 3)}));
        QTest::mouseClick(f.screen->findChild<QToolButton*>(QStringLiteral("exportButton")), Qt::LeftButton);
        QTRY_VERIFY(QFile::exists(path));
        // The suggested file name carries both ends of the range in year-month-day form.
        QCOMPARE(dialog.suggestedNames, (QStringList{"statistiques_2024-05-02_2024-05-03.csv"}));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The file starts with these three bytes; the text after them is read as UTF-8 with CRLF
        // line ends.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
        // Cells are separated by semicolons, and amounts use a decimal comma with two places.
        // Unlike the screen, the total is not rounded: 2500.5 + 1000 gives 3500,50.
        QCOMPARE(lines[0], QStringLiteral("Période;De : 02/05/2024 à 03/05/2024"));
        QCOMPARE(lines[5], QStringLiteral("Revenu Total (FCFA);3500,50"));
        QCOMPARE(lines[6], QStringLiteral("Menus Préparés;12,0"));
        // Each day row lists the date, orders, waiting, delivered, cancelled, revenue, menus,
        // purchases and products, in the same order as the figures.
        QCOMPARE(lines[11], QStringLiteral("02/05/2024;5;1;3;1;2500,50;12,0;15000,00;4"));
        QCOMPARE(lines[12], QStringLiteral("03/05/2024;1;0;1;0;1000,00;0,0;500,00;1"));
    }
};

MESTIVA_TEST_MAIN(TestStatsScreen)
}  // namespace tst_stats_screen
#include "tst_stats_screen.moc"
