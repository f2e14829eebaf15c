/*
 * Tests sent_order::look, which decides whether a reloaded order list holds the order a form sent
 * when its answer was lost. sentAndListed builds a sent order and the backend's listed copy of it,
 * for a bus or a customer. Each data row applies a Change to that fixture and names the expected
 * Outcome. The test then places the listed order after the others and calls look with the clock
 * offset and the ids already confirmed. It finally runs keepIdsOnly and requires the same outcome,
 * so the comparison with the orders listed at the press still holds once only their ids remain.
 */
#include "test_registry.h"

#include "models/order_status.h"
#include "views/order_taking/sent_order.h"

#include <QtTest/QtTest>

#include <functional>

namespace tst_sent_order {

namespace {

// Time the form's button was pressed. In the base fixture the listed copy is stamped four seconds
// after it.
const QDateTime kPressed = QDateTime::fromString(QStringLiteral("2024-05-02T09:15:00Z"), Qt::ISODate);

// Only the id and the price are set; sentLine passes the same price to both the menu and the line,
// so the two agree.
Menu menu(qint64 id, const char* price) {
    return {.id = id, .price = QString::fromLatin1(price)};
}

// A line as the form sends it: no id, and the seats as a comma-separated string.
OrderItem sentLine(qint64 menuId, const char* price, const char* quantity, const char* seats) {
    return {.quantity = QString::fromLatin1(quantity),
            .unitPrice = QString::fromLatin1(price),
            .seatNumbers = QString::fromLatin1(seats),
            .menu = menu(menuId, price)};
}

// A line as the order list gives it back.
OrderItem listedLine(qint64 menuId, const char* price, const char* quantity, const char* seats) {
    // Reuses the sent values so the base fixture matches exactly.
    OrderItem line = sentLine(menuId, price, quantity, seats);
    // Listed lines get ids 70 and 80 while sent lines have none, so a match cannot rest on line
    // ids.
    line.id = menuId * 10;
    return line;
}

// A bus order of 2 × Yassa (seats 06, 07) and 1 × Mafé (seat 12), or the same lines for a customer,
// as sent and as the backend lists it a few seconds later.
struct Fixture {
    // The order as the form sent it.
    SentOrder sent;
    // The backend's copy, which data rows alter.
    Order listed;
    // Listed beside it, before it in the list.
    QList<Order> others = {Order{.id = 1}};
    // Empty means the offset between the PC clock and the backend clock has not been measured.
    std::optional<qint64> clockOffsetMs;
    // Ids of orders already confirmed as this form's own.
    QSet<qint64> confirmed;
};

// The trip id is fixed at 6; rows vary only the vehicle, the route and the collector.
Trip busTrip(qint64 vehicule, qint64 route, const char* collector) {
    return {.id = 6,
            .collectorName = QString::fromUtf8(collector),
            .vehicule = Vehicule{.id = vehicule},
            .route = BusRoute{.id = route}};
}

// The total 8000.50 is 2 × 2500.00 + 1 × 3000.50. listedAtPress holds ids 1 and 2, so the listed
// order with id 3 is new since the press, while the other order with id 1 is not. Vehicle 12,
// route 4 and the collector agree on both sides. A customer order carries a customer id of 5 that
// the sent side never has.
Fixture sentAndListed(bool personal) {
    SentOrder sent{.type = personal ? QString(order_type::kPersonal) : QString(order_type::kBus),
                   .vehiculeId = personal ? 0 : 12,
                   .customerName = personal ? QStringLiteral("Fatou") : QString(),
                   .customerPhone = personal ? QStringLiteral("77 123 45 67") : QString(),
                   .lines = {sentLine(7, "2500.00", "2", personal ? "" : "06, 07"),
                             sentLine(8, "3000.50", "1", personal ? "" : "12")},
                   .pressedAt = kPressed,
                   .listedAtPress = {Order{.id = 1}, Order{.id = 2}},
                   .routeId = personal ? std::nullopt : std::optional<qint64>(4),
                   .collector = personal ? QString() : QStringLiteral("Moussa"),
                   .place = personal ? QStringLiteral("Sacré-Cœur 3") : QString(),
                   .notes = QStringLiteral("Sans piment"),
                   .listKnown = true};
    // The line comment is set on both sides, so a row that changes it can show that comments must
    // match.
    sent.lines[1].comment = QStringLiteral("sans sel");
    Order listed{.id = 3,
                 .type = sent.type,
                 .note = sent.notes,
                 .totalAmount = QStringLiteral("8000.50"),
                 .orderItems = QList<OrderItem>{listedLine(7, "2500.00", "2", personal ? "" : "06, 07"),
                                                listedLine(8, "3000.50", "1", personal ? "" : "12")},
                 .createdAt = QStringLiteral("2024-05-02T09:15:04.000000Z")};
    (*listed.orderItems)[1].comment = QStringLiteral("sans sel");
    if (personal) {
        listed.customer = Customer{.id = 5, .name = sent.customerName, .phone = sent.customerPhone};
        listed.deliveryAddress = sent.place;
    } else {
        listed.trip = busTrip(12, 4, "Moussa");
    }
    return {sent, listed};
}

// Copies the optional line list, replaces one row and stores the list back. It needs orderItems
// set and row within range.
void setLine(Order& order, int row, OrderItem line) {
    QList<OrderItem> lines = *order.orderItems;
    lines[row] = std::move(line);
    order.orderItems = lines;
}

using Change = std::function<void(Fixture&)>;
using Outcome = sent_order::Look::Outcome;

}  // namespace

// Whether an order of the list is the one a form sent when the answer was lost and the backend
// does not tell a resend from a new order.
class TestSentOrder : public QObject {
    Q_OBJECT

private slots:
    // Each row's change is applied to a fresh fixture, so rows never affect one another.
    void looksForTheOrderSent_data() {
        QTest::addColumn<bool>("personal");
        QTest::addColumn<Change>("change");
        QTest::addColumn<Outcome>("outcome");
        const Change none = [](Fixture&) {};

        QTest::newRow("bus order as sent") << false << none << Outcome::Recorded;
        // Swapping the lines, and writing the seats as "07,06" with no blank, still matches, so
        // neither order counts.
        QTest::newRow("lines and seats listed in another order") << false << Change([](Fixture& f) {
            OrderItem salted = listedLine(8, "3000.50", "1", "12");
            salted.comment = QStringLiteral("sans sel");
            f.listed.orderItems = QList<OrderItem>{salted, listedLine(7, "2500.00", "2", "07,06")};
        }) << Outcome::Recorded;
        // Numbers are compared by value: "8000.5" against "8000.50", and "2.00" against "2".
        QTest::newRow("numbers written otherwise") << false << Change([](Fixture& f) {
            f.listed.totalAmount = QStringLiteral("8000.5");
            setLine(f.listed, 0, listedLine(7, "2500", "2.00", "06, 07"));
        }) << Outcome::Recorded;
        // Seats given only as seat records match the same seats given as a string.
        QTest::newRow("seats only as seat records") << false << Change([](Fixture& f) {
            OrderItem line = listedLine(7, "2500.00", "2", "");
            line.seatNumbers.reset();
            line.orderItemSeats = {{.seatNumber = QStringLiteral("06")},
                                   {.seatNumber = QStringLiteral("07")}};
            setLine(f.listed, 0, line);
        }) << Outcome::Recorded;
        // Stamped 90 s before the press with no measured offset, the order is still accepted,
        // while 3 minutes before (next row) is not.
        QTest::newRow("backend clock 90 s behind, unmeasured") << false << Change([](Fixture& f) {
            f.listed.createdAt = QStringLiteral("2024-05-02T09:13:30.000000Z");
        }) << Outcome::Recorded;
        QTest::newRow("created 3 min before the press") << false << Change([](Fixture& f) {
            f.listed.createdAt = QStringLiteral("2024-05-02T09:12:00.000000Z");
        }) << Outcome::Absent;
        // The press is read five minutes late by the PC. With the measured offset of minus five
        // minutes, the order four seconds after the press still matches.
        QTest::newRow("PC clock 5 minutes ahead") << false << Change([](Fixture& f) {
            f.sent.pressedAt = kPressed.addSecs(5 * 60);
            f.clockOffsetMs = -5 * 60 * 1000;
        }) << Outcome::Recorded;
        // Once the offset is measured as 0, a stamp 60 s before the press is rejected, although 90
        // s passes when the offset is unmeasured.
        QTest::newRow("created 1 min before the press, clock measured") << false << Change([](Fixture& f) {
            f.listed.createdAt = QStringLiteral("2024-05-02T09:14:00.000000Z");
            f.clockOffsetMs = 0;
        }) << Outcome::Absent;
        QTest::newRow("no readable stamp")
            << false << Change([](Fixture& f) { f.listed.createdAt = QStringLiteral("hier"); })
            << Outcome::Absent;
        QTest::newRow("no stamp") << false << Change([](Fixture& f) { f.listed.createdAt.reset(); })
                                  << Outcome::Absent;
        // Id 3 was already listed when the button was pressed, so it existed before the press and
        // cannot be the order sent.
        QTest::newRow("listed before the press")
            << false << Change([](Fixture& f) { f.sent.listedAtPress.append(Order{.id = 3}); })
            << Outcome::Absent;
        // With no list known at the press, older orders cannot be ruled out, so the best answer is
        // Candidate, not Recorded.
        QTest::newRow("no list at the press") << false << Change([](Fixture& f) {
            f.sent.listedAtPress.clear();
            f.sent.listKnown = false;
        }) << Outcome::Candidate;
        // A matching twin with id 4, stamped at 09:15:01, sits before the listed order. Two
        // matches give Candidate, and the test expects the last one, id 3, to be the order
        // returned.
        QTest::newRow("two candidates") << false << Change([](Fixture& f) {
            Order twin = f.listed;
            twin.id = 4;
            twin.createdAt = QStringLiteral("2024-05-02T09:15:01.000000Z");
            f.others.append(twin);
        }) << Outcome::Candidate;
        // An order already confirmed as this form's own cannot also be the order whose answer was
        // lost.
        QTest::newRow("own order confirmed moments before")
            << false << Change([](Fixture& f) { f.confirmed.insert(3); }) << Outcome::Absent;
        QTest::newRow("another vehicle")
            << false << Change([](Fixture& f) { f.listed.trip = busTrip(13, 4, "Moussa"); })
            << Outcome::Absent;
        QTest::newRow("another route")
            << false << Change([](Fixture& f) { f.listed.trip = busTrip(12, 5, "Moussa"); })
            << Outcome::Absent;
        QTest::newRow("another collector")
            << false << Change([](Fixture& f) { f.listed.trip = busTrip(12, 4, "Ibou"); }) << Outcome::Absent;
        QTest::newRow("other notes") << false << Change([](Fixture& f) { f.listed.note.reset(); })
                                     << Outcome::Absent;
        QTest::newRow("trip without vehicle")
            << false << Change([](Fixture& f) { f.listed.trip = Trip{.id = 6}; }) << Outcome::Absent;
        QTest::newRow("personal order of the same lines")
            << false << Change([](Fixture& f) { f.listed.type = QString(order_type::kPersonal); })
            << Outcome::Absent;
        // The total is adjusted so that only the missing line differs, and that alone gives
        // Absent.
        QTest::newRow("a line less") << false << Change([](Fixture& f) {
            f.listed.orderItems = QList<OrderItem>{listedLine(7, "2500.00", "2", "06, 07")};
            f.listed.totalAmount = QStringLiteral("5000.00");
        }) << Outcome::Absent;
        QTest::newRow("another menu at the same price") << false << Change([](Fixture& f) {
            setLine(f.listed, 0, listedLine(9, "2500.00", "2", "06, 07"));
        }) << Outcome::Absent;
        QTest::newRow("another seat") << false << Change([](Fixture& f) {
            setLine(f.listed, 0, listedLine(7, "2500.00", "2", "06, 08"));
        }) << Outcome::Absent;
        QTest::newRow("another line comment") << false << Change([](Fixture& f) {
            (*f.listed.orderItems)[1].comment = QStringLiteral("bien salé");
        }) << Outcome::Absent;
        QTest::newRow("another total")
            << false << Change([](Fixture& f) { f.listed.totalAmount = QStringLiteral("8500.00"); })
            << Outcome::Absent;
        // A listed line with no menu cannot be matched to the sent menu id.
        QTest::newRow("line without menu") << false << Change([](Fixture& f) {
            OrderItem line = listedLine(7, "2500.00", "2", "06, 07");
            line.menu.reset();
            setLine(f.listed, 0, line);
        }) << Outcome::Absent;

        QTest::newRow("personal order as sent") << true << none << Outcome::Recorded;
        // Outer blanks on the sent customer name still match "Fatou", so the names are compared
        // after trimming.
        QTest::newRow("customer kept with outer blanks")
            << true << Change([](Fixture& f) { f.sent.customerName = QStringLiteral(" Fatou "); })
            << Outcome::Recorded;
        QTest::newRow("another customer name") << true << Change([](Fixture& f) {
            f.listed.customer =
                Customer{.name = QStringLiteral("Awa"), .phone = QStringLiteral("77 123 45 67")};
        }) << Outcome::Absent;
        QTest::newRow("another phone") << true << Change([](Fixture& f) {
            f.listed.customer =
                Customer{.name = QStringLiteral("Fatou"), .phone = QStringLiteral("77 123 45 68")};
        }) << Outcome::Absent;
        QTest::newRow("another place")
            << true << Change([](Fixture& f) { f.listed.deliveryAddress = QStringLiteral("Plateau"); })
            << Outcome::Absent;
        // A customer order listed with no customer does not match.
        QTest::newRow("no customer") << true << Change([](Fixture& f) { f.listed.customer.reset(); })
                                     << Outcome::Absent;
    }
    void looksForTheOrderSent() {
        QFETCH(bool, personal);
        QFETCH(Change, change);
        QFETCH(Outcome, outcome);
        Fixture f = sentAndListed(personal);
        change(f);
        // The listed order goes last, after f.others, so it is reloaded.last() in the id check
        // below.
        QList<Order> reloaded = f.others;
        reloaded.append(f.listed);
        const sent_order::Look found = sent_order::look(f.sent, reloaded, f.clockOffsetMs, f.confirmed);
        QCOMPARE(found.outcome, outcome);
        // The order pointer must be set exactly when the outcome is not Absent.
        QCOMPARE(found.order != nullptr, outcome != Outcome::Absent);
        // The latest candidate is the one shown.
        if (found.order) QCOMPARE(found.order->id, reloaded.last().id);
        // Once the list of the press is traded for its ids, the same answer.
        sent_order::keepIdsOnly(f.sent);
        QVERIFY(f.sent.listedAtPress.isEmpty());
        QCOMPARE(sent_order::look(f.sent, reloaded, f.clockOffsetMs, f.confirmed).outcome, outcome);
    }
};

MESTIVA_TEST_MAIN(TestSentOrder)
}  // namespace tst_sent_order
#include "tst_sent_order.moc"
