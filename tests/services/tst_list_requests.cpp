/*
 * Checks that each of the seven list requests sends one bare GET to its restaurant path, and reads
 * its array key into ids in answer order. It also checks that a list answer's body is released
 * only when nothing else holds it. callList maps a row's name to the service call, and outcomeOf
 * reduces the response to its error plus ids. listRequest_data crosses every list with nine
 * answers. listRequest scripts the backend, makes the call, then inspects the recorded request and
 * the outcome. The second test builds an AnswerBody directly and reads it with listAt.
 */
#include "models/error_texts.h"
#include "models/order.h"
#include "services/answer_body.h"
#include "services/menu/menu_service.h"
#include "services/product/product_category_service.h"
#include "services/product/product_service.h"
#include "services/transaction/transaction_service.h"
#include "services/utilities/address_service.h"
#include "services/utilities/company_service.h"
#include "services/utilities/route_service.h"
#include "support/printers.h"
#include "support/test_backend.h"
#include "support/wait_for.h"
#include "test_registry.h"

#include <QtTest/QTest>

// The restaurant's reference and stock lists: one GET each, read under its own key.
class TestListRequests : public QObject {
    Q_OBJECT

private slots:
    void listRequest_data();
    void listRequest();
    void bodyGivenBackOnlyWhenHeldAlone_data();
    void bodyGivenBackOnlyWhenHeldAlone();
};

namespace {

struct ListOutcome {
    // An empty optional when the response has no data; otherwise the records' ids in answer order.
    std::optional<QString> error;
    std::optional<QList<qint64>> ids;
};

template <typename Record>
ListOutcome outcomeOf(const ApiResponse<QList<Record>>& response) {
    ListOutcome outcome{response.error, std::nullopt};
    if (response.data) {
        outcome.ids.emplace();
        // A record without an id shows as -1.
        for (const Record& record : *response.data) outcome.ids->append(record.id.value_or(-1));
    }
    return outcome;
}

// Any name not matched falls through to the transactions list.
ListOutcome callList(const QString& name) {
    if (name == u"menus") return outcomeOf(waitFor(menu_service::getMenuCategories()));
    if (name == u"routes") return outcomeOf(waitFor(route_service::getRoutes()));
    if (name == u"addresses") return outcomeOf(waitFor(address_service::getAddresses()));
    if (name == u"companies") return outcomeOf(waitFor(company_service::getCompanies()));
    if (name == u"products") return outcomeOf(waitFor(product_service::getProducts()));
    if (name == u"categories") return outcomeOf(waitFor(product_category_service::getCategories()));
    return outcomeOf(waitFor(transaction_service::getTransactions()));
}

}  // namespace

void TestListRequests::listRequest_data() {
    QTest::addColumn<QString>("call");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QList<qint64>>("ids");

    // Every path ends in 7, the restaurant id that listRequest stores.
    const struct {
        const char* call;
        const char* path;
        const char* key;
    } lists[] = {
        {"menus", "/api/menus/categories/7", "menu_categories"},
        {"routes", "/api/routes/7", "routes"},
        {"addresses", "/api/addresses/7", "addresses"},
        {"companies", "/api/companies/7", "companies"},
        {"products", "/api/products/7", "products"},
        {"categories", "/api/products/categories/7", "categories"},
        {"transactions", "/api/transactions/7", "transactions"},
    };
    const QString none;
    for (const auto& list : lists) {
        const QString call = QString::fromLatin1(list.call);
        const QByteArray key = list.key;
        QTest::addRow("%s 200", list.call)
            << call << QByteArray(list.path) << 200 << "{\"" + key + "\":[{\"id\":2},{\"id\":1}]}" << none
            << QList<qint64>{2, 1};
        QTest::addRow("%s 200 empty", list.call)
            << call << QByteArray(list.path) << 200 << "{\"" + key + "\":[]}" << none << QList<qint64>{};
        // A 200 without the list's key, or with an object in place of the array, expects the
        // connection text. 201 and 204 expect the generic text.
        QTest::addRow("%s 200 key missing", list.call)
            << call << QByteArray(list.path) << 200 << QByteArray(R"({"data":[]})")
            << QString(errors::kConnection) << QList<qint64>{};
        QTest::addRow("%s 200 object for list", list.call)
            << call << QByteArray(list.path) << 200 << "{\"" + key + "\":{\"id\":2}}"
            << QString(errors::kConnection) << QList<qint64>{};
        QTest::addRow("%s 201", list.call) << call << QByteArray(list.path) << 201 << "{\"" + key + "\":[]}"
                                           << QString(errors::kGeneric) << QList<qint64>{};
        QTest::addRow("%s 204", list.call) << call << QByteArray(list.path) << 204 << QByteArray()
                                           << QString(errors::kGeneric) << QList<qint64>{};
        QTest::addRow("%s 400", list.call) << call << QByteArray(list.path) << 400 << QByteArray("{}")
                                           << QString(errors::kGeneric) << QList<qint64>{};
        QTest::addRow("%s 401", list.call)
            << call << QByteArray(list.path) << 401 << QByteArray(R"({"message":"Unauthenticated."})")
            << QString(errors::kUnauthorized) << QList<qint64>{};
        QTest::addRow("%s 500", list.call) << call << QByteArray(list.path) << 500 << QByteArray("{}")
                                           << QString(errors::kGeneric) << QList<qint64>{};
    }
}

void TestListRequests::listRequest() {
    QFETCH(QString, call);
    QFETCH(QByteArray, path);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    QFETCH(QList<qint64>, ids);
    TestBackend backend;
    backend.setToken(u"5|tok"_qs);
    backend.setRestaurantId(7);
    backend.server().answer(status, body);

    const ListOutcome outcome = callList(call);

    const RecordedRequest request = backend.server().lastRequest();
    QCOMPARE(request.method, "GET");
    QCOMPARE(request.path, path);
    // The client adds exactly these two headers of its own, in this order.
    QCOMPARE(request.ownHeaderNames(), (QList<QByteArray>{"Accept", "Authorization"}));
    QCOMPARE(request.header("Authorization"), "Bearer 5|tok");
    QVERIFY(request.body.isEmpty());
    QCOMPARE(outcome.error, error.isEmpty() ? std::nullopt : std::optional<QString>(error));
    // ids are present exactly when no error is expected.
    QCOMPARE(outcome.ids.has_value(), error.isEmpty());
    if (outcome.ids) QCOMPARE(*outcome.ids, ids);
}

// A list answer's pages go back to the system as it is read only when the answer holds its body
// alone; a body someone else still holds is left whole. Either way the body is read once.
void TestListRequests::bodyGivenBackOnlyWhenHeldAlone_data() {
    QTest::addColumn<bool>("heldElsewhere");
    QTest::newRow("held by the answer alone") << false;
    QTest::newRow("held elsewhere too") << true;
}

void TestListRequests::bodyGivenBackOnlyWhenHeldAlone() {
    QFETCH(bool, heldElsewhere);
    QByteArray text = R"({"orders":[)";
    // Ids 0 to 1999, so the last order read must carry 1999.
    for (int i = 0; i < 2000; ++i) text += (i ? ",{\"id\":" : "{\"id\":") + QByteArray::number(i) + '}';
    text += "]}";
    HttpAnswer answer{200, "application/json", {}};
    // Reserving the padding gives this body the same spare capacity as a received one.
    answer.body.reserve(text.size() + HttpAnswer::kBodyPadding);  // as a received body is
    answer.body.append(text);
    // The copy shares the body's data, so the body is no longer held by the answer alone.
    const QByteArray elsewhere = heldElsewhere ? answer.body : QByteArray();
    // The answer is moved in, so AnswerBody owns its body.
    api::AnswerBody body(std::move(answer));
    const QList<Order> orders = api::listAt<Order>(body, "orders");
    QCOMPARE(orders.size(), 2000);
    QCOMPARE(orders.last().id, 1999);
    // The sharing copy still equals the text, so reading did not alter data held by someone else.
    if (heldElsewhere) QCOMPARE(elsewhere, text);
    // After listAt, reading the body again throws either as text or as an object, since it is read
    // once.
    QVERIFY_THROWS_EXCEPTION(json::ReadError, (void)body.utf8());
    QVERIFY_THROWS_EXCEPTION(json::ReadError, (void)body.object());
}

MESTIVA_TEST_GUILESS_MAIN(TestListRequests)
#include "tst_list_requests.moc"
