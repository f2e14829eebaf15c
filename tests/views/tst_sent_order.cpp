#include "test_registry.h"

#include "models/order_status.h"
#include "views/order_taking/sent_order.h"

#include <QtTest/QtTest>

#include <functional>

namespace tst_sent_order {

namespace {

using Change = std::function<void(SentOrder&, Order&)>;

const QDateTime kPressed = QDateTime::fromString(QStringLiteral("2024-05-02T09:15:00Z"), Qt::ISODate);

Menu menu(qint64 id, const char* price) {
    return {.id = id, .price = QString::fromLatin1(price)};
}

OrderItem sentLine(qint64 menuId, const char* price, const char* quantity, const char* seats) {
    return {.quantity = QString::fromLatin1(quantity),
            .unitPrice = QString::fromLatin1(price),
            .seatNumbers = QString::fromLatin1(seats),
            .menu = menu(menuId, price)};
}

// A line as the order list gives it back.
OrderItem listedLine(qint64 menuId, const char* price, const char* quantity, const char* seats) {
    OrderItem line = sentLine(menuId, price, quantity, seats);
    line.id = menuId * 10;
    return line;
}

// A bus order of 2 × Yassa (seats 06, 07) and 1 × Mafé (seat 12), or the same lines for a customer,
// as sent and as the backend lists it a few seconds later.
std::pair<SentOrder, Order> sentAndListed(bool personal) {
    SentOrder sent{.type = personal ? QString(order_type::kPersonal) : QString(order_type::kBus),
                   .vehiculeId = personal ? 0 : 12,
                   .customerName = personal ? QStringLiteral("Fatou") : QString(),
                   .customerPhone = personal ? QStringLiteral("77 123 45 67") : QString(),
                   .lines = {sentLine(7, "2500.00", "2", personal ? "" : "06, 07"),
                             sentLine(8, "3000.50", "1", personal ? "" : "12")},
                   .pressedAt = kPressed,
                   .listedAtPress = {Order{.id = 1}, Order{.id = 2}}};
    Order listed{.id = 3,
                 .type = sent.type,
                 .totalAmount = QStringLiteral("8000.50"),
                 .orderItems = QList<OrderItem>{listedLine(7, "2500.00", "2", personal ? "" : "06, 07"),
                                                listedLine(8, "3000.50", "1", personal ? "" : "12")},
                 .createdAt = QStringLiteral("2024-05-02T09:15:04.000000Z")};
    if (personal)
        listed.customer = Customer{.id = 5, .name = sent.customerName, .phone = sent.customerPhone};
    else
        listed.trip = Trip{.id = 6, .vehicule = Vehicule{.id = 12}};
    return {sent, listed};
}

void setLine(Order& order, int row, OrderItem line) {
    QList<OrderItem> lines = *order.orderItems;
    lines[row] = std::move(line);
    order.orderItems = lines;
}

}  // namespace

// Whether an order of the list is the one a form sent when the answer was lost.
class TestSentOrder : public QObject {
    Q_OBJECT

private slots:
    void findsOnlyTheOrderSent_data() {
        QTest::addColumn<bool>("personal");
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("found");
        const Change none = [](SentOrder&, Order&) {};

        QTest::newRow("bus order as sent") << false << none << true;
        QTest::newRow("lines and seats listed in another order") << false << Change([](SentOrder&, Order& o) {
            o.orderItems =
                QList<OrderItem>{listedLine(8, "3000.50", "1", "12"), listedLine(7, "2500.00", "2", "07,06")};
        }) << true;
        QTest::newRow("numbers written otherwise") << false << Change([](SentOrder&, Order& o) {
            o.totalAmount = QStringLiteral("8000.5");
            setLine(o, 0, listedLine(7, "2500", "2.00", "06, 07"));
        }) << true;
        QTest::newRow("seats only as seat records") << false << Change([](SentOrder&, Order& o) {
            OrderItem line = listedLine(7, "2500.00", "2", "");
            line.seatNumbers.reset();
            line.orderItemSeats = {{.seatNumber = QStringLiteral("06")},
                                   {.seatNumber = QStringLiteral("07")}};
            setLine(o, 0, line);
        }) << true;
        QTest::newRow("backend clock 90 s behind") << false << Change([](SentOrder&, Order& o) {
            o.createdAt = QStringLiteral("2024-05-02T09:13:30.000000Z");
        }) << true;
        QTest::newRow("created 3 min before the press") << false << Change([](SentOrder&, Order& o) {
            o.createdAt = QStringLiteral("2024-05-02T09:12:00.000000Z");
        }) << false;
        QTest::newRow("no readable stamp")
            << false << Change([](SentOrder&, Order& o) { o.createdAt = QStringLiteral("hier"); }) << false;
        QTest::newRow("no stamp") << false << Change([](SentOrder&, Order& o) { o.createdAt.reset(); })
                                  << false;
        QTest::newRow("listed before the press")
            << false << Change([](SentOrder& s, Order&) { s.listedAtPress.append(Order{.id = 3}); }) << false;
        QTest::newRow("another vehicle")
            << false << Change([](SentOrder&, Order& o) { o.trip = Trip{.vehicule = Vehicule{.id = 13}}; })
            << false;
        QTest::newRow("trip without vehicle")
            << false << Change([](SentOrder&, Order& o) { o.trip = Trip{.id = 6}; }) << false;
        QTest::newRow("personal order of the same lines")
            << false << Change([](SentOrder&, Order& o) { o.type = QString(order_type::kPersonal); })
            << false;
        QTest::newRow("a line less") << false << Change([](SentOrder&, Order& o) {
            o.orderItems = QList<OrderItem>{listedLine(7, "2500.00", "2", "06, 07")};
            o.totalAmount = QStringLiteral("5000.00");
        }) << false;
        QTest::newRow("another menu at the same price") << false << Change([](SentOrder&, Order& o) {
            setLine(o, 0, listedLine(9, "2500.00", "2", "06, 07"));
        }) << false;
        QTest::newRow("another seat") << false << Change([](SentOrder&, Order& o) {
            setLine(o, 0, listedLine(7, "2500.00", "2", "06, 08"));
        }) << false;
        QTest::newRow("another total")
            << false << Change([](SentOrder&, Order& o) { o.totalAmount = QStringLiteral("8500.00"); })
            << false;
        QTest::newRow("line without menu") << false << Change([](SentOrder&, Order& o) {
            OrderItem line = listedLine(7, "2500.00", "2", "06, 07");
            line.menu.reset();
            setLine(o, 0, line);
        }) << false;

        QTest::newRow("personal order as sent") << true << none << true;
        QTest::newRow("customer kept with outer blanks")
            << true << Change([](SentOrder& s, Order&) { s.customerName = QStringLiteral(" Fatou "); })
            << true;
        QTest::newRow("another customer name") << true << Change([](SentOrder&, Order& o) {
            o.customer = Customer{.name = QStringLiteral("Awa"), .phone = QStringLiteral("77 123 45 67")};
        }) << false;
        QTest::newRow("another phone") << true << Change([](SentOrder&, Order& o) {
            o.customer = Customer{.name = QStringLiteral("Fatou"), .phone = QStringLiteral("77 123 45 68")};
        }) << false;
        QTest::newRow("no customer") << true << Change([](SentOrder&, Order& o) { o.customer.reset(); })
                                     << false;
    }
    void findsOnlyTheOrderSent() {
        QFETCH(bool, personal);
        QFETCH(Change, change);
        QFETCH(bool, found);
        auto [sent, listed] = sentAndListed(personal);
        change(sent, listed);
        const Order earlier{.id = 1, .type = listed.type};
        const QList<Order> reloaded{earlier, listed};
        const Order* match = sent_order::find(sent, reloaded);
        QCOMPARE(match != nullptr, found);
        if (match) QCOMPARE(match->id, listed.id);
        // Once the list of the press is traded for its ids, the same answer.
        sent_order::keepIdsOnly(sent);
        QVERIFY(sent.listedAtPress.isEmpty());
        QCOMPARE(sent_order::find(sent, reloaded), match);
    }
};

MESTIVA_TEST_MAIN(TestSentOrder)
}  // namespace tst_sent_order
#include "tst_sent_order.moc"
