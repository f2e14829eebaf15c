// Follow orders through their statuses on the order tab, against the reference backend.
#include "../devserver/devserver_process.h"
#include "e2e/signed_in_window.h"
#include "models/order_status.h"
#include "platform/memory_secret_store.h"
#include "platform/settings_preferences.h"
#include "providers/order_provider.h"
#include "providers/provider_container.h"
#include "providers/user_provider.h"
#include "services/api_client.h"
#include "services/session_store.h"
#include "support/screenshot.h"
#include "test_registry.h"
#include "views/auth/login_screen.h"
#include "views/components/bottom_nav_bar.h"
#include "views/components/choice_chip.h"
#include "views/components/choice_dialog.h"
#include "views/components/form_field.h"
#include "views/components/primary_button.h"
#include "views/components/shortcuts_sheet.h"
#include "views/master_app.h"
#include "views/navigator.h"
#include "views/orders/commande_bus_detail_screen.h"
#include "views/orders/commandes_screen.h"
#include "views/orders/order_card_delegate.h"
#include "views/orders/order_list_model.h"
#include "views/orders/returned_seats_sheet.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest/QtTest>

namespace {

using Action = OrderCardDelegate::Action;

// A signed-in window on the order tab, as a user gets there.
class OrderTab : public SignedInWindow {
public:
    using SignedInWindow::SignedInWindow;

    // Opens the "Cmdes" tab once signed in; false when it did not come.
    bool openTab() {
        // When sign-in did not finish, nothing else is tried. Otherwise the navigator's top screen
        // is taken to be the master screen and kept in master, so screen(), model() and the tests
        // can reach the current tab without looking it up again.
        if (!signedIn()) return false;
        master = static_cast<MasterAppScreen*>(navigator->top());
        // Tab button 1 is the order tab. The click only starts the switch, so the wait below polls
        // until the current tab screen really is a CommandesScreen.
        QTest::mouseClick(master->bottomBar()->tabButton(1), Qt::LeftButton);
        return QTest::qWaitFor(
            [&] { return qobject_cast<CommandesScreen*>(master->currentTabScreen()) != nullptr; });
    }
    // This is an unchecked cast. It holds only after openTab() returned true and while the order
    // tab is still the current tab.
    [[nodiscard]] CommandesScreen* screen() const {
        return static_cast<CommandesScreen*>(master->currentTabScreen());
    }
    // The list is found by its object name, "orderList", among the order screen's children.
    [[nodiscard]] QListView* list() const {
        return screen()->findChild<QListView*>(QStringLiteral("orderList"));
    }
    // This is null when the list's model is of another type than OrderListModel.
    [[nodiscard]] OrderListModel* model() const { return qobject_cast<OrderListModel*>(list()->model()); }
    // This reads the order provider's state, not the view. It is true as soon as the provider
    // holds data, which may be before the list has painted a row.
    [[nodiscard]] bool listShown() const { return orderProvider().state().hasData(); }

    // Every day: the demo orders spread over a month.
    void showEveryDay() {
        // The filter menu opens as a popup. Down moves from the current entry to the next one,
        // which is the every-day choice named above, and Return picks it. A failed QVERIFY here
        // returns from this helper only.
        QTest::mouseClick(screen()->findChild<QToolButton*>(QStringLiteral("filterButton")), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
    }
    // The first listed order of that type; -1 when none.
    [[nodiscard]] int firstOf(QLatin1String type) const {
        // This is a linear scan of the rows the filtered model shows now. The first row whose
        // order type equals the given string wins.
        for (int row = 0; row < model()->rowCount(); ++row)
            if (model()->orderAt(row).type == type) return row;
        return -1;
    }
    // This clicks a button drawn inside an order card rather than a widget. The delegate computes
    // where the card paints that action's button, and the click goes to the centre of that
    // rectangle, in viewport coordinates.
    void press(int row, Action action) {
        const QModelIndex index = model()->index(row);
        const auto* delegate = static_cast<OrderCardDelegate*>(list()->itemDelegate());
        // The row is scrolled into view first. For a row outside the viewport, its visual rect
        // would give a point that the click cannot reach.
        list()->scrollTo(index);
        const auto rect = delegate->buttonRect(list()->visualRect(index), model()->orderAt(row), action);
        // The rect is empty when the card drawn for this order has no button for that action.
        QVERIFY(rect);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rect->center());
    }
    void answerYes() {
        ChoiceDialog* dialog = nullptr;
        // The assignment inside the lambda keeps the dialog it found, so the loop below can use it
        // once the dialog is visible.
        QVERIFY(QTest::qWaitFor(
            [&] { return (dialog = window().findChild<ChoiceDialog*>()) && dialog->isVisible(); }));
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("Oui")) QTest::mouseClick(button, Qt::LeftButton);
    }
    // This looks the id up in the provider's full list, not in the filtered model, so an order
    // that has left the current filter still reports its status. The result is an empty string
    // when the id is absent or the order has no statut.
    [[nodiscard]] QString statusOf(qint64 id) const {
        for (const Order& order : orderProvider().state().data())
            if (order.id == id) return order.statut.value_or(QString());
        return {};
    }
    // openTab() sets this. It stays null until then.
    MasterAppScreen* master = nullptr;
};

}  // namespace

// One demo-seeded backend is started in initTestCase and shared by both test functions, in
// declaration order. The agent test therefore runs against the same database that the admin test
// has just changed.
class TestOrderFlow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_server.start(m_dir.filePath(QStringLiteral("orders.sqlite")),
                               {QStringLiteral("--seed"), QStringLiteral("demo")}));
    }

    void adminDeliversReturnsAndCancels() {
        OrderTab tab(m_server.baseUrl(), QStringLiteral("admin"));
        // The home tab with the figures of the demo's day, then the shortcuts sheet over it.
        QVERIFY(tab.signedIn());
        // The home tab's "todayTiles" widget must both exist and be visible, within 15 s, before
        // the screenshot is taken.
        QTRY_VERIFY_WITH_TIMEOUT(
            tab.window().findChild<QWidget*>(QStringLiteral("todayTiles")) &&
                tab.window().findChild<QWidget*>(QStringLiteral("todayTiles"))->isVisible(),
            15000);
        testing::screenshot(&tab.window(), QStringLiteral("home"));
        // F1 belongs to the application's own window, which this test does not use.
        showShortcutsSheet(tab.navigator->top());
        QTRY_VERIFY(tab.window().findChild<QWidget*>(QStringLiteral("shortcutsSheet")));
        testing::screenshot(&tab.window(), QStringLiteral("shortcuts"));
        // Escape goes to the bottom sheet that holds the shortcuts. The next wait checks that the
        // sheet is really gone.
        QTest::keyClick(tab.window().findChild<QWidget*>(QStringLiteral("bottomSheet")), Qt::Key_Escape);
        QTRY_VERIFY(!tab.window().findChild<QWidget*>(QStringLiteral("shortcutsSheet")));

        QVERIFY(tab.openTab());
        QTRY_VERIFY_WITH_TIMEOUT(tab.listShown(), 15000);
        // The filter button shows only once the user's role is known, as the agent test below
        // relies on. It is waited for before its menu is opened.
        QTRY_VERIFY(tab.screen()->findChild<QToolButton*>(QStringLiteral("filterButton"))->isVisible());
        tab.showEveryDay();
        // Three rows are needed: a bus order here, then two waiting orders for the steps further
        // on.
        QTRY_VERIFY(tab.model()->rowCount() >= 3);
        testing::screenshot(&tab.window(), QStringLiteral("commandes"));

        // A bus order delivered with one of its seats back.
        const int busRow = tab.firstOf(order_type::kBus);
        QVERIFY(busRow >= 0);
        const Order bus = tab.model()->orderAt(busRow);
        // returnedSeats() turns the first item's seat numbers into a list. value(0) yields an
        // empty string when that list is empty, which the next check catches.
        const QString seat =
            ReturnedSeatsSheet::returnedSeats(bus.orderItems->first().seatNumbers.value_or(QString()))
                .value(0);
        QVERIFY(!seat.isEmpty());
        // DeliverWithReturn opens the returned-seats sheet. The seat is typed into its field, and
        // the save button closes the sheet once the backend has answered.
        tab.press(busRow, Action::DeliverWithReturn);
        ReturnedSeatsSheet* sheet = nullptr;
        QTRY_VERIFY((sheet = tab.window().findChild<ReturnedSeatsSheet*>()) != nullptr);
        QTest::keyClicks(sheet->findChild<FormField*>(QStringLiteral("returnedSeatsField"))->lineEdit(),
                         seat);
        QTest::mouseClick(sheet->findChild<BusyButton*>(QStringLiteral("saveReturnsButton"))->button(),
                          Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!tab.window().findChild<ReturnedSeatsSheet*>(), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(tab.statusOf(*bus.id), QString(order_status::kDelivered), 15000);
        // The order is read back from the provider by id through its index, and every seat of
        // every item is checked. Any seat whose number is the returned one must carry the
        // returned-seat status.
        for (const OrderItem& line :
             *orderProvider().state().data()[*orderProvider().index()->rowOf(*bus.id)].orderItems) {
            for (const OrderItemSeat& each : line.orderItemSeats)
                if (each.seatNumber == seat) QCOMPARE(each.statut, QString(order_status::kSeatReturned));
        }

        // Its details, opened from the "Livré" chip with the keyboard, name the seat not delivered.
        QTest::mouseClick(tab.screen()->findChild<ChoiceChip*>(QStringLiteral("chip Livré")), Qt::LeftButton);
        QTRY_VERIFY(tab.model()->rowCount() >= 1);
        int deliveredRow = -1;
        // The whole filtered list is scanned, and the last row with the bus order's id is kept.
        for (int row = 0; row < tab.model()->rowCount(); ++row)
            if (tab.model()->orderAt(row).id == bus.id) deliveredRow = row;
        QVERIFY(deliveredRow >= 0);
        // Focus and current index are set on the list, so Return opens that very order through the
        // keyboard path rather than a click.
        tab.list()->setFocus();
        tab.list()->setCurrentIndex(tab.model()->index(deliveredRow));
        QTest::keyClick(tab.list(), Qt::Key_Return);
        CommandeBusDetailScreen* details = nullptr;
        QTRY_VERIFY((details = qobject_cast<CommandeBusDetailScreen*>(tab.navigator->top())) != nullptr);
        QCOMPARE(details->orderId(), *bus.id);
        QStringList returned;
        // Every label named "lineReturned" is gathered. On failure, QVERIFY2 prints them joined
        // with '|'.
        for (QLabel* label : details->findChildren<QLabel*>(QStringLiteral("lineReturned")))
            returned << label->text();
        testing::screenshot(&tab.window(), QStringLiteral("commande-details"));
        QVERIFY2(returned.contains(QStringLiteral("Non livrées : ") + seat), qPrintable(returned.join(u'|')));
        // Escape leaves the details screen. The wait checks that the master screen is back on top.
        QTest::keyClick(details, Qt::Key_Escape);
        QTRY_VERIFY(tab.navigator->top() == tab.master);
        QTest::mouseClick(tab.screen()->findChild<ChoiceChip*>(QStringLiteral("chip En attente")),
                          Qt::LeftButton);

        // A plain delivery, then a cancellation.
        QTRY_VERIFY(tab.model()->rowCount() >= 2);
        // The id is read before pressing. Once delivered, the order leaves the "En attente"
        // filter, so row 0 then shows the next waiting order.
        const qint64 delivered = *tab.model()->orderAt(0).id;
        tab.press(0, Action::Deliver);
        tab.answerYes();
        QTRY_COMPARE_WITH_TIMEOUT(tab.statusOf(delivered), QString(order_status::kDelivered), 15000);
        QTRY_VERIFY(tab.model()->rowCount() >= 1);
        // Row 0 is now the next waiting order, the one cancelled below.
        const qint64 cancelled = *tab.model()->orderAt(0).id;
        tab.press(0, Action::Cancel);
        tab.answerYes();
        QTRY_COMPARE_WITH_TIMEOUT(tab.statusOf(cancelled), QString(order_status::kCancelled), 15000);
    }

    void agentHasNoDayFilter() {
        OrderTab tab(m_server.baseUrl(), QStringLiteral("agent"));
        QVERIFY(tab.openTab());
        QTRY_VERIFY_WITH_TIMEOUT(tab.listShown(), 15000);
        // The role comes with the user's own answer: the filter follows it.
        QTRY_VERIFY(userProvider().state().hasData() && userProvider().state().data() &&
                    userProvider().state().data()->role == QStringLiteral("agent"));
        // By now the role has been checked to be "agent", so a hidden filter button reflects that
        // role and not a role not yet loaded.
        QVERIFY(!tab.screen()->findChild<QToolButton*>(QStringLiteral("filterButton"))->isVisible());
    }

private:
    // Members are destroyed in reverse order. The server therefore stops before the folder holding
    // its database is removed.
    QTemporaryDir m_dir;
    DevServerProcess m_server;
};

MESTIVA_TEST_MAIN(TestOrderFlow)
#include "tst_order_flow.moc"
