/*
 * Checks the order records read from JSON and the item record written back. Two fixture orders are
 * traced from trip, vehicle and company down to menus and seats. Further cases cover the text form
 * of totals, the integer rule behind active(), and a wrong-types table across nine record types.
 * The JSON an OrderItem writes is checked for key order and number parsing. Equal nested objects
 * within one answer must come back as one shared record and different ones must not, whether the
 * list comes from a whole parse or element by element through json::readListIn.
 */
#include "models/addresse.h"
#include "models/company.h"
#include "models/menu_categorie.h"
#include "models/order.h"
#include "models/order_status.h"
#include "test_registry.h"

#include "models/json_snippet.h"

#include <QTest>

namespace {

// Uses the same dispatch as the menu tests, for the order-side records. An unknown name throws
// rather than reading as a failure.
bool readsOrderRecord(const QString& record, const QByteArray& json) {
    const JsonSnippet snippet(json);
    if (record == u"Order") return snippet.reads<Order>();
    if (record == u"OrderItem") return snippet.reads<OrderItem>();
    if (record == u"OrderItemSeat") return snippet.reads<OrderItemSeat>();
    if (record == u"Customer") return snippet.reads<Customer>();
    if (record == u"Trip") return snippet.reads<Trip>();
    if (record == u"Vehicule") return snippet.reads<Vehicule>();
    if (record == u"Company") return snippet.reads<Company>();
    if (record == u"BusRoute") return snippet.reads<BusRoute>();
    if (record == u"Addresse") return snippet.reads<Addresse>();
    throw std::logic_error("unknown record");
}

}  // namespace

class TestOrderRecords : public QObject {
    Q_OBJECT

private slots:
    // The bus order has a trip but no customer or delivery address. Its first item holds seat
    // numbers both as one text, "12, 13", and as two seat records, the second of which is marked
    // returned.
    void busOrderFixture() {
        const auto snippet = JsonSnippet::fromFixture(QStringLiteral("order_bus.json"));
        const Order order = Order::fromJson(snippet.root());
        QCOMPARE(order.id, 412);
        QCOMPARE(order.orderRef, u"CMD-20240502-0412"_qs);
        QCOMPARE(order.type, QString(order_type::kBus));
        QCOMPARE(order.deliveryAddress, std::nullopt);
        QCOMPARE(order.totalAmount, u"7500.00"_qs);
        QVERIFY(!order.customer);
        QCOMPARE(order.createdAt, u"2024-05-02T09:15:00.000000Z"_qs);

        QCOMPARE(order.trip->collectorName, u"Moussa Diop"_qs);
        QCOMPARE(order.trip->route->name, u"Dakar - Thiès"_qs);
        const Vehicule& vehicule = *order.trip->vehicule;
        QCOMPARE(vehicule.registrationNo, u"DK-2345-AB"_qs);
        QVERIFY(vehicule.active());
        QCOMPARE(vehicule.company->name, u"Transports Ndiaye & Fils"_qs);
        // The company read inside a vehicle has an empty vehicle list, not a missing one.
        QVERIFY(vehicule.company->vehicules.isEmpty());

        QCOMPARE(order.orderItems->size(), 2);
        const OrderItem& first = order.orderItems->at(0);
        QCOMPARE(first.quantity, u"2"_qs);
        QCOMPARE(first.unitPrice, u"2500.00"_qs);
        QCOMPARE(first.seatNumbers, u"12, 13"_qs);
        QCOMPARE(first.comment, std::nullopt);
        QCOMPARE(first.categoryName, std::nullopt);
        QCOMPARE(first.orderItemSeats.size(), 2);
        QCOMPARE(first.orderItemSeats[1].seatNumber, u"13"_qs);
        QCOMPARE(first.orderItemSeats[1].statut, QString(order_status::kSeatReturned));

        const Menu& menu = *first.menu;
        QCOMPARE(menu.id, 7);
        QCOMPARE(menu.price, u"2500.00"_qs);
        QCOMPARE(menu.plat->name, u"Thiéboudienne"_qs);
        QCOMPARE(menu.menuCategorie->name, u"Plats locaux"_qs);
        QCOMPARE(menu.accompanimentMenus[0].accompaniment->name, u"Alloco"_qs);
        QCOMPARE(menu.drinkMenus[1].quantity, u"1.5"_qs);

        const OrderItem& second = order.orderItems->at(1);
        QCOMPARE(second.quantity, u"1"_qs);
        // Unit prices keep the text they were given: "2500" here, against "2500.00" in the first
        // item.
        QCOMPARE(second.unitPrice, u"2500"_qs);
        QVERIFY(second.orderItemSeats.isEmpty());
    }

    // A personal order has a delivery address and a customer but no trip. Its item list is present
    // and empty, not std::nullopt.
    void personalOrderFixture() {
        const auto snippet = JsonSnippet::fromFixture(QStringLiteral("order_personal.json"));
        const Order order = Order::fromJson(snippet.root());
        QCOMPARE(order.type, QString(order_type::kPersonal));
        QCOMPARE(order.deliveryAddress, u"Cité Keur Gorgui, villa 21"_qs);
        QCOMPARE(order.note, std::nullopt);
        QCOMPARE(order.totalAmount, u"3000.5"_qs);
        QCOMPARE(order.customer->name, u"Fatou Ba"_qs);
        QCOMPARE(order.customer->phone, u"+221 77 123 45 67"_qs);
        QVERIFY(!order.trip);
        QVERIFY(order.orderItems.has_value());
        QVERIFY(order.orderItems->isEmpty());
    }

    // Text-form totals and the list that defaults to empty.
    void orderFields_data() {
        // items counts the elements of the read list. A null order_items, an empty list and a
        // missing key all give a present list of size 0.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("totalAmount");
        QTest::addColumn<int>("items");
        QTest::newRow("integer total") << QByteArray(R"({"total_amount":2500})") << "2500" << 0;
        QTest::newRow("real total") << QByteArray(R"({"total_amount":2500.5})") << "2500.5" << 0;
        QTest::newRow("text total") << QByteArray(R"({"total_amount":"2500.00"})") << "2500.00" << 0;
        QTest::newRow("null total") << QByteArray(R"({"total_amount":null})") << "null" << 0;
        QTest::newRow("absent total") << QByteArray(R"({})") << "null" << 0;
        QTest::newRow("null items") << QByteArray(R"({"order_items":null})") << "null" << 0;
        QTest::newRow("empty items") << QByteArray(R"({"order_items":[]})") << "null" << 0;
        QTest::newRow("one item") << QByteArray(R"({"order_items":[{"id":1}]})") << "null" << 1;
    }
    void orderFields() {
        QFETCH(QByteArray, json);
        QFETCH(QString, totalAmount);
        QFETCH(int, items);
        const JsonSnippet snippet(json);
        const Order order = Order::fromJson(snippet.root());
        QCOMPARE(order.totalAmount, totalAmount);
        // This holds for every row here, even rows whose JSON has no order_items key.
        QVERIFY(order.orderItems.has_value());
        QCOMPARE(order.orderItems->size(), items);
    }

    // Order::empty() leaves orderItems as std::nullopt, unlike fromJson, so an order never loaded
    // differs from one loaded with no items. Its optional fields test false and its total is still
    // the text "null".
    void emptyOrderHasNoList() {
        const Order order = Order::empty();
        QVERIFY(!order.id && !order.statut && !order.customer && !order.trip && !order.createdAt);
        QVERIFY(!order.orderItems.has_value());
        QCOMPARE(order.totalAmount, u"null"_qs);
    }

    // Every wrong JSON type fails the read, kept key or not, however deep.
    void wrongTypes_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("reads");
        QTest::newRow("id as text") << "Order" << QByteArray(R"({"id":"12"})") << false;
        // 12.0 is a whole number but a JSON real, and the id reader refuses it just as it refuses
        // text.
        QTest::newRow("id as real") << "Order" << QByteArray(R"({"id":12.0})") << false;
        QTest::newRow("statut as number") << "Order" << QByteArray(R"({"statut":1})") << false;
        QTest::newRow("items not a list") << "Order" << QByteArray(R"({"order_items":{}})") << false;
        QTest::newRow("item not an object") << "Order" << QByteArray(R"({"order_items":[1]})") << false;
        QTest::newRow("customer as text") << "Order" << QByteArray(R"({"customer":"Fatou"})") << false;
        QTest::newRow("delivery_type as number") << "Order" << QByteArray(R"({"delivery_type":1})") << false;
        QTest::newRow("seat_number as number") << "Order" << QByteArray(R"({"seat_number":12})") << false;
        QTest::newRow("user with a wrong type")
            << "Order" << QByteArray(R"({"user":{"phone":771234567}})") << false;
        QTest::newRow("user not an object") << "Order" << QByteArray(R"({"user":"awa"})") << false;
        QTest::newRow("address with a number")
            << "Order" << QByteArray(R"({"address":{"latitude":14.7}})") << false;
        QTest::newRow("deep: menu price as number")
            << "Order" << QByteArray(R"({"order_items":[{"menu":{"price":2500}}]})") << false;
        // Keys the record does not know are skipped whatever their values, while a root that is
        // not an object fails.
        QTest::newRow("unknown keys ignored") << "Order" << QByteArray(R"({"extra":[1,true]})") << true;
        QTest::newRow("not an object") << "Order" << QByteArray(R"([])") << false;
        QTest::newRow("item quantity any value") << "OrderItem" << QByteArray(R"({"quantity":true})") << true;
        QTest::newRow("item comment as number") << "OrderItem" << QByteArray(R"({"comment":3})") << false;
        QTest::newRow("seats not a list")
            << "OrderItem" << QByteArray(R"({"order_item_seats":"12"})") << false;
        QTest::newRow("seat number as number")
            << "OrderItemSeat" << QByteArray(R"({"seat_number":12})") << false;
        QTest::newRow("vehicule_desc as number")
            << "Customer" << QByteArray(R"({"vehicule_desc":1})") << false;
        QTest::newRow("departure_time as number") << "Trip" << QByteArray(R"({"departure_time":8})") << false;
        QTest::newRow("trip statut as bool") << "Trip" << QByteArray(R"({"statut":false})") << false;
        QTest::newRow("is_active as bool") << "Vehicule" << QByteArray(R"({"is_active":true})") << false;
        QTest::newRow("capacity as text") << "Vehicule" << QByteArray(R"({"capacity":"30"})") << false;
        QTest::newRow("vehicle's company malformed")
            << "Vehicule" << QByteArray(R"({"company":{"id":"3"}})") << false;
        // A null vehicle list reads as an empty one, but any other value that is not a list fails.
        QTest::newRow("vehicules null") << "Company" << QByteArray(R"({"vehicules":null})") << true;
        QTest::newRow("vehicules not a list") << "Company" << QByteArray(R"({"vehicules":{}})") << false;
        QTest::newRow("route description as number")
            << "BusRoute" << QByteArray(R"({"description":1})") << false;
        QTest::newRow("latitude as number") << "Addresse" << QByteArray(R"({"latitude":14.7})") << false;
        QTest::newRow("label as text") << "Addresse" << QByteArray(R"({"label":"Maison"})") << true;
    }
    void wrongTypes() {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        QFETCH(bool, reads);
        QCOMPARE(readsOrderRecord(record, json), reads);
    }

    // The first vehicle carries a nested copy of its company, read as a separate Company with an
    // empty vehicle list. The second vehicle has no company key, so it has no company.
    void companyWithVehicles() {
        const JsonSnippet snippet(R"({"id":3,"name":"Dem Dikk","vehicules":[
            {"id":1,"registration_no":"DK-1","is_active":1,"company":{"id":3,"name":"Dem Dikk"}},
            {"id":2,"registration_no":"DK-2","is_active":0}]})");
        const Company company = Company::fromJson(snippet.root());
        QCOMPARE(company.vehicules.size(), 2);
        QCOMPARE(company.vehicules[0].company->name, u"Dem Dikk"_qs);
        QVERIFY(company.vehicules[0].company->vehicules.isEmpty());
        QCOMPARE(company.vehicules[1].registrationNo, u"DK-2"_qs);
        QVERIFY(!company.vehicules[1].company);
    }

    // active() is true only when is_active equals 1. The values 0 and 2 and a missing key all give
    // false.
    void vehiculeActive_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("active");
        QTest::newRow("1") << QByteArray(R"({"is_active":1})") << true;
        QTest::newRow("0") << QByteArray(R"({"is_active":0})") << false;
        QTest::newRow("2") << QByteArray(R"({"is_active":2})") << false;
        QTest::newRow("absent") << QByteArray(R"({})") << false;
    }
    void vehiculeActive() {
        QFETCH(QByteArray, json);
        QFETCH(bool, active);
        const JsonSnippet snippet(json);
        QCOMPARE(Vehicule::fromJson(snippet.root()).active(), active);
    }

    // toJson writes five keys in a fixed order, and the id, category name and seats set on the
    // item never appear. Quantity and unit price are parsed from text to reals. "2" gives 2.0, " 3
    // " is trimmed to 3.0, and "2500.50" gives 2500.5. "abc", "1,5" (a comma is not read as a
    // decimal point) and "null" all give 0.0. Without a menu, menu_id is null, and an unset
    // comment is written as empty text.
    void orderItemToJson_data() {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("unitPrice");
        QTest::addColumn<bool>("withMenu");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("whole numbers as reals")
            << "2"
            << "1500" << true
            << QByteArray(
                   R"({"menu_id":7,"quantity":2.0,"unit_price":1500.0,"seat_numbers":"","comment":""})");
        QTest::newRow("blanks and decimals")
            << " 3 "
            << "2500.50" << true
            << QByteArray(
                   R"({"menu_id":7,"quantity":3.0,"unit_price":2500.5,"seat_numbers":"","comment":""})");
        QTest::newRow("unreadable quantity")
            << "abc"
            << "1500" << true
            << QByteArray(
                   R"({"menu_id":7,"quantity":0.0,"unit_price":1500.0,"seat_numbers":"","comment":""})");
        QTest::newRow("comma, no price, no menu")
            << "1,5"
            << "null" << false
            << QByteArray(
                   R"({"menu_id":null,"quantity":0.0,"unit_price":0.0,"seat_numbers":"","comment":""})");
    }
    void orderItemToJson() {
        QFETCH(QString, quantity);
        QFETCH(QString, unitPrice);
        QFETCH(bool, withMenu);
        QFETCH(QByteArray, expected);
        OrderItem item;
        item.id = 99;
        item.quantity = quantity;
        item.unitPrice = unitPrice;
        item.categoryName = QStringLiteral("Plats locaux");
        item.orderItemSeats.append(OrderItemSeat{1, u"12"_qs, std::nullopt});
        // Only the menu's id is written, so a Menu holding just id 7 is enough.
        if (withMenu) item.menu = Menu{.id = 7};
        QCOMPARE(QByteArray::fromStdString(item.toJson().dump()), expected);
    }

    // Seat numbers and a comment with accented letters are written back as the same text. An unset
    // unit price still gives 0.0.
    void orderItemToJsonKeepsTexts() {
        OrderItem item;
        item.quantity = QStringLiteral("2");
        item.seatNumbers = QStringLiteral("12, 13");
        item.comment = QStringLiteral("Sans piment, sauce à part");
        QCOMPARE(QByteArray::fromStdString(item.toJson().dump()),
                 QByteArray(R"({"menu_id":null,"quantity":2.0,"unit_price":0.0,"seat_numbers":"12, 13",)"
                            R"("comment":"Sans piment, sauce à part"})"));
    }

    // Equal nested objects of one answer become one record; different ones never do. The same when
    // each order is parsed on its own and the first order's parse is gone before the second's.
    void equalObjectsAreShared_data() {
        QTest::addColumn<bool>("elementByElement");
        QTest::newRow("whole parse") << false;
        QTest::newRow("element by element") << true;
    }
    void equalObjectsAreShared() {
        QFETCH(bool, elementByElement);
        const QByteArray list = R"([
            {"id":1,"statut":"waiting","order_items":[{"menu":{"id":7,"name":"Yassa","price":"2000"}}]},
            {"id":2,"statut":"waiting","order_items":[{"menu":{"id":7,"name":"Yassa","price":"2000"}},
                                                      {"menu":{"id":7,"name":"Yassa","price":"2500"}},
                                                      {"menu":{"id":7,"price":"2000","name":"Yassa"}}]}])";
        const JsonSnippet snippet(list);
        const QByteArray answer = R"({"orders":)" + list + "}";
        // The "whole parse" row reads from the snippet's root. The other row wraps the list under
        // an "orders" key and gives json::readListIn a padded string that lives only for that
        // call.
        const QList<Order> orders =
            elementByElement
                ? json::readListIn<Order>(simdjson::padded_string(answer.toStdString()), "orders")
                : json::readList<Order>(snippet.root());
        const auto& first = orders[0].orderItems->at(0).menu;
        const auto& items = *orders[1].orderItems;
        // The two menus have the same address: the second order's first menu is the very record
        // the first order got, since its JSON matches key for key.
        QCOMPARE(&*items[0].menu, &*first);
        QCOMPARE(items[1].menu->price, u"2500"_qs);
        // A price of "2500" makes the object different, so it gets its own record.
        QVERIFY(&*items[1].menu != &*first);
        // This menu has the same fields in another key order. Only its price is checked here, not
        // whether its record is shared.
        QCOMPARE(items[2].menu->price, u"2000"_qs);
        // Equal texts are shared too: both "waiting" statuts use one QString buffer.
        QVERIFY(orders[0].statut->isSharedWith(*orders[1].statut));
    }

    // Two menus with one id that differ anywhere (type, length, nesting, a byte deep in a long text)
    // stay two records: sharing them would show one order's menu in another.
    void differentObjectsAreNotShared_data() {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::newRow("text or number") << QByteArray(R"("extra":"2")") << QByteArray(R"("extra":2)");
        QTest::newRow("integer or decimal") << QByteArray(R"("extra":2)") << QByteArray(R"("extra":2.0)");
        QTest::newRow("true or one") << QByteArray(R"("extra":true)") << QByteArray(R"("extra":1)");
        QTest::newRow("true or false") << QByteArray(R"("extra":true)") << QByteArray(R"("extra":false)");
        QTest::newRow("other integer") << QByteArray(R"("extra":2)") << QByteArray(R"("extra":3)");
        QTest::newRow("other decimal") << QByteArray(R"("extra":2.5)") << QByteArray(R"("extra":2.25)");
        QTest::newRow("null or absent")
            << QByteArray(R"("name":"Yassa","extra":null)") << QByteArray(R"("name":"Yassa")");
        // A quote inside a key or a text, where the boundary between them could slide.
        QTest::newRow("key and text boundary")
            << QByteArray("\"a\":\"\\\"b\"") << QByteArray("\"a\\\"\":\"b\"");
        // [1,2] and [[1],2] hold the same numbers with different nesting.
        QTest::newRow("nesting") << QByteArray(R"("n":[1,2])") << QByteArray(R"("n":[[1],2])");
        QTest::newRow("short text") << QByteArray(R"("name":"Yassa P")") << QByteArray(R"("name":"Yassa Q")");
        // The two names differ only in their last letter, far from the start of the text.
        QTest::newRow("long text, far byte")
            << QByteArray(R"("name":"Riz au poisson et légumes, sauce à part, piment doux")")
            << QByteArray(R"("name":"Riz au poisson et légumes, sauce à part, piment dour")");
    }
    void differentObjectsAreNotShared() {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        // Builds two orders. The first order's menu has the fields in first. The second order has
        // a menu with second, then one with first again, so each row checks both a miss and a hit.
        const QByteArray list = R"([{"id":1,"order_items":[{"menu":{"id":7,)" + first +
                                R"(}}]},{"id":2,"order_items":[{"menu":{"id":7,)" + second +
                                R"(}},{"menu":{"id":7,)" + first + "}}]}]";
        const JsonSnippet snippet(list);
        const QList<Order> orders = json::readList<Order>(snippet.root());
        const auto& menu = orders[0].orderItems->at(0).menu;
        const auto& items = *orders[1].orderItems;
        // The differing menu must get its own record.
        QVERIFY(&*items[0].menu != &*menu);
        // The menu equal to the first order's menu must still be shared, so the test cannot pass
        // by never sharing anything.
        QCOMPARE(&*items[1].menu, &*menu);
    }
};

MESTIVA_TEST_APPLESS_MAIN(TestOrderRecords)
#include "tst_order_records.moc"
