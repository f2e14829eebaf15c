/*
 * Checks the order requests byte for byte and their outcomes against a fake backend.
 * getOrdersOutcome covers the order list under each status. statusChangesSendExactly, busOrderBody
 * and personalOrderBody compare the POST sent through checkJsonRequest. orderAnswerOutcome runs
 * the three order-returning calls through the same answers. The last test checks that a line JSON
 * cannot hold stops the request before anything is sent. line builds one OrderItem, and fixture
 * reads sample answers from the test data directory.
 */
#include "models/error_texts.h"
#include "services/order_service.h"
#include "support/printers.h"
#include "support/test_backend.h"
#include "support/wait_for.h"
#include "test_registry.h"

#include <QFile>
#include <QtTest/QTest>

namespace tst_order_requests {

// The order list, the status changes and the two order creations.
class TestOrderRequests : public QObject {
    Q_OBJECT

private slots:
    void getOrdersOutcome_data();
    void getOrdersOutcome();
    void statusChangesSendExactly_data();
    void statusChangesSendExactly();
    void orderAnswerOutcome_data();
    void orderAnswerOutcome();
    void busOrderBody();
    void personalOrderBody_data();
    void personalOrderBody();
    void lineThatJsonCannotHoldIsNotSent();
};

namespace {

const QByteArray kJsonType = "application/json; charset=utf-8";
// Compared as a list, so the order of these header names matters.
const QList<QByteArray> kJsonHeaders{"Authorization", "Accept", "Content-Type"};
const QByteArray kOrder =
    R"({"id":412,"order_ref":"CMD-412","type":"bus","statut":"cancelled","order_items":[]})";

QByteArray fixture(const char* name) {
    QFile file(QStringLiteral(MESTIVA_TEST_DATA_DIR "/%1").arg(QLatin1String(name)));
    // A missing fixture aborts the whole run.
    if (!file.open(QIODevice::ReadOnly)) qFatal("missing fixture %s", name);
    return file.readAll();
}

// The menu's price and the line's unit price are both set from price. categoryName is always the
// same text.
OrderItem line(qint64 menuId, const QString& price, const QString& quantity, std::optional<QString> seats,
               const QString& comment) {
    Menu menu;
    menu.id = menuId;
    menu.price = price;
    OrderItem item;
    item.menu = menu;
    item.quantity = quantity;
    item.unitPrice = price;
    item.seatNumbers = std::move(seats);
    item.comment = comment;
    item.categoryName = u"Plats"_qs;
    return item;
}

// An empty text stands for no error expected.
std::optional<QString> expected(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// Callers must have stored the token "3|tok".
void checkJsonRequest(const RecordedRequest& request, const QByteArray& path, const QByteArray& body) {
    QCOMPARE(request.method, "POST");
    QCOMPARE(request.path, path);
    QCOMPARE(request.ownHeaderNames(), kJsonHeaders);
    QCOMPARE(request.header("Authorization"), "Bearer 3|tok");
    QCOMPARE(request.header("Accept"), "application/json");
    QCOMPARE(request.header("Content-Type"), kJsonType);
    QCOMPARE(request.body, body);
}

}  // namespace

void TestOrderRequests::getOrdersOutcome_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QList<qint64>>("ids");

    const QString generic = errors::kGeneric;
    const QString connection = errors::kConnection;
    // The fixtures hold orders 413 and 412, and the list must keep the answer's order.
    QTest::newRow("200, answer order kept")
        << 200 << "{\"orders\":[" + fixture("order_personal.json") + "," + fixture("order_bus.json") + "]}"
        << QString() << QList<qint64>{413, 412};
    QTest::newRow("200 empty") << 200 << QByteArray(R"({"orders":[]})") << QString() << QList<qint64>{};
    QTest::newRow("200 without orders")
        << 200 << QByteArray(R"({"data":[]})") << connection << QList<qint64>{};
    QTest::newRow("200 orders null") << 200 << QByteArray(R"({"orders":null})") << connection
                                     << QList<qint64>{};
    // One element with a string id refuses the whole list.
    QTest::newRow("200 one order refused")
        << 200 << "{\"orders\":[" + kOrder + R"(,{"id":"413"}]})" << connection << QList<qint64>{};
    QTest::newRow("201") << 201 << QByteArray(R"({"orders":[]})") << generic << QList<qint64>{};
    QTest::newRow("204") << 204 << QByteArray() << generic << QList<qint64>{};
    QTest::newRow("400") << 400 << QByteArray("{}") << generic << QList<qint64>{};
    QTest::newRow("401") << 401 << QByteArray(R"({"message":"Unauthenticated."})")
                         << QString(errors::kUnauthorized) << QList<qint64>{};
    QTest::newRow("403") << 403 << QByteArray("{}") << generic << QList<qint64>{};
    QTest::newRow("404") << 404 << QByteArray("{}") << generic << QList<qint64>{};
    // getOrders takes no text from a 422 body, so it gets the generic text.
    QTest::newRow("422") << 422 << QByteArray(R"({"errors":{"id":["x"]}})") << generic << QList<qint64>{};
    QTest::newRow("500") << 500 << QByteArray("{}") << generic << QList<qint64>{};
}

void TestOrderRequests::getOrdersOutcome() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    QFETCH(QList<qint64>, ids);
    TestBackend backend;
    backend.setToken(u"3|tok"_qs);
    backend.setRestaurantId(7);
    backend.server().answer(status, body);

    const auto response = waitFor(order_service::getOrders());

    const RecordedRequest request = backend.server().lastRequest();
    QCOMPARE(request.method, "GET");
    QCOMPARE(request.path, "/api/orders/7");
    QCOMPARE(request.ownHeaderNames(), (QList<QByteArray>{"Accept", "Authorization"}));
    QCOMPARE(request.header("Authorization"), "Bearer 3|tok");
    QCOMPARE(response.error, expected(error));
    QCOMPARE(response.data.has_value(), error.isEmpty());
    if (response.data) {
        QList<qint64> got;
        for (const Order& order : *response.data) got.append(order.id.value_or(-1));
        QCOMPARE(got, ids);
    }
}

void TestOrderRequests::statusChangesSendExactly_data() {
    QTest::addColumn<bool>("withReturn");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("body");
    // The order id appears only in the path. Returning seats also sends the delivered status.
    QTest::newRow("status") << false << QByteArray("/api/orders/412/update-statut")
                            << QByteArray(R"({"statut":"cancelled"})");
    QTest::newRow("returned seats") << true << QByteArray("/api/orders/412/return-seats")
                                    << QByteArray(R"({"statut":"delivered","returned_seats":["12","14"]})");
}

void TestOrderRequests::statusChangesSendExactly() {
    QFETCH(bool, withReturn);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, body);
    TestBackend backend;
    backend.setToken(u"3|tok"_qs);
    // No restaurant id is stored; the expected bodies hold none.
    backend.server().answer(200, "{\"order\":" + kOrder + "}");

    const auto response = withReturn
                              ? waitFor(order_service::changeOrderStatutWithReturn(412, {u"12"_qs, u"14"_qs}))
                              : waitFor(order_service::changeOrderStatut(412, u"cancelled"_qs));

    checkJsonRequest(backend.server().lastRequest(), path, body);
    QCOMPARE(response.error, std::nullopt);
}

void TestOrderRequests::orderAnswerOutcome_data() {
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("message");

    const QString generic = errors::kGeneric;
    const QString connection = errors::kConnection;
    // The same six answers are run through each of the three calls.
    for (const QString& call : {u"status"_qs, u"bus"_qs, u"personal"_qs}) {
        const QByteArray name = call.toLatin1();
        QTest::addRow("%s 200", name.data())
            << call << 200 << "{\"message\":\"Enregistrée\",\"order\":" + kOrder + "}" << QString()
            << u"Enregistrée"_qs;
        // An absent message leaves the message empty but the request succeeds. A null message does
        // the same, while a number fails.
        QTest::addRow("%s 200 message absent", name.data())
            << call << 200 << "{\"order\":" + kOrder + "}" << QString() << QString();
        QTest::addRow("%s 200 without order", name.data())
            << call << 200 << QByteArray(R"({"message":"ok"})") << connection << QString();
        QTest::addRow("%s 201", name.data())
            << call << 201 << "{\"order\":" + kOrder + "}" << generic << QString();
        QTest::addRow("%s 400", name.data()) << call << 400 << QByteArray("{}") << generic << QString();
        QTest::addRow("%s 401", name.data())
            << call << 401 << QByteArray("{}") << QString(errors::kUnauthorized) << QString();
    }
    QTest::newRow("status 200 message null")
        << u"status"_qs << 200 << "{\"message\":null,\"order\":" + kOrder + "}" << QString() << QString();
    QTest::newRow("status 200 message not text")
        << u"status"_qs << 200 << "{\"message\":2,\"order\":" + kOrder + "}" << connection << QString();
    QTest::newRow("status 200 order null")
        << u"status"_qs << 200 << QByteArray(R"({"order":null})") << connection << QString();
    QTest::newRow("status 200 order a list")
        << u"status"_qs << 200 << QByteArray(R"({"order":[]})") << connection << QString();
    QTest::newRow("status 200 order refused")
        << u"status"_qs << 200 << QByteArray(R"({"order":{"id":"x"}})") << connection << QString();
    QTest::newRow("status 404") << u"status"_qs << 404 << QByteArray("{}") << generic << QString();
    QTest::newRow("status 422") << u"status"_qs << 422 << QByteArray(R"({"errors":{"statut":["x"]}})")
                                << generic << QString();
    QTest::newRow("status 500") << u"status"_qs << 500 << QByteArray("{}") << generic << QString();
}

void TestOrderRequests::orderAnswerOutcome() {
    QFETCH(QString, call);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    QFETCH(QString, message);
    TestBackend backend;
    backend.server().answer(status, body);

    // One line, shared by both creation calls.
    const QList<OrderItem> items{line(3, u"2500"_qs, u"1"_qs, std::nullopt, QString())};
    ApiResponse<Order> response;
    if (call == u"status") {
        response = waitFor(order_service::changeOrderStatut(412, u"cancelled"_qs));
    } else if (call == u"bus") {
        response = waitFor(order_service::creatBusOrder({}, items, 1, 2, u"Moussa"_qs, 2500));
    } else {
        response = waitFor(
            order_service::creatIndividualOrder(u"Médina"_qs, 0, {}, items, u"Awa"_qs, u"77"_qs, 2500));
    }

    QCOMPARE(response.error, expected(error));
    if (error.isEmpty()) {
        QCOMPARE(response.message, expected(message));
        QVERIFY(response.data);
        QCOMPARE(response.data->orderRef, std::optional<QString>(u"CMD-412"_qs));
    }
}

void TestOrderRequests::busOrderBody() {
    TestBackend backend;
    backend.setToken(u"3|tok"_qs);
    backend.setRestaurantId(7);
    backend.server().answer(200, "{\"order\":" + kOrder + "}");
    const QList<OrderItem> items{line(3, u"2500"_qs, u"2"_qs, u"06, 07"_qs, QString()),
                                 line(4, u"3000"_qs, u"1"_qs, u"12"_qs, u"sans piment"_qs)};

    const auto response =
        waitFor(order_service::creatBusOrder(QString(), items, 12, 5, u"Moussa Diop"_qs, 8000.0));

    // restaurant_id, total_amount, vehicule_id and route_id are sent as text, e.g. 12 as "12" and
    // 8000.0 as "8000.0". In items, quantities and prices become numbers, so "2" is sent as 2.0.
    // The empty first argument and the empty comment are sent as empty strings.
    const QByteArray body =
        R"({"restaurant_id":"7","type":"bus","statut":"waiting","seat_numbers":"","note":"",)"
        R"("total_amount":"8000.0","items":[)"
        R"({"menu_id":3,"quantity":2.0,"unit_price":2500.0,"seat_numbers":"06, 07","comment":""},)"
        R"({"menu_id":4,"quantity":1.0,"unit_price":3000.0,"seat_numbers":"12",)"
        R"("comment":"sans piment"}],)"
        R"("vehicule_id":"12","route_id":"5","collector_name":"Moussa Diop"})";
    checkJsonRequest(backend.server().lastRequest(), "/api/orders", body);
    QCOMPARE(response.error, std::nullopt);
}

void TestOrderRequests::personalOrderBody_data() {
    QTest::addColumn<qint64>("restaurantId");
    QTest::addColumn<qint64>("addressId");
    QTest::addColumn<QByteArray>("body");
    const QByteArray items =
        R"("items":[{"menu_id":3,"quantity":1.0,"unit_price":2500.0,"seat_numbers":"","comment":""}],)";
    // An address id of 0 is sent as null; 15 is sent as "15". With no restaurant stored, "0" is
    // sent.
    QTest::newRow("typed place")
        << qint64(7) << qint64(0)
        << R"({"restaurant_id":"7","type":"personal","delivery_type":"delivery",)"
           R"("statut":"waiting","delivery_address":"Rue 10, Médina","address_id":null,)"
           R"("seat_numbers":"","note":"Sonner deux fois","total_amount":"2750.5",)" +
               items + R"("customer_name":"Fatou","customer_phone":"+221 77 000 00 00"})";
    QTest::newRow("picked address, no restaurant stored")
        << qint64(0) << qint64(15)
        << R"({"restaurant_id":"0","type":"personal","delivery_type":"delivery",)"
           R"("statut":"waiting","delivery_address":"Rue 10, Médina","address_id":"15",)"
           R"("seat_numbers":"","note":"Sonner deux fois","total_amount":"2750.5",)" +
               items + R"("customer_name":"Fatou","customer_phone":"+221 77 000 00 00"})";
}

void TestOrderRequests::personalOrderBody() {
    QFETCH(qint64, restaurantId);
    QFETCH(qint64, addressId);
    QFETCH(QByteArray, body);
    TestBackend backend;
    backend.setToken(u"3|tok"_qs);
    // 0 leaves the restaurant id unset.
    if (restaurantId != 0) backend.setRestaurantId(restaurantId);
    backend.server().answer(200, "{\"order\":" + kOrder + "}");

    (void)waitFor(order_service::creatIndividualOrder(u"Rue 10, Médina"_qs, addressId, u"Sonner deux fois"_qs,
                                                      {line(3, u"2500"_qs, u"1"_qs, std::nullopt, QString())},
                                                      u"Fatou"_qs, u"+221 77 000 00 00"_qs, 2750.5));

    // The outcome is ignored; only the body sent is checked.
    checkJsonRequest(backend.server().lastRequest(), "/api/orders", body);
}

void TestOrderRequests::lineThatJsonCannotHoldIsNotSent() {
    TestBackend backend;
    // A quantity of "NaN" has no JSON number form.
    const auto response = waitFor(order_service::creatBusOrder(
        QString(), {line(3, u"2500"_qs, u"NaN"_qs, u"06"_qs, QString())}, 12, 5, u"Moussa"_qs, 2500));

    // The refusal reads as the connection text, and the empty request log shows nothing reached
    // the server.
    QCOMPARE(response.error, errors::kConnection);
    QVERIFY(backend.server().requests().isEmpty());
}

MESTIVA_TEST_GUILESS_MAIN(TestOrderRequests)
}  // namespace tst_order_requests
#include "tst_order_requests.moc"
