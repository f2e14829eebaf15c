/*
 * Runs every service request against a fake backend that is scripted to fail in each listed way,
 * then checks the error text or record count that the request ends with. Each request is a
 * RequestCase whose call wraps the service task in outcomeOf, which reduces any ApiResponse to an
 * Outcome. The data function crosses requests() with kFaults and kStatuses, taking each expected
 * text from expectedFor or from the kind of fault. The test function scripts the TestBackend's
 * server for the row, awaits the call through waitFor and compares. initTestCase and
 * cleanupTestCase bracket the run, sending std::cout to a discarding buffer and then restoring it.
 */
#include "models/error_texts.h"
#include "services/auth_service.h"
#include "services/menu/menu_service.h"
#include "services/order_service.h"
#include "services/product/product_category_service.h"
#include "services/product/product_service.h"
#include "services/transaction/transaction_service.h"
#include "services/user/user_service.h"
#include "services/utilities/address_service.h"
#include "services/utilities/company_service.h"
#include "services/utilities/route_service.h"
#include "services/utilities/send_mail_service.h"
#include "support/printers.h"
#include "support/test_backend.h"
#include "support/wait_for.h"
#include "test_registry.h"

#include <QtTest/QTest>

#include <QCoro/QCoroTask>

#include <iostream>
#include <memory>
#include <streambuf>

namespace tst_fault_matrix {

// Every request function against every way an exchange with the backend can go wrong: each ends
// with the text its own mapping gives, never with a success for a failure, and without a crash, a
// hang or a leak.
class TestFaultMatrix : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyRequestEveryFault_data();
    void everyRequestEveryFault();
    void keyedWriteCutOffIsUnknown_data();
    void keyedWriteCutOffIsUnknown();
    void bodyBeyondLimitRefused_data();
    void bodyBeyondLimitRefused();
};

namespace {

using Mode = ScriptedAnswer::Mode;

// What an ApiResponse shows, whatever its payload type.
struct Outcome {
    // The response's error text; an empty optional when the request succeeded.
    std::optional<QString> error;
    bool hasData = false;
    // List size for a list payload, 1 for a single record, 0 when the response carries no data.
    qsizetype records = 0;
};

// Any payload that is not a QList counts as one record.
template <typename T>
qsizetype recordCount(const T&) {
    return 1;
}
// More specialised than the generic overload, so a QList payload picks it: a list of two orders
// counts 2.
template <typename T>
qsizetype recordCount(const QList<T>& list) {
    return list.size();
}

// Reduces every response type to one Outcome, so that all RequestCase entries share the single
// Call signature whatever their payload.
template <typename T>
QCoro::Task<Outcome> outcomeOf(QCoro::Task<ApiResponse<T>> task) {
    // The task is consumed by awaiting it, hence the move.
    const ApiResponse<T> response = co_await std::move(task);
    co_return Outcome{response.error, response.data.has_value(),
                      response.data ? recordCount(*response.data) : 0};
}

// Writes the outcome into a heap slot shared with the test, so the result survives the object that
// the continuation was tied to. The abandoned-body case destroys that object before the request
// ends.
QCoro::Task<> keepOutcome(QCoro::Task<Outcome> task, std::shared_ptr<std::optional<Outcome>> into) {
    *into = co_await std::move(task);
}

using Call = QCoro::Task<Outcome> (*)();

// Each text equals one field of kRefusal, so a backendTexts entry names which field a request is
// expected to read for a given status.
const QString kMessageText = u"Message du serveur"_qs;
const QString kErrorText = u"Erreur du serveur"_qs;
const QString kValidationText = u"Nom requis."_qs;
// Every text a request may take from a refusal, under its usual key.
const QByteArray kRefusal =
    R"({"message":"Message du serveur","error":"Erreur du serveur","errors":{"name":["Nom requis."]}})";

const QByteArray kUser = R"({"id":12,"name":"Awa Diop","username":"awa","role":"agent"})";
const QByteArray kOrder =
    R"({"id":412,"order_ref":"CMD-412","type":"bus","statut":"waiting","order_items":[]})";
const QByteArray kProduct =
    R"({"id":21,"name":"Riz","type":"product","stock":"0.00","unit_price":"1500.00"})";
const QByteArray kCategory = R"({"id":3,"name":"Boissons","description":"Jus"})";
const QByteArray kTransaction =
    R"({"id":30,"type":"purchase","total_amount":"2501.00","transaction_items":[]})";

// One request under test, with the bodies that script each fault. The defaults suit a read that
// returns a single record and takes no text from a refusal.
struct RequestCase {
    const char* name;
    Call call;
    QByteArray success;     // a 200 answer read as a success
    QByteArray wrongTypes;  // a 200 answer whose payload has a wrong JSON type
    // False for requests whose success holds only a message; a successful outcome must then show
    // no data.
    bool hasPayload = true;
    // Statuses whose error text the request takes from the answer.
    QList<std::pair<int, QString>> backendTexts = {};
    QByteArray refusal = kRefusal;  // the body of every status but 200
    // Lists: the key of the array and one element, "%ID%" standing for its id.
    QByteArray listKey = {};
    QByteArray element = {};
    // Also read as a list of 50 MB, plain and compressed.
    bool huge = false;
    // Changes something on the backend when carried out, so that sending it twice is not harmless.
    bool write = false;
};

// For key "routes", success is {"routes":[element with id 2,element with id 1]}, so a success
// expects 2 records in that order. wrongTypes gives the only element a string id. write stays
// false.
RequestCase listCase(const char* name, Call call, const QByteArray& key, const QByteArray& element,
                     bool huge = false) {
    // replace edits in place, so each id is substituted into a fresh copy and element keeps its
    // placeholder for hugeList.
    const QByteArray two =
        QByteArray(element).replace("%ID%", "2") + ',' + QByteArray(element).replace("%ID%", "1");
    return {.name = name,
            .call = call,
            .success = "{\"" + key + "\":[" + two + "]}",
            .wrongTypes = "{\"" + key + "\":[{\"id\":\"1\"}]}",
            .listKey = key,
            .element = element,
            .huge = huge};
}

// A write answered with a message and one record under key; wrongTypes gives that record a string
// id.
RequestCase recordCase(const char* name, Call call, const QByteArray& key, const QByteArray& record) {
    return {.name = name,
            .call = call,
            .success = "{\"message\":\"Fait.\",\"" + key + "\":" + record + "}",
            .wrongTypes = "{\"" + key + "\":{\"id\":\"1\"}}",
            .write = true};
}

// Answered with only a message, so there is no payload. texts lists the statuses whose text the
// request takes from the refusal body.
RequestCase accountCase(const char* name, Call call, QList<std::pair<int, QString>> texts, bool write) {
    return {.name = name,
            .call = call,
            .success = R"({"message":"Fait."})",
            .wrongTypes = R"({"message":1})",
            .hasPayload = false,
            .backendTexts = std::move(texts),
            .write = write};
}

// Built once on first use. The lambdas capture nothing, so each converts to the Call function
// pointer.
const QList<RequestCase>& requests() {
    static const QList<RequestCase> all{
        {.name = "login",
         .call = [] { return outcomeOf(auth_service::login(u"awa"_qs, u"secret"_qs)); },
         .success = "{\"user\":" + kUser + ",\"token\":\"1|abc\"}",
         .wrongTypes = "{\"user\":" + kUser + ",\"token\":5}",
         .backendTexts = {{401, kErrorText}, {403, kErrorText}, {422, kValidationText}}},
        accountCase(
            "logoutUser", [] { return outcomeOf(auth_service::logoutUser()); },
            {{401, kMessageText}, {422, kValidationText}}, false),
        {.name = "getUserDetails",
         .call = [] { return outcomeOf(user_service::getUserDetails()); },
         .success = "{\"user\":" + kUser + "}",
         .wrongTypes = R"({"user":[]})"},
        accountCase(
            "changePassword",
            [] { return outcomeOf(user_service::changePassword(u"a"_qs, u"b"_qs, u"b"_qs)); },
            {{401, kMessageText}, {403, kMessageText}, {422, kValidationText}}, true),
        accountCase(
            "sendMailRegistForgot",
            [] { return outcomeOf(send_mail_service::sendMailRegistForgot(u"Nom: Awa"_qs)); },
            {{401, kMessageText}, {422, kValidationText}}, true),
        listCase(
            "getOrders", [] { return outcomeOf(order_service::getOrders()); }, "orders",
            R"({"id":%ID%,"order_ref":"CMD-%ID%","type":"bus","statut":"waiting","order_items":[]})"),
        recordCase(
            "changeOrderStatut",
            [] { return outcomeOf(order_service::changeOrderStatut(412, u"cancelled"_qs)); }, "order",
            kOrder),
        recordCase(
            "changeOrderStatutWithReturn",
            [] { return outcomeOf(order_service::changeOrderStatutWithReturn(412, {u"12"_qs})); }, "order",
            kOrder),
        recordCase(
            "creatBusOrder",
            [] { return outcomeOf(order_service::creatBusOrder({}, {}, 2, 3, u"Awa"_qs, 0)); }, "order",
            kOrder),
        recordCase(
            "creatIndividualOrder",
            [] {
                return outcomeOf(
                    order_service::creatIndividualOrder(u"Akwa"_qs, 0, {}, {}, u"Awa"_qs, {}, 0));
            },
            "order", kOrder),
        listCase(
            "getMenuCategories", [] { return outcomeOf(menu_service::getMenuCategories()); },
            "menu_categories",
            R"({"id":%ID%,"name":"Plats du jour","description":"Cuisine locale","menus":[]})"),
        listCase(
            "getRoutes", [] { return outcomeOf(route_service::getRoutes()); }, "routes",
            R"({"id":%ID%,"name":"Ligne Douala – Yaoundé","departure_city":"Douala",)"
            R"("arrival_city":"Yaoundé"})"),
        listCase(
            "getAddresses", [] { return outcomeOf(address_service::getAddresses()); }, "addresses",
            R"({"id":%ID%,"address":"Rue 1.234, Bonapriso","label":"Bureau","latitude":"4.03",)"
            R"("longitude":"9.70"})"),
        listCase(
            "getCompanies", [] { return outcomeOf(company_service::getCompanies()); }, "companies",
            R"({"id":%ID%,"name":"Transports Généraux","contact":"+237 699 00 00 00",)"
            R"("logo_url":"/logos/%ID%.png","vehicules":[]})"),
        listCase(
            "getProducts", [] { return outcomeOf(product_service::getProducts()); }, "products",
            R"({"id":%ID%,"name":"Riz brisé","description":"Sac de 50 kg","type":"product",)"
            R"("unit":"kg","stock":42.5,"unit_price":"1500.00",)"
            R"("category":{"id":3,"name":"Céréales","description":null}})",
            true),
        recordCase(
            "creatProduct",
            [] { return outcomeOf(product_service::creatProduct(3, u"Riz"_qs, {}, u"product"_qs, 1500, 0)); },
            "product", kProduct),
        listCase(
            "getCategories", [] { return outcomeOf(product_category_service::getCategories()); },
            "categories", R"({"id":%ID%,"name":"Boissons","description":"Jus et sodas"})"),
        // The category creation alone takes texts from a 404 and from a 422, whose "errors" is a text.
        {.name = "addProductCategory",
         .call = [] { return outcomeOf(product_category_service::addProductCategory(u"Boissons"_qs, {})); },
         .success = "{\"message\":\"Fait.\",\"category\":" + kCategory + "}",
         .wrongTypes = R"({"category":[]})",
         .backendTexts = {{404, kErrorText}, {422, u"Nom pris."_qs}},
         .refusal = R"({"error":"Erreur du serveur","errors":"Nom pris."})",
         .write = true},
        listCase(
            "getTransactions", [] { return outcomeOf(transaction_service::getTransactions()); },
            "transactions",
            R"({"id":%ID%,"type":"purchase","total_amount":"15000.00","seat_number":null,)"
            R"("statut":null,"is_canceled":0,"customer":null,"order":null,"transaction_items":[],)"
            R"("created_at":"2024-05-01T10:00:00.000000Z"})",
            true),
        recordCase(
            "creatTransaction", [] { return outcomeOf(transaction_service::creatTransaction({}, 0, 0, 0)); },
            "transaction", kTransaction),
    };
    return all;
}

// Status has no entry in kFaults; its rows come from kStatuses. Abandoned is handled before the
// switch in the test function.
enum class Fault {
    Refused,
    ResetBeforeAnswer,
    ResetInBody,
    CutShort,
    CompressedCutShort,
    Abandoned,
    Unanswered,
    NotJson,
    WrongTypes,
    EmptyBody,
    Huge,
    Compressed,
    UnknownCharset,
    Status,
};

const std::pair<Fault, const char*> kFaults[] = {
    {Fault::Refused, "connection refused"},
    {Fault::ResetBeforeAnswer, "reset before the answer"},
    {Fault::ResetInBody, "reset in the body"},
    {Fault::CutShort, "body cut short"},
    {Fault::CompressedCutShort, "compressed body cut short"},
    {Fault::Abandoned, "endless body abandoned"},
    {Fault::Unanswered, "no answer in time"},
    {Fault::NotJson, "not JSON"},
    {Fault::WrongTypes, "wrong JSON types"},
    {Fault::EmptyBody, "empty body"},
    {Fault::Huge, "50 MB list"},
    {Fault::Compressed, "50 MB list compressed"},
    {Fault::UnknownCharset, "unknown charset"},
};

// Every request is answered once with each of these: 200 with its success body, the rest with its
// refusal body.
const int kStatuses[] = {200, 201, 204, 301, 400, 401, 403, 404, 407, 418, 422, 429, 500, 503};

// The text the request's mapping gives for `status`; empty for a success.
QString expectedFor(const RequestCase& request, int status) {
    // Only 200 is a success. 201 and 204 fall through to the generic text.
    if (status == 200) return {};
    for (const auto& [special, text] : request.backendTexts) {
        if (special == status) return text;
    }
    // With no special entry, 401 gives kUnauthorized and every other status gives kGeneric. For
    // example, login on 403 gives kErrorText from its list, while getOrders on 403 gives kGeneric.
    return status == 401 ? errors::kUnauthorized : errors::kGeneric;
}

// A list of valid records of at least 50 MB, as a busy restaurant's answer, and the same
// compressed. One at a time is kept: rows come request by request.
struct HugeList {
    QByteArray key;
    QByteArray body;
    QByteArray compressed;
    qsizetype records = 0;
};

// Cached by list key. A request with another key rebuilds it and replaces the previous list. Rows
// of one request are added together, so each list is built once per run.
const HugeList& hugeList(const RequestCase& request) {
    static HugeList list;
    if (list.key == request.listKey) return list;
    list = {request.listKey, "{\"" + request.listKey + "\":[", {}, 0};
    // Elements are appended until the body reaches 50,000,000 bytes. Ids count from 1, so records
    // ends equal to the element count that a success must report.
    constexpr qsizetype kSize = 50'000'000;
    // The slack covers the last element that crosses the limit, plus the closing brackets, so the
    // body is not reallocated.
    list.body.reserve(kSize + 1024);
    while (list.body.size() < kSize) {
        // A comma only between elements, never before the first.
        if (list.records > 0) list.body += ',';
        list.body += QByteArray(request.element).replace("%ID%", QByteArray::number(++list.records));
    }
    list.body += "]}";
    // The compressed form is built together with the plain one, from the same records.
    list.compressed = gzipped(list.body);
    return list;
}

// A 200 JSON answer whose body is already gzip and announced as such. mode chooses whether it is
// sent whole or cut.
ScriptedAnswer compressed(QByteArray gzipBody, Mode mode) {
    return {200, "application/json", std::move(gzipBody), mode, {{"Content-Encoding", "gzip"}}};
}

// The purchase request prints every answer: keep the 50 MB lists off the test's output.
class Discard : public std::streambuf {
protected:
    // Drops the character but reports success, so std::cout never enters a failed state.
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    // Claims every byte as written.
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

Discard g_discard;
// Holds std::cout's own buffer between initTestCase and cleanupTestCase.
std::streambuf* g_stdout = nullptr;

}  // namespace

void TestFaultMatrix::initTestCase() {
    // rdbuf returns the buffer it replaces, which cleanupTestCase puts back.
    g_stdout = std::cout.rdbuf(&g_discard);
}

void TestFaultMatrix::cleanupTestCase() {
    std::cout.rdbuf(g_stdout);
}

// A write that carries a submission id, cut off once it may have reached the backend, may have been
// carried out: its screen must not take it for a failure. Refused before sending, it was not.
void TestFaultMatrix::keyedWriteCutOffIsUnknown_data() {
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("submissionId");
    QTest::addColumn<QString>("expected");
    // A fixed submission id, passed to the order creation in the keyed rows.
    const QString key = u"0b5e7c2a-9d41-4f8e-a3c6-5f1d2e3b4a59"_qs;
    QTest::newRow("keyed, reset before the answer")
        << Fault::ResetBeforeAnswer << key << errors::kUnconfirmed;
    QTest::newRow("keyed, reset in the body") << Fault::ResetInBody << key << errors::kUnconfirmed;
    // The connection never opens, so nothing was sent and the plain connection text is expected.
    QTest::newRow("keyed, refused") << Fault::Refused << key << errors::kConnection;
    // Without an id, the same reset reads as a plain connection failure.
    QTest::newRow("without id, reset before the answer")
        << Fault::ResetBeforeAnswer << QString() << errors::kConnection;
}

void TestFaultMatrix::keyedWriteCutOffIsUnknown() {
    QFETCH(Fault, fault);
    QFETCH(QString, submissionId);
    QFETCH(QString, expected);
    TestBackend backend;
    backend.setToken(u"7|tok"_qs);
    backend.setRestaurantId(7);
    // Any fault other than Refused and ResetInBody is scripted as a reset before any answer.
    if (fault == Fault::Refused)
        backend.server().refuseConnections();
    else if (fault == Fault::ResetInBody)
        backend.server().setDefaultAnswer(ScriptedAnswer::resetInBody(200, "{\"order\":" + kOrder + "}"));
    else
        backend.server().setDefaultAnswer(ScriptedAnswer::reset());
    // Bounded at 30 seconds by waitFor.
    const Outcome outcome =
        waitFor(outcomeOf(order_service::creatBusOrder({}, {}, 2, 3, u"Awa"_qs, 0, submissionId)), 30'000);
    QCOMPARE(outcome.error, std::optional<QString>(expected));
}

// For each request: one row per fault, with status fixed at 200, then one row per status. The two
// 50 MB faults are skipped unless the case is marked huge.
void TestFaultMatrix::everyRequestEveryFault_data() {
    QTest::addColumn<int>("request");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("expected");  // empty: a success

    const QString connection = errors::kConnection;
    for (qsizetype i = 0; i < requests().size(); ++i) {
        const RequestCase& request = requests().at(i);
        for (const auto& [fault, name] : kFaults) {
            // Two lists stand for all: every list goes through the same reading, and each 50 MB
            // one takes seconds to build and read.
            const bool huge = fault == Fault::Huge || fault == Fault::Compressed;
            if (huge && !request.huge) continue;
            // The 50 MB lists and an unknown charset are expected to succeed. Every other
            // transport fault expects the connection text.
            const bool succeeds = huge || fault == Fault::UnknownCharset;
            QString expected = succeeds ? QString() : connection;
            // A timeout may come after a write was carried out, so writes expect kUnconfirmed and
            // reads expect kTimeout.
            if (fault == Fault::Unanswered)
                expected = request.write ? errors::kUnconfirmed : errors::kTimeout;
            // The row carries the index into requests(), which the test function looks up again.
            QTest::addRow("%s: %s", request.name, name) << int(i) << fault << 200 << expected;
        }
        for (const int status : kStatuses) {
            QTest::addRow("%s: status %d", request.name, status)
                << int(i) << Fault::Status << status << expectedFor(request, status);
        }
    }
}

void TestFaultMatrix::everyRequestEveryFault() {
    QFETCH(int, request);
    QFETCH(Fault, fault);
    QFETCH(int, status);
    QFETCH(QString, expected);
    const RequestCase& call = requests().at(request);
    // An empty expected text means success, so no error.
    const std::optional<QString> error = expected.isEmpty() ? std::nullopt : std::optional(expected);

    // No token or restaurant id is set here. The row's expected text is the connection text.
    if (fault == Fault::Abandoned) {
        // The user closes the screen while the body trickles in, then quits: the request ends as a
        // failure once the client goes, and nothing is left running or allocated.
        auto result = std::make_shared<std::optional<Outcome>>();
        {
            TestBackend backend;
            // An answer that never ends, trickling bytes after the start of an array.
            backend.server().setDefaultAnswer(ScriptedAnswer::endless(Mode::Trickle, 200, "{\"data\":["));
            auto screen = std::make_unique<QObject>();
            // The continuation is tied to screen. The result is stored by keepOutcome itself, not
            // by the callback, so it is filled even after screen is gone.
            QCoro::connect(keepOutcome(call.call(), result), screen.get(), [] {});
            // Waits until the body has started flowing, so the screen closes in the middle of it.
            QTRY_VERIFY(backend.server().streamedBytes() > 0);
            // Dropping screen cancels the callback. The closing brace then destroys the backend,
            // which must end the request.
            screen.reset();
        }
        // Polls the event loop until the coroutine has stored its outcome.
        QTRY_VERIFY(result->has_value());
        QCOMPARE((*result)->error, error);
        return;
    }

    TestBackend backend;
    backend.setToken(u"7|tok"_qs);
    backend.setRestaurantId(7);
    FakeServer& server = backend.server();
    // listCase successes hold two elements; every other success holds one record.
    qsizetype records = call.listKey.isEmpty() ? 1 : 2;
    switch (fault) {
        case Fault::Refused:
            server.refuseConnections();
            break;
        case Fault::Unanswered:
            // 100 ms limits let the hanging answer end quickly.
            backend.client().setTimeouts(std::chrono::milliseconds(100), std::chrono::milliseconds(100));
            server.setDefaultAnswer(ScriptedAnswer::hang());
            break;
        case Fault::ResetBeforeAnswer:
            server.setDefaultAnswer(ScriptedAnswer::reset());
            break;
        case Fault::ResetInBody:
            // The request's own success body, with the connection reset partway through it.
            server.setDefaultAnswer(ScriptedAnswer::resetInBody(200, call.success));
            break;
        case Fault::CutShort:
            server.setDefaultAnswer(ScriptedAnswer::cutBody(200, call.success));
            break;
        case Fault::CompressedCutShort:
            server.setDefaultAnswer(compressed(gzipped(call.success), Mode::CutBody));
            break;
        case Fault::NotJson:
            // An HTML page under a 200 status.
            server.setDefaultAnswer({200, "text/html", "<html><body>502 Bad Gateway</body></html>"});
            break;
        case Fault::WrongTypes:
            server.answer(200, call.wrongTypes);
            break;
        case Fault::EmptyBody:
            server.answer(200, {});
            break;
        case Fault::Huge:
            server.answer(200, hugeList(call).body);
            // A success must then report the huge list's element count.
            records = hugeList(call).records;
            break;
        case Fault::Compressed:
            server.setDefaultAnswer(compressed(hugeList(call).compressed, Mode::Answer));
            records = hugeList(call).records;
            break;
        case Fault::UnknownCharset:
            // A charset the client does not know, on an otherwise valid success body.
            server.setDefaultAnswer({200, "application/json; charset=x-mestiva", call.success});
            break;
        case Fault::Status:
            // 200 gets the success body; every other status gets the refusal body.
            server.answer(status, status == 200 ? call.success : call.refusal);
            break;
        // Already handled before the switch; listed so that every enumerator has a case.
        case Fault::Abandoned:
            break;
    }

    // Two minutes allow for reading the 50 MB lists.
    const Outcome outcome = waitFor(call.call(), 120'000);

    QCOMPARE(outcome.error, error);
    if (!error) {
        // On success, data must be present exactly for payload requests, with the expected number
        // of records.
        QCOMPARE(outcome.hasData, call.hasPayload);
        if (call.hasPayload) QCOMPARE(outcome.records, records);
    }
}

// Two ways for a product list body to exceed the client's size limit.
void TestFaultMatrix::bodyBeyondLimitRefused_data() {
    QTest::addColumn<ScriptedAnswer>("answer");
    const QByteArray start = R"({"products":[)";
    // Refused from its announced length, before any of it is received.
    ScriptedAnswer announced = ScriptedAnswer::endless(Mode::Trickle, 200, start);
    // 600 << 20 announces 629,145,600 bytes while the body itself only trickles.
    announced.headers = {{"Content-Length", QByteArray::number(qint64{600} << 20)}};
    QTest::newRow("announced") << announced;
    // Received until it passes the limit.
    QTest::newRow("endless") << ScriptedAnswer::endless(Mode::Flood, 200, start);
}

void TestFaultMatrix::bodyBeyondLimitRefused() {
    QFETCH(ScriptedAnswer, answer);
    TestBackend backend;
    // No token or restaurant id; the answer comes before any of them matters.
    backend.server().setDefaultAnswer(answer);

    const auto response = waitFor(product_service::getProducts(), 120'000);

    // Going past the limit ends as the connection text, whichever way it happens.
    QCOMPARE(response.error, errors::kConnection);
}

MESTIVA_TEST_GUILESS_MAIN(TestFaultMatrix)
}  // namespace tst_fault_matrix
#include "tst_fault_matrix.moc"
