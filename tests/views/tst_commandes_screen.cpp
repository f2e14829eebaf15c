/*
 * Exercises CommandesScreen, the order list, by driving it through ScreenWindow against a scripted
 * server and a fake clock set to 20:00 in UTC+1. Fixture stores a token and restaurant 3 and
 * scripts the orders and user routes. It then opens the screen, unless told not to, so that a test
 * can replace a route before the first load. Its helpers read the list's model and stacked page,
 * find each card's buttons through OrderCardDelegate, and click them. The tests cover day and
 * status filters, width changes, confirmations, optimistic status moves, requests held in flight,
 * the returned-seats sheet, search, keyboard use and reloads.
 */
#include "test_registry.h"
#include "views/account_screens_harness.h"

#include "models/error_texts.h"
#include "support/fake_clock.h"
#include "support/settle.h"
#include "support/wait_for.h"
#include "views/components/choice_chip.h"
#include "views/components/pull_to_refresh.h"
#include "views/constants.h"
#include "views/orders/commandes_screen.h"
#include "views/orders/order_card_delegate.h"
#include "views/orders/order_list_model.h"
#include "views/orders/returned_seats_sheet.h"

#include <QListView>
#include <QPointer>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest/QtTest>

#include <ctime>
#include <nlohmann/json.hpp>

namespace tst_commandes_screen {

namespace {

using Json = nlohmann::ordered_json;
using Action = OrderCardDelegate::Action;

// Builds a bus order whose one item lists two seats, so its card offers delivery with returns; the
// trip id repeats the order id and the item id is ten times it.
Json busOrder(int id, const char* ref, const char* statut, Json createdAt) {
    return {{"id", id},
            {"order_ref", ref},
            {"type", "bus"},
            {"statut", statut},
            {"total_amount", "5000.00"},
            {"customer", nullptr},
            {"trip",
             {{"id", id},
              {"collector_name", "Moussa"},
              {"vehicule",
               {{"id", 12},
                {"registration_no", "DK-2345-AB"},
                {"type", "bus"},
                {"company", {{"id", 3}, {"name", "Sénégal Dem Dikk"}}}}},
              {"route", {{"id", 4}, {"name", "Dakar - Thiès"}}}}},
            {"order_items",
             Json::array(
                 {{{"id", id * 10},
                   {"quantity", 2},
                   {"unit_price", "2500.00"},
                   {"seat_numbers", "12, 13"},
                   {"comment", nullptr},
                   {"menu",
                    {{"id", 7}, {"name", "Menu Yassa"}, {"menu_categorie", {{"id", 2}, {"name", "Plats"}}}}},
                   {"order_item_seats", nullptr}}})},
            {"created_at", std::move(createdAt)}};
}

// Builds an order with a customer, no trip and no items; cards of this type offer no delivery with
// returns.
Json personalOrder(int id, const char* ref, const char* statut, Json createdAt) {
    return {{"id", id},
            {"order_ref", ref},
            {"type", "personal"},
            {"statut", statut},
            {"total_amount", "3000.00"},
            {"customer", {{"id", 77}, {"name", "Fatou Ba"}, {"phone", "+221 77 123 45 67"}}},
            {"trip", nullptr},
            {"order_items", Json::array()},
            {"created_at", std::move(createdAt)}};
}

// The clock says 2 May 2024, 20:00 in Lagos (UTC+1).
QByteArray ordersAnswer(const char* firstStatut = "waiting") {
    // Today's waiting orders are CMD-1 and CMD-2, since 23:30 UTC is 00:30 local. CMD-3 has no
    // zone marker, CMD-4 has no date and CMD-5 has text that is no timestamp, and all three are
    // expected only in the every-day list. CMD-6 is in preparation and is listed under no chip
    // that these tests use.
    const Json orders = Json::array({
        busOrder(1, "CMD-1", firstStatut, "2024-05-02T09:15:00.000000Z"),
        personalOrder(2, "CMD-2", "waiting",
                      "2024-05-01T23:30:00.000000Z"),  // 1 May in UTC, 2 May at 00:30 in Lagos
        personalOrder(3, "CMD-3", "waiting", "2024-05-01 23:30:00"),
        personalOrder(4, "CMD-4", "waiting", nullptr),
        personalOrder(5, "CMD-5", "waiting", "hier"),
        busOrder(6, "CMD-6", "in_preparation", "2024-05-02T10:00:00.000000Z"),
        busOrder(7, "CMD-7", "delivered", "2024-05-02T10:00:00.000000Z"),
        personalOrder(8, "CMD-8", "cancelled", "2024-05-02T10:00:00.000000Z"),
    });
    // The orders sit under an "orders" key, in the order given here, which the listed references
    // keep.
    return QByteArray::fromStdString(Json{{"orders", orders}}.dump());
}

// The role is the only field the tests vary; it decides whether the day filter button is shown.
QByteArray userAnswer(const char* role) {
    return QByteArray::fromStdString(Json{
        {"user", {{"id", 7}, {"name", "Awa"}, {"username", "awa"}, {"role", role}, {"restaurant", nullptr}}}}
                                         .dump());
}

// Holds one screen under test; the fake clock is declared before the window, so it is built first
// and destroyed last.
class Fixture {
public:
    // The routes are set before open(), so the first load already gets them; start=false lets a
    // test change a route first.
    explicit Fixture(const char* role = "admin", bool start = true) {
        window.backend().setToken(QStringLiteral("tok"));
        window.backend().setRestaurantId(3);
        window.server().setRoute("GET", "/api/orders/3", ScriptedAnswer::json(200, ordersAnswer()));
        window.server().setRoute("GET", "/api/user", ScriptedAnswer::json(200, userAnswer(role)));
        if (start) open();
    }

    void open() {
        // window.start builds the screen afresh; calling open() again replaces the pointer and
        // leaves any requests already out running.
        screen = window.start(new CommandesScreen);
        // Waits until the first load ends on either the list or the empty page, so later checks do
        // not see the loading page.
        QTRY_VERIFY(list()->isVisible() || page() == QStringLiteral("listEmpty"));
    }

    [[nodiscard]] QListView* list() const {
        return screen->findChild<QListView*>(QStringLiteral("orderList"));
    }
    [[nodiscard]] OrderListModel* model() const { return qobject_cast<OrderListModel*>(list()->model()); }
    // Names the stacked widget's current page, such as "listEmpty" or "listError".
    [[nodiscard]] QString page() const {
        return screen->findChild<QStackedWidget*>()->currentWidget()->objectName();
    }
    [[nodiscard]] QStringList listedRefs() const {
        QStringList refs;
        // On the empty page the model is not read, so the result is empty whatever rows the model
        // still holds.
        if (page() != QLatin1String("listEmpty")) {
            // orderRef is dereferenced here, so each listed order must carry a reference.
            for (int row = 0; row < model()->rowCount(); ++row) refs << *model()->orderAt(row).orderRef;
        }
        return refs;
    }
    // Returns -1 when the reference is not listed.
    [[nodiscard]] int rowOf(const QString& ref) const {
        for (int row = 0; row < model()->rowCount(); ++row)
            if (model()->orderAt(row).orderRef == ref) return row;
        return -1;
    }
    // Empty when the delegate draws no such button for that order, as for delivery with returns on
    // an order without a trip.
    [[nodiscard]] std::optional<QRect> buttonOf(const QString& ref, Action action) const {
        const QModelIndex index = model()->index(rowOf(ref));
        // The cast assumes the list's delegate is an OrderCardDelegate, the delegate whose button
        // geometry the clicks rely on.
        const auto* delegate = static_cast<OrderCardDelegate*>(list()->itemDelegate());
        return delegate->buttonRect(list()->visualRect(index), model()->orderAt(index.row()), action);
    }
    void press(const QString& ref, Action action) {
        const auto rect = buttonOf(ref, action);
        // QVERIFY returns only from press, so on failure the calling test goes on and fails at its
        // next check.
        QVERIFY(rect);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rect->center());
    }
    // CMD-1 delivered with "Oui", its request held by the server.
    void holdDeliveryOfTheFirstOrder() {
        // The server keeps this request open until a test answers it with answerPending.
        window.server().setRoute("POST", "/api/orders/1/update-statut", ScriptedAnswer::hang());
        press(QStringLiteral("CMD-1"), Action::Deliver);
        QTRY_VERIFY(window.openDialog());
        QVERIFY(window.answerDialog(QStringLiteral("Oui")));
        // Returns only once the request has reached the server, so callers can rely on the change
        // being in flight.
        QTRY_COMPARE(window.server().pendingCount(), 1);
    }
    void chip(const QString& label) {
        // Chips are found by the object name "chip " followed by their label.
        QTest::mouseClick(screen->findChild<ChoiceChip*>(QStringLiteral("chip ") + label), Qt::LeftButton);
    }
    // What is wrong with the list's layout at its present width; empty when nothing is.
    [[nodiscard]] QString layoutFaults() const {
        QStringList faults;
        // The viewport's width, not the list's, so a vertical scroll bar narrows the space the
        // rows must fill.
        const int width = list()->viewport()->width();
        // A nonzero maximum means the content is wider than the viewport.
        if (const int range = list()->horizontalScrollBar()->maximum())
            faults << QStringLiteral("scrolls %1 px sideways").arg(range);
        const QRect row = list()->visualRect(model()->index(rowOf(QStringLiteral("CMD-1"))));
        // Each row must start at x 0 and span the whole viewport.
        if (row.left() != 0 || row.width() != width)
            faults << QStringLiteral("row at %1, %2 wide in %3").arg(row.left()).arg(row.width()).arg(width);
        // A bus card spreads its buttons over the card, centred in the list.
        const int before = buttonOf(QStringLiteral("CMD-1"), Action::Deliver)->left();
        // QRect::right() is left + width - 1, hence the extra 1; at width 800, a Cancel right edge
        // of 778 leaves 21 px.
        const int after = width - 1 - buttonOf(QStringLiteral("CMD-1"), Action::Cancel)->right();
        // Allows 3 px of rounding; a Deliver left edge of 20 against 21 px on the right passes.
        if (before < 0 || after < 0 || std::abs(before - after) > 3)
            faults
                << QStringLiteral("buttons %1 px from the left, %2 px from the right").arg(before).arg(after);
        // Empty exactly when every check passed, which QTRY_COMPARE against QString() waits for.
        return faults.join(QStringLiteral("; "));
    }
    // Counts every request to the orders route so far, loads and reloads alike; the int cast
    // matches the int comparisons.
    [[nodiscard]] int ordersRequests() { return static_cast<int>(window.requestsTo("/api/orders/3").size()); }

    FakeClock clock{QDateTime(QDate(2024, 5, 2), QTime(20, 0))};
    ScreenWindow window;
    // Turns null once the screen is destroyed, which the test that leaves the tab checks.
    QPointer<CommandesScreen> screen;
};

}  // namespace

class TestCommandesScreen : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Fixes local time to UTC+1 before any fixture exists; tzset makes the C library reread
        // TZ.
        qputenv("TZ", "Africa/Lagos");
        tzset();
    }

    void listsTheDayAndStatus_data() {
        QTest::addColumn<QString>("chip");
        QTest::addColumn<bool>("everyDay");
        QTest::addColumn<QStringList>("refs");
        // Only the two waiting orders dated on the clock's local day.
        QTest::newRow("waiting, today") << "En attente" << false << QStringList{"CMD-1", "CMD-2"};
        // The every-day filter adds the orders without a readable date or from another day.
        QTest::newRow("waiting, every day")
            << "En attente" << true << QStringList{"CMD-1", "CMD-2", "CMD-3", "CMD-4", "CMD-5"};
        // The order in preparation is in neither this list nor the waiting one.
        QTest::newRow("delivered") << "Livré" << false << QStringList{"CMD-7"};
        QTest::newRow("cancelled") << "Annulé" << false << QStringList{"CMD-8"};
    }
    void listsTheDayAndStatus() {
        QFETCH(QString, chip);
        QFETCH(bool, everyDay);
        QFETCH(QStringList, refs);
        // The heading names the clock's local day.
        Fixture f;
        QCOMPARE(f.screen->findChild<QLabel*>(QStringLiteral("heading"))->text(),
                 QStringLiteral("Commandes du : 02/05/2024"));
        f.chip(chip);
        if (everyDay) {
            QTest::mouseClick(f.screen->findChild<QToolButton*>(QStringLiteral("filterButton")),
                              Qt::LeftButton);
            QTRY_VERIFY(QApplication::activePopupWidget());
            // Down from the popup's opening position selects the first entry.
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Down);  // "Toutes", the first entry
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
            QTRY_COMPARE(f.screen->findChild<QLabel*>(QStringLiteral("heading"))->text(),
                         QStringLiteral("Toutes les commandes"));
        }
        QCOMPARE(f.listedRefs(), refs);
        QVERIFY(f.screen->findChild<ChoiceChip*>(QStringLiteral("chip ") + chip)->isChecked());
        // Clicking the checked chip again does not leave the list with no status.
        f.chip(chip);  // the selected chip stays selected
        QVERIFY(f.screen->findChild<ChoiceChip*>(QStringLiteral("chip ") + chip)->isChecked());
    }

    // Left open over midnight, the list of the day that ended moves on to the new day; a day picked
    // by hand stays.
    void todayFollowsTheClockPastMidnight() {
        // An agent gets no day filter button, so the list can only follow today.
        Fixture f("agent");
        const auto heading = [&f] { return f.screen->findChild<QLabel*>(QStringLiteral("heading"))->text(); };
        QVERIFY(f.listedRefs().contains(QStringLiteral("CMD-1")));
        // 20:00 plus 4 h 01 is 00:01 the next day, past midnight.
        f.clock.advance(std::chrono::hours(4) + std::chrono::minutes(1));
        QCOMPARE(heading(), QStringLiteral("Commandes du : 03/05/2024"));
        // CMD-1 was created on the day that has just ended, so it drops out of today's list.
        QVERIFY(!f.listedRefs().contains(QStringLiteral("CMD-1")));
        // Another 24 hours moves the heading on a day again, so the rollover repeats.
        f.clock.advance(std::chrono::hours(24));
        QCOMPARE(heading(), QStringLiteral("Commandes du : 04/05/2024"));
    }

    // Every day's waiting orders, so that the vertical scroll bar comes and goes too; each width is
    // checked after the resize and after the rows are laid out anew (another status and back).
    void cardsFollowTheListWidth() {
        // Five waiting orders on every day are enough rows for the vertical scroll bar to appear
        // at the smaller height.
        Fixture f;
        QTest::mouseClick(f.screen->findChild<QToolButton*>(QStringLiteral("filterButton")), Qt::LeftButton);
        QTRY_VERIFY(QApplication::activePopupWidget());
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Down);  // "Toutes"
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
        QTRY_COMPARE(f.listedRefs().size(), 5);
        // The list is checked while it narrows, then again while it widens back.
        for (const QSize size : {QSize(1280, 800), QSize(800, 600), QSize(1280, 800)}) {
            f.window.window().resize(size);
            QTRY_COMPARE(f.window.window().size(), size);
            // QTRY because the layout settles after the resize event.
            QTRY_COMPARE(f.layoutFaults(), QString());
            // Switching status and back makes the rows lay out again at the new width.
            f.chip("Livré");
            f.chip("En attente");
            QTRY_COMPARE(f.listedRefs().size(), 5);
            QTRY_COMPARE(f.layoutFaults(), QString());
        }
    }

    // The button set depends on the order's type and status.
    void actionRowsFollowTheOrderType() {
        Fixture f;

        // A bus card offers delivery, delivery with returns and cancellation.
        QVERIFY(f.buttonOf("CMD-1", Action::Deliver) && f.buttonOf("CMD-1", Action::DeliverWithReturn) &&
                f.buttonOf("CMD-1", Action::Cancel));
        QVERIFY(f.buttonOf("CMD-2", Action::Deliver) && f.buttonOf("CMD-2", Action::Cancel));
        // A card with no trip has no delivery with returns.
        QVERIFY(!f.buttonOf("CMD-2", Action::DeliverWithReturn));
        f.chip("Livré");
        // A delivered order offers no delivery button.
        QVERIFY(!f.buttonOf("CMD-7", Action::Deliver));
        // Row 0 under "Livré" is the bus order CMD-7; its subtitle joins vehicle type,
        // registration and company with bullets.
        QCOMPARE(OrderListModel::subtitle(f.model()->orderAt(0)),
                 QStringLiteral("bus • DK-2345-AB • Sénégal Dem Dikk"));
    }

    void filterButtonFollowsTheUser_data() {
        QTest::addColumn<QByteArray>("role");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("shown");
        QTest::newRow("admin") << QByteArray("admin") << 200 << true;
        QTest::newRow("agent") << QByteArray("agent") << 200 << false;
        // A failed user read hides the button even for an admin.
        QTest::newRow("error") << QByteArray("admin") << 500 << false;
    }
    void filterButtonFollowsTheUser() {
        QFETCH(QByteArray, role);
        QFETCH(int, status);
        QFETCH(bool, shown);
        // The fixture does not open the screen yet, so the user route can be set with this row's
        // status first.
        Fixture f(role.constData(), false);
        f.window.server().setRoute("GET", "/api/user",
                                   ScriptedAnswer::json(status, userAnswer(role.constData())));
        f.open();
        auto* filter = f.screen->findChild<QToolButton*>(QStringLiteral("filterButton"));
        // Waits until the user request has gone out; settle then lets its answer be handled before
        // visibility is read.
        QTRY_VERIFY(!f.window.requestsTo("/api/user").isEmpty());
        QVERIFY(testing::settle());
        QCOMPARE(filter->isVisible(), shown);
    }

    // Both "Non" and Escape dismiss the confirmation without a request.
    void confirmationsSendNothingWithoutYes() {
        Fixture f;
        f.press("CMD-2", Action::Deliver);
        QTRY_VERIFY(f.window.openDialog());
        QVERIFY(f.window.answerDialog(QStringLiteral("Non")));
        f.press("CMD-2", Action::Cancel);
        QTRY_VERIFY(f.window.openDialog());
        QTest::keyClick(f.window.openDialog(), Qt::Key_Escape);
        QTRY_VERIFY(!f.window.openDialog());
        QVERIFY(testing::settle());
        QCOMPARE(f.window.requestsTo("/api/orders/2/update-statut").size(), 0);
    }

    void statusChange_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        // A successful answer whose message is shown as it is.
        const QByteArray ok = R"({"message":"Commande mise à jour","order":{"id":1}})";
        QTest::newRow("delivered") << int(Action::Deliver) << 200 << ok << "Commande mise à jour";
        QTest::newRow("cancelled") << int(Action::Cancel) << 200 << ok << "Commande mise à jour";
        // With no message in the answer, the screen shows its own text.
        QTest::newRow("no message") << int(Action::Deliver) << 200 << QByteArray(R"({"order":{"id":1}})")
                                    << "Statut de la commande mis à jour.";
        // A 500 shows the generic error whatever the body.
        QTest::newRow("refused") << int(Action::Deliver) << 500 << QByteArray("{}")
                                 << QString(errors::kGeneric);
    }
    void statusChange() {
        QFETCH(int, action);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        Fixture f;
        // Set after the fixture opened, so only the status request uses it.
        f.window.server().setRoute("POST", "/api/orders/1/update-statut", ScriptedAnswer::json(status, body));
        // Taken after the first load, so only the reload after the change is counted.
        const int loadsBefore = f.ordersRequests();
        f.press("CMD-1", Action(action));
        QTRY_VERIFY(f.window.openDialog());
        QVERIFY(f.window.answerDialog(QStringLiteral("Oui")));
        QTRY_COMPARE(f.window.snackBar(), shown);
        const auto sent = f.window.requestsTo("/api/orders/1/update-statut");
        QCOMPARE(sent.size(), 1);
        // Cancel sends "cancelled"; Deliver sends "delivered".
        QCOMPARE(sent[0].body, Action(action) == Action::Cancel ? QByteArray(R"({"statut":"cancelled"})")
                                                                : QByteArray(R"({"statut":"delivered"})"));
        const bool success = status == 200;
        // Green for a success, red for an error.
        QCOMPARE(f.window.snackBarTextColor(), success ? constants::kGreen : constants::kRed);
        // One reload behind the message, only after a success; it still lists the order as waiting,
        // and wins.
        QTRY_COMPARE(f.ordersRequests(), loadsBefore + (success ? 1 : 0));
        // Holds for both outcomes: after a success the reload lists CMD-1 as waiting again, and
        // after a refusal the reload counted above never comes.
        QTRY_COMPARE(f.listedRefs().contains(QStringLiteral("CMD-1")), true);
    }

    // The card moves with the message, before the reload answers; then the reload decides.
    void confirmedChangeMovesTheCardBeforeTheReload_data() {
        QTest::addColumn<QString>("reloaded");
        QTest::addColumn<QStringList>("waiting");
        QTest::addColumn<QStringList>("delivered");
        // The reloaded list marks CMD-1 delivered, so it stays among the delivered orders.
        QTest::newRow("reload agrees")
            << "delivered" << QStringList{"CMD-2"} << QStringList{"CMD-1", "CMD-7"};
        // The reloaded list still has CMD-1 waiting, so it returns to that chip.
        QTest::newRow("reload disagrees")
            << "waiting" << QStringList{"CMD-1", "CMD-2"} << QStringList{"CMD-7"};
    }
    void confirmedChangeMovesTheCardBeforeTheReload() {
        QFETCH(QString, reloaded);
        QFETCH(QStringList, waiting);
        QFETCH(QStringList, delivered);
        Fixture f;
        f.window.server().setRoute("POST", "/api/orders/1/update-statut",
                                   ScriptedAnswer::json(200, R"({"message":"Livrée","order":{"id":1}})"));
        // The reload after the change is held, so the screen shows only the local patch.
        f.window.server().setRoute("GET", "/api/orders/3", ScriptedAnswer::hang());
        f.press("CMD-1", Action::Deliver);
        QTRY_VERIFY(f.window.openDialog());
        QVERIFY(f.window.answerDialog(QStringLiteral("Oui")));
        QTRY_COMPARE(f.window.snackBar(), QStringLiteral("Livrée"));
        // CMD-1 leaves the waiting list as soon as the message is shown.
        QCOMPARE(f.listedRefs(), (QStringList{"CMD-2"}));
        // The one open request is the held reload, answered later as index 0.
        QTRY_COMPARE(f.window.server().pendingCount(), 1);
        // The held reload leaves the patched list on screen, in every filter.
        f.chip(QStringLiteral("Livré"));
        // The patched card is found under the delivered chip, before the delivered order already
        // listed there.
        QCOMPARE(f.listedRefs(), (QStringList{"CMD-1", "CMD-7"}));
        // The model's own copy carries the new status, not only the view.
        QCOMPARE(f.model()->orderAt(f.rowOf(QStringLiteral("CMD-1"))).statut, QStringLiteral("delivered"));

        // The held reload is answered with CMD-1 in this row's status.
        f.window.server().answerPending(
            0, ScriptedAnswer::json(200, ordersAnswer(reloaded.toLatin1().constData())));
        // QTRY because the list changes only once the reload's answer is read.
        QTRY_COMPARE(f.listedRefs(), delivered);
        f.chip(QStringLiteral("En attente"));
        QCOMPARE(f.listedRefs(), waiting);
    }

    // While a change is out, its card refuses a second one, by mouse or shortcut; the others do not.
    // So does the screen built anew when the tab is visited again meanwhile.
    void cardWithAChangeInFlightIsDisabled_data() {
        QTest::addColumn<bool>("rebuilt");
        QTest::newRow("same screen") << false;
        QTest::newRow("screen rebuilt") << true;
    }
    // Covers one screen kept open and one built again while the delivery of CMD-1 is out.
    void cardWithAChangeInFlightIsDisabled() {
        QFETCH(bool, rebuilt);
        Fixture f;
        f.holdDeliveryOfTheFirstOrder();
        QTRY_VERIFY(!f.window.openDialog());
        // The new screen must learn of the change that the old screen sent.
        if (rebuilt) f.open();

        // Each action is tried twice, once by a click on its button and once by its keyboard
        // shortcut.
        for (const Action action : {Action::Deliver, Action::Cancel, Action::DeliverWithReturn}) {
            f.press("CMD-1", action);
            f.list()->setFocus();
            // Makes CMD-1 current, so the shortcut applies to that card.
            f.list()->setCurrentIndex(f.model()->index(f.rowOf(QStringLiteral("CMD-1"))));
            // Sends the first key sequence bound to the action's shortcut.
            QTest::keySequence(f.list(), shortcuts::get(OrderCardDelegate::shortcut(action)).keys.first());
            // A missing dialog cannot be waited for, so pending events run once before the check.
            QCoreApplication::processEvents();
            QVERIFY(!f.window.openDialog());
            // Delivery with returns opens a sheet instead of a dialog, so the sheet must be absent
            // too.
            QVERIFY(!f.window.window().findChild<ReturnedSeatsSheet*>());
        }
        // Other cards still answer, here with a dialog that is dismissed.
        f.press("CMD-2", Action::Deliver);
        QTRY_VERIFY(f.window.openDialog());
        QVERIFY(f.window.answerDialog(QStringLiteral("Non")));

        // Index 0 is the held delivery of CMD-1.
        f.window.server().answerPending(
            0, ScriptedAnswer::json(200, R"({"message":"Livrée","order":{"id":1,"statut":"delivered"}})"));
        QTRY_COMPARE(f.window.snackBar(), QStringLiteral("Livrée"));
        // Only the first delivery reached the server; the refused presses sent nothing.
        QCOMPARE(f.window.requestsTo("/api/orders/1/update-statut").size(), 1);
        QCOMPARE(f.window.requestsTo("/api/orders/1/return-seats").size(), 0);
    }

    // A delivery with no answer may have been recorded: its card stays disabled until the list read
    // after it comes, then the order is as that list tells.
    void unansweredChangeHoldsTheCardUntilTheListIsRead() {
        // Taken before the delivery, so the reload after its time-out is the one counted below.
        Fixture f;
        const int loadsBefore = f.ordersRequests();
        // The delivery gets 300 ms time-outs, so it times out with no answer.
        f.window.backend().client().setTimeouts(std::chrono::milliseconds(300),
                                                std::chrono::milliseconds(300));
        f.holdDeliveryOfTheFirstOrder();
        // The reload behind the outcome is held, under a longer time-out than the delivery's.
        f.window.backend().client().setTimeouts(std::chrono::seconds(10), std::chrono::seconds(10));
        f.window.server().setRoute("GET", "/api/orders/3", ScriptedAnswer::hang());
        // A timed-out change shows the unconfirmed message.
        QTRY_COMPARE(f.window.snackBar(), errors::kUnconfirmed);
        // The single open request is the held reload; the timed-out delivery is no longer pending.
        QTRY_VERIFY(f.ordersRequests() == loadsBefore + 1 && f.window.server().pendingCount() == 1);
        // The card of CMD-1 refuses the cancellation while the list read is still out.
        f.press("CMD-1", Action::Cancel);
        QVERIFY(testing::settle());
        QVERIFY(!f.window.openDialog());

        // The list read answers with CMD-1 waiting, which releases its card.
        f.window.server().answerPending(0, ScriptedAnswer::json(200, ordersAnswer()));
        QVERIFY(testing::settle());
        // The card now opens the confirmation again.
        f.press("CMD-1", Action::Cancel);
        QTRY_VERIFY(f.window.openDialog());
        QVERIFY(f.window.answerDialog(QStringLiteral("Non")));
        // Still one: the delivery that timed out, since "Non" and the refused press sent nothing.
        QCOMPARE(f.window.requestsTo("/api/orders/1/update-statut").size(), 1);
    }

    // The sheet of an order whose delivery with returns is out shows it busy; another order's does not.
    void returnedSeatsSheetIsBusyForItsOrderOnly() {
        // Opened later, after the orders route holds only two bus orders.
        Fixture f("admin", false);
        // Two bus orders, so each has delivery with returns and its own sheet.
        const Json orders = Json::array({busOrder(1, "CMD-1", "waiting", "2024-05-02T09:15:00.000000Z"),
                                         busOrder(9, "CMD-9", "waiting", "2024-05-02T11:00:00.000000Z")});
        f.window.server().setRoute(
            "GET", "/api/orders/3",
            ScriptedAnswer::json(200, QByteArray::fromStdString(Json{{"orders", orders}}.dump())));
        // The returns request for CMD-1 is held, keeping its save button busy.
        f.window.server().setRoute("POST", "/api/orders/1/return-seats", ScriptedAnswer::hang());
        f.open();
        const auto sheet = [&f] { return f.window.window().findChild<ReturnedSeatsSheet*>(); };
        const auto saveButton = [&sheet] {
            return sheet()->findChild<BusyButton*>(QStringLiteral("saveReturnsButton"));
        };
        f.press(QStringLiteral("CMD-1"), Action::DeliverWithReturn);
        QTRY_VERIFY(sheet());
        typeInto(sheet(), "returnedSeatsField", QStringLiteral("12"));
        QTest::mouseClick(saveButton()->button(), Qt::LeftButton);
        QTRY_COMPARE(f.window.server().pendingCount(), 1);
        // The sheet shows its save request busy while it is out.
        QVERIFY(saveButton()->isBusy());
        // Escape closes the sheet even while its request is out.
        QTest::keyClick(sheet(), Qt::Key_Escape);
        QTRY_VERIFY(!sheet());

        f.press(QStringLiteral("CMD-9"), Action::DeliverWithReturn);
        QTRY_VERIFY(sheet());
        // CMD-9's sheet is not busy, though CMD-1's request is still open.
        QVERIFY(!saveButton()->isBusy());
    }

    void returnedSeats_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("sent");
        // Blanks are trimmed and empty pieces dropped, so three seats are sent.
        QTest::newRow("blanks and an empty piece") << " 12 , 14,, 15 " << QByteArray(R"(["12","14","15"])");
        // A lone comma passes the empty check but yields no seat.
        QTest::newRow("a lone comma") << "," << QByteArray("[]");
    }
    void returnedSeats() {
        QFETCH(QString, typed);
        QFETCH(QByteArray, sent);
        Fixture f;
        f.window.server().setRoute(
            "POST", "/api/orders/1/return-seats",
            ScriptedAnswer::json(200, R"({"message":"Retours enregistrés","order":{"id":1}})"));
        f.press("CMD-1", Action::DeliverWithReturn);
        QTRY_VERIFY(f.window.window().findChild<ReturnedSeatsSheet*>());
        auto* sheet = f.window.window().findChild<ReturnedSeatsSheet*>();
        // Empty: refused, nothing sent.
        QTest::mouseClick(sheet->findChild<BusyButton*>(QStringLiteral("saveReturnsButton"))->button(),
                          Qt::LeftButton);
        // The empty field is refused with a message; the one request counted below proves nothing
        // went out for it.
        QCOMPARE(field(sheet, "returnedSeatsField")->error(), QStringLiteral("Saisissez un numéro de siège"));
        typeInto(sheet, "returnedSeatsField", typed);
        QTest::mouseClick(sheet->findChild<BusyButton*>(QStringLiteral("saveReturnsButton"))->button(),
                          Qt::LeftButton);
        QTRY_COMPARE(f.window.snackBar(), QStringLiteral("Retours enregistrés"));
        const auto requests = f.window.requestsTo("/api/orders/1/return-seats");
        QCOMPARE(requests.size(), 1);
        // The body carries the delivered status plus the seats list.
        QCOMPARE(requests[0].body, QByteArray(R"({"statut":"delivered","returned_seats":)") + sent + '}');
        QTRY_VERIFY(!f.window.window().findChild<ReturnedSeatsSheet*>());
        // The text is still there for the next order. The reload puts CMD-1 back among the waiting.
        QTRY_VERIFY(f.rowOf(QStringLiteral("CMD-1")) >= 0);
        // The field keeps its text when the sheet opens again.
        f.press("CMD-1", Action::DeliverWithReturn);
        QTRY_VERIFY(f.window.window().findChild<ReturnedSeatsSheet*>());
        QCOMPARE(field(f.window.window().findChild<ReturnedSeatsSheet*>(), "returnedSeatsField")->text(),
                 typed);
    }

    void searchNarrowsTheList_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("refs");
        // References match regardless of case.
        QTest::newRow("reference") << "cmd-2" << QStringList{"CMD-2"};
        // A run of the customer's phone digits, spaces included, matches.
        QTest::newRow("phone") << "77 123" << QStringList{"CMD-2"};
        // Text typed without accents matches the accented company name of the bus order.
        QTest::newRow("company without accents") << "senegal" << QStringList{"CMD-1"};
        // With no match the empty page is shown.
        QTest::newRow("nothing") << "zzz" << QStringList{};
    }
    void searchNarrowsTheList() {
        QFETCH(QString, text);
        QFETCH(QStringList, refs);
        Fixture f;
        // Ctrl+F puts focus in the search field.
        QTest::keyClick(f.screen, Qt::Key_F, Qt::ControlModifier);
        auto* search = f.screen->findChild<QLineEdit*>(QStringLiteral("searchField"));
        QTRY_VERIFY(search->hasFocus());
        QTest::keyClicks(search, text);
        QCOMPARE(f.listedRefs(), refs);
        if (refs.isEmpty()) QCOMPARE(f.page(), QStringLiteral("listEmpty"));
        // Escape clears the search and brings back today's waiting orders.
        QTest::keyClick(search, Qt::Key_Escape);
        QCOMPARE(f.listedRefs(), (QStringList{"CMD-1", "CMD-2"}));
    }

    void keyboardDrivesTheList() {
        Fixture f;
        f.list()->setFocus();
        // Down moves the current row to CMD-2.
        QTest::keyClick(f.list(), Qt::Key_Down);
        QCOMPARE(f.list()->currentIndex().row(), 1);
        f.window.server().setRoute("POST", "/api/orders/2/update-statut",
                                   ScriptedAnswer::json(200, R"({"message":"ok","order":{"id":2}})"));
        // Alt+A cancels the current order, as the body checked below shows.
        QTest::keyClick(f.list(), Qt::Key_A, Qt::AltModifier);
        QTRY_VERIFY(f.window.openDialog());
        QVERIFY(f.window.answerDialog(QStringLiteral("Oui")));
        QTRY_COMPARE(f.window.requestsTo("/api/orders/2/update-statut").size(), 1);
        QCOMPARE(f.window.requestsTo("/api/orders/2/update-statut")[0].body,
                 QByteArray(R"({"statut":"cancelled"})"));
        QTRY_COMPARE(f.window.snackBar(), QStringLiteral("ok"));

        // Enter opens the details of the current order.
        f.list()->setFocus();
        QTest::keyClick(f.list(), Qt::Key_Return);
        // Depth 2: the details screen is pushed over the list.
        QCOMPARE(f.window.navigator().depth(), 2);
    }

    // F5 reloads whatever the list shows: an error, no order, or orders.
    void f5ReloadsFromEveryPage() {
        // The screen is started by hand, after a failing route, so the error page is reached.
        Fixture f("admin", false);
        f.window.server().setRoute("GET", "/api/orders/3", ScriptedAnswer::json(500, "{}"));
        f.screen = f.window.start(new CommandesScreen);
        QTRY_COMPARE(f.page(), QStringLiteral("listError"));
        // Reloads are counted from here: F5 from error, empty and list pages.
        const int before = f.ordersRequests();
        f.window.server().setRoute("GET", "/api/orders/3", ScriptedAnswer::json(200, R"({"orders":[]})"));
        QTest::keyClick(f.screen, Qt::Key_F5);
        QTRY_COMPARE(f.page(), QStringLiteral("listEmpty"));
        QCOMPARE(f.ordersRequests(), before + 1);
        f.window.server().setRoute("GET", "/api/orders/3", ScriptedAnswer::json(200, ordersAnswer()));
        QTest::keyClick(f.screen, Qt::Key_F5);
        QTRY_VERIFY(f.list()->isVisible());
        // F5 works with focus on the list too.
        QTest::keyClick(f.list(), Qt::Key_F5);
        // A whole reload shows the loading page: the list is back once the answer is read.
        QTRY_VERIFY(f.ordersRequests() == before + 3 && f.list()->isVisible());

        // A reload answered "unchanged" ends the refresh as well, though nothing is redrawn.
        auto* pull = f.screen->findChild<PullToRefresh*>();
        // An ETag on this answer lets the next reload be answered "unchanged".
        ScriptedAnswer tagged = ScriptedAnswer::json(200, ordersAnswer());
        tagged.headers = {{"ETag", "W/\"1\""}};
        f.window.server().setRoute("GET", "/api/orders/3", tagged);
        QTest::keyClick(f.list(), Qt::Key_F5);
        QTRY_VERIFY(f.ordersRequests() == before + 4 && f.list()->isVisible() && !pull->isRefreshing());
        // 304 with no headers or body.
        f.window.server().setRoute("GET", "/api/orders/3",
                                   ScriptedAnswer{304, {}, {}, ScriptedAnswer::Mode::Answer});
        QTest::keyClick(f.list(), Qt::Key_F5);
        // The refresh starts as soon as F5 is pressed.
        QVERIFY(pull->isRefreshing());
        QTRY_COMPARE(f.ordersRequests(), before + 5);
        // The 304 ends the refresh, and the list stays shown.
        QTRY_VERIFY(!pull->isRefreshing());
        QVERIFY(f.list()->isVisible());
    }

    // The tab is left while the status request is still out: the message and the reload still come.
    void leavingWhileAStatusRequestRunsIsSafe() {
        Fixture f;
        f.holdDeliveryOfTheFirstOrder();
        const int loadsBefore = f.ordersRequests();
        // Replaces every screen, so CommandesScreen is destroyed while the delivery is out.
        f.window.navigator().replaceAll(new QWidget);
        // The QPointer turns null, proving the screen is gone before the answer comes.
        QTRY_VERIFY(f.screen.isNull());
        f.window.server().answerPending(
            0, ScriptedAnswer::json(200, R"({"message":"Livrée","order":{"id":1}})"));
        QTRY_COMPARE(f.window.snackBar(), QStringLiteral("Livrée"));
        QTRY_COMPARE(f.ordersRequests(), loadsBefore + 1);
    }
};

// Registers this test class to run through the shared test main.
MESTIVA_TEST_MAIN(TestCommandesScreen)
}  // namespace tst_commandes_screen
#include "tst_commandes_screen.moc"
