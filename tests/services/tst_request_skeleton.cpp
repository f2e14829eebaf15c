/*
 * Drives the request layer through service calls against a scripted fake server and checks what
 * every request shares. That covers the headers sent and their order, session values placed in the
 * path, how answer bytes are decoded by charset, and how failures map to error texts. Each test
 * builds its own backend and scripts answers as a default, a queue, or a request held open until
 * answered by hand. It then waits on the coroutine task and compares the result with what the
 * server recorded. Time-out tests shorten the client's time-outs first, and the last two tests
 * build a client directly to check shutdown and which base URLs it accepts.
 */
#include "models/error_texts.h"
#include "services/api_request.h"
#include "services/auth_service.h"
#include "services/order_service.h"
#include "services/user/user_service.h"
#include "services/utilities/route_service.h"
#include "support/printers.h"
#include "support/test_backend.h"
#include "support/wait_for.h"
#include "test_registry.h"

#include <QtTest/QTest>

// What every request shares: headers, session values in the request, how an answer's bytes are
// read, and how a broken exchange ends.
class TestRequestSkeleton : public QObject {
    Q_OBJECT

private slots:
    void tokenHeaderSetInOrder();
    void emptyTokenStillSendsBearer();
    void missingRestaurantIdGivesZero();
    void brokenExchangeGivesConnectionText_data();
    void brokenExchangeGivesConnectionText();
    void bodyReadByCharset_data();
    void bodyReadByCharset();
    void largeAnswerThenSmallOne();
    void lateAnswerIsAwaited();
    void silentBackendTimesOut_data();
    void silentBackendTimesOut();
    void flowingAnswerOutlastsTimeout();
    void clientClosedWhileWaiting();
    void unsafeBaseUrlRefused_data();
    void unsafeBaseUrlRefused();
};

// With token and restaurant id set, the routes request must put the id in its path and send
// exactly Accept then Authorization as its own headers. The token's bar passes through unchanged
// and no cookie is added.
void TestRequestSkeleton::tokenHeaderSetInOrder() {
    TestBackend backend;
    backend.setToken(QStringLiteral("abc|123"));
    backend.setRestaurantId(7);
    backend.server().answer(200, R"({"routes":[]})");

    const auto response = waitFor(route_service::getRoutes());

    QVERIFY(!response.error);
    const RecordedRequest request = backend.server().lastRequest();
    QCOMPARE(request.method, "GET");
    QCOMPARE(request.path, "/api/routes/7");
    QCOMPARE(request.ownHeaderNames(), (QList<QByteArray>{"Accept", "Authorization"}));
    QCOMPARE(request.header("Accept"), "application/json");
    QCOMPARE(request.header("Authorization"), "Bearer abc|123");
    QVERIFY(!request.hasHeader("Cookie"));
}

// With no token stored the header still goes out as the bare prefix, and a 401 answer becomes the
// unauthorized error text.
void TestRequestSkeleton::emptyTokenStillSendsBearer() {
    TestBackend backend;
    backend.server().answer(401, R"({"message":"Unauthenticated."})");

    const auto response = waitFor(user_service::getUserDetails());

    QCOMPARE(backend.server().lastRequest().header("Authorization"), "Bearer ");
    QCOMPARE(response.error, errors::kUnauthorized);
}

// No restaurant id stored reads as 0, so the path ends in /0 and the request is still sent.
void TestRequestSkeleton::missingRestaurantIdGivesZero() {
    TestBackend backend;
    backend.server().answer(200, R"({"routes":[]})");
    (void)waitFor(route_service::getRoutes());
    QCOMPARE(backend.server().lastRequest().path, "/api/routes/0");
}

// Every row must end as the connection error with no data. The rows cover transport failures,
// bodies cut short under any status, bodies that are not JSON or not an object, a missing or null
// key, an object where a list belongs, an element that fails to parse, and invalid UTF-8.
void TestRequestSkeleton::brokenExchangeGivesConnectionText_data() {
    QTest::addColumn<ScriptedAnswer>("answer");
    QTest::newRow("dropped") << ScriptedAnswer::drop();
    QTest::newRow("body cut") << ScriptedAnswer::cutBody(200, R"({"routes":[{"id":1,"name":"Nord"}]})");
    QTest::newRow("error body cut") << ScriptedAnswer::cutBody(401, R"({"message":"Unauthenticated."})");
    QTest::newRow("not JSON") << ScriptedAnswer::json(200, "<html>oops</html>");
    QTest::newRow("empty body") << ScriptedAnswer::json(200, "");
    QTest::newRow("list not an object") << ScriptedAnswer::json(200, "[]");
    QTest::newRow("key missing") << ScriptedAnswer::json(200, R"({"data":[]})");
    QTest::newRow("key null") << ScriptedAnswer::json(200, R"({"routes":null})");
    QTest::newRow("object for list") << ScriptedAnswer::json(200, R"({"routes":{"id":1}})");
    QTest::newRow("element refused") << ScriptedAnswer::json(200, R"({"routes":[{"id":"one"}]})");
    // An invalid UTF-8 sequence inside an otherwise valid object must fail the whole answer, not
    // be replaced and parsed.
    QTest::newRow("bad UTF-8") << ScriptedAnswer::json(200, "{\"routes\":[],\"x\":\"\xC3\x28\"}");
    // A decoder must not keep the start of a cut character for later and read the rest as whole.
    QTest::newRow("UTF-16 cut inside a character")
        << ScriptedAnswer{200, "application/json; charset=utf-16le",
                          QByteArray(reinterpret_cast<const char*>(u"{\"routes\":[]}"), 26) + 'x',
                          ScriptedAnswer::Mode::Answer};
}

// The default answer serves any request, so the row's answer is what the routes call receives.
void TestRequestSkeleton::brokenExchangeGivesConnectionText() {
    QFETCH(ScriptedAnswer, answer);
    TestBackend backend;
    backend.server().setDefaultAnswer(answer);

    const auto response = waitFor(route_service::getRoutes());

    QCOMPARE(response.error, errors::kConnection);
    QVERIFY(!response.data);
}

// Rows pin the decoding rule. A body is UTF-8 when the type is JSON with no charset or when a
// charset names UTF-8, quoted or not, in any case. Any other type without a charset, or an unknown
// charset, falls back to Latin-1, so the two UTF-8 bytes of é show as two characters. A named
// Latin-1 or UTF-16 charset is honoured, and a leading UTF-8 byte order mark is skipped.
void TestRequestSkeleton::bodyReadByCharset_data() {
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");
    const QByteArray utf8 = R"({"message":"Réussi"})";
    QTest::newRow("json without charset is UTF-8") << QByteArray("application/json") << utf8 << u"Réussi"_qs;
    QTest::newRow("named UTF-8") << QByteArray("text/html; charset=UTF-8") << utf8 << u"Réussi"_qs;
    QTest::newRow("quoted charset") << QByteArray("text/plain; charset=\"utf-8\"") << utf8 << u"Réussi"_qs;
    QTest::newRow("other type is Latin-1") << QByteArray("text/html") << utf8 << u"RÃ©ussi"_qs;
    QTest::newRow("no content type is Latin-1") << QByteArray() << utf8 << u"RÃ©ussi"_qs;
    QTest::newRow("unknown charset is Latin-1")
        << QByteArray("application/json; charset=x-unknown") << utf8 << u"RÃ©ussi"_qs;
    QTest::newRow("named Latin-1") << QByteArray("application/json; charset=ISO-8859-1")
                                   << QByteArray("{\"message\":\"R\xE9ussi\"}") << u"Réussi"_qs;
    QTest::newRow("UTF-8 with byte order mark")
        << QByteArray("application/json") << "\xEF\xBB\xBF" + utf8 << u"Réussi"_qs;
    // 40 bytes are the 20 UTF-16 code units of the object, so the body holds the whole object and
    // no terminator.
    QTest::newRow("named UTF-16") << QByteArray("application/json; charset=utf-16le")
                                  << QByteArray(reinterpret_cast<const char*>(u"{\"message\":\"Réussi\"}"),
                                                40)
                                  << u"Réussi"_qs;
}

// The logout answer's message text is compared, so it shows directly how the body bytes were
// decoded; none of these 200 answers may give an error.
void TestRequestSkeleton::bodyReadByCharset() {
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);
    TestBackend backend;
    backend.server().setDefaultAnswer({200, contentType, body, ScriptedAnswer::Mode::Answer});

    const auto response = waitFor(auth_service::logoutUser());

    QCOMPARE(response.error, std::nullopt);
    QCOMPARE(response.message, expected);
}

// A body of several megabytes arrives in many pieces; the next, smaller answer, read with the
// parser the first one leaves behind, must show none of it.
void TestRequestSkeleton::largeAnswerThenSmallOne() {
    TestBackend backend;
    QByteArray large = R"({"routes":[)";
    // 40,000 routes of roughly a hundred bytes each give a body above 4 MB, which the size check
    // confirms.
    constexpr int kRoutes = 40'000;
    for (int id = 1; id <= kRoutes; ++id) {
        if (id > 1) large += ',';
        large += R"({"id":)" + QByteArray::number(id) + R"(,"name":"Ligne Douala – Yaoundé n°)" +
                 QByteArray::number(id) + R"(","departure_city":"Douala","arrival_city":"Yaoundé"})";
    }
    large += "]}";
    QVERIFY(large.size() > 4'000'000);
    // Queued answers are served one per request in order, so the second call gets the small body
    // from the same client after the large one.
    backend.server().enqueue(ScriptedAnswer::json(200, large));
    backend.server().enqueue(ScriptedAnswer::json(200, R"({"routes":[{"id":7,"name":"Nord"}]})"));

    const auto first = waitFor(route_service::getRoutes());
    QCOMPARE(first.error, std::nullopt);
    // Checking the last element by id and by its non-ASCII name shows the final pieces were joined
    // and decoded whole.
    QCOMPARE(first.data->size(), kRoutes);
    QCOMPARE(first.data->last().id, kRoutes);
    QCOMPARE(first.data->last().name, u"Ligne Douala – Yaoundé n°40000"_qs);

    // Exactly one route here means nothing from the large body carried over into this answer.
    const auto second = waitFor(route_service::getRoutes());
    QCOMPARE(second.error, std::nullopt);
    QCOMPARE(second.data->size(), 1);
    QCOMPARE(second.data->first().name, u"Nord"_qs);
}

// The task is started first, the test waits until the server shows it pending, and only then
// answers it, so the client must accept an answer that comes well after sending.
void TestRequestSkeleton::lateAnswerIsAwaited() {
    TestBackend backend;
    backend.server().setDefaultAnswer(ScriptedAnswer::hang());

    QCoro::Task<ApiResponse<QList<BusRoute>>> task = route_service::getRoutes();
    // QTRY_COMPARE polls while running the event loop, which lets the request reach the server
    // before it is answered.
    QTRY_COMPARE(backend.server().pendingCount(), 1);
    backend.server().answerPending(0, ScriptedAnswer::json(200, R"({"routes":[{"id":4}]})"));
    const auto response = waitFor(std::move(task));

    QCOMPARE(response.error, std::nullopt);
    QCOMPARE(response.data->size(), 1);
}

// A backend that took the connection and then stopped (frozen, not gone): the request ends once
// nothing has moved for the time-out, a write as unconfirmed, and nothing is sent a second time.
void TestRequestSkeleton::silentBackendTimesOut_data() {
    QTest::addColumn<bool>("write");
    QTest::addColumn<QString>("expected");
    QTest::newRow("read") << false << errors::kTimeout;
    QTest::newRow("write") << true << errors::kUnconfirmed;
}

void TestRequestSkeleton::silentBackendTimesOut() {
    QFETCH(bool, write);
    QFETCH(QString, expected);
    TestBackend backend;
    // Both time-outs at 200 ms keep the test short; against a hanging server the orders read must
    // end as a time-out, while the status change, a write, must end as unconfirmed instead.
    backend.client().setTimeouts(std::chrono::milliseconds(200), std::chrono::milliseconds(200));
    backend.server().setDefaultAnswer(ScriptedAnswer::hang());

    const std::optional<QString> error =
        write ? waitFor(order_service::changeOrderStatut(4, u"cancelled"_qs)).error
              : waitFor(order_service::getOrders()).error;

    QCOMPARE(error, expected);
    // The connection is given up, not left open for a late answer, and nothing went again.
    QTRY_COMPARE(backend.server().pendingCount(), 0);
    QCOMPARE(backend.server().requests().size(), 1);
}

// A long list still arriving is not cut: the time-out counts silence, not the whole exchange.
void TestRequestSkeleton::flowingAnswerOutlastsTimeout() {
    TestBackend backend;
    // Three pace intervals: longer than any single pause between pieces, yet by the static_assert
    // shorter than the whole slow answer, so a time-out counted over the whole exchange would make
    // this request fail.
    constexpr int kTimeoutMs = 3 * ScriptedAnswer::kSlowPaceMs;
    static_assert(kTimeoutMs < ScriptedAnswer::kSlowPieces * ScriptedAnswer::kSlowPaceMs);
    backend.client().setTimeouts(std::chrono::milliseconds(kTimeoutMs),
                                 std::chrono::milliseconds(kTimeoutMs));
    backend.server().setDefaultAnswer(
        ScriptedAnswer::slow(200, R"({"routes":[{"id":1,"name":"Nord"},{"id":2,"name":"Sud"}]})"));

    const auto response = waitFor(route_service::getRoutes());

    QCOMPARE(response.error, std::nullopt);
    QCOMPARE(response.data->size(), 2);
}

// Closing the application with a request out: the network thread stops and the request ends
// without an answer instead of hanging or crashing.
void TestRequestSkeleton::clientClosedWhileWaiting() {
    FakeServer server;
    server.setDefaultAnswer(ScriptedAnswer::hang());
    // The client is held here directly so that reset can destroy it while its request is still
    // pending at the server.
    auto client = ApiClient::create(server.baseUrl(), nullptr);

    QCoro::Task<HttpExchange> task = client->send(api::get(QStringLiteral("/api/x"), setHeaders()));
    QTRY_COMPARE(server.pendingCount(), 1);
    // Destroying the client with the request pending must still let the task finish.
    client.reset();

    const HttpExchange exchange = waitFor(std::move(task));
    // No answer and no time-out flag: the exchange ends as cut off by the shutdown, which callers
    // can tell apart from a time-out.
    QVERIFY(!exchange.answer);
    QVERIFY(!exchange.timedOut);
}

// Accepted are https with a host, and plain http only to a loopback host by name or address.
// Refused are plain http to any other host, a host that merely begins with a loopback address,
// https with no host, and any other scheme.
void TestRequestSkeleton::unsafeBaseUrlRefused_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("https") << u"https://api.example.com"_qs << true;
    QTest::newRow("loopback http") << u"http://127.0.0.1:8000"_qs << true;
    QTest::newRow("localhost http") << u"http://localhost:8000"_qs << true;
    QTest::newRow("ipv6 loopback") << u"http://[::1]:8000"_qs << true;
    QTest::newRow("remote http") << u"http://api.example.com"_qs << false;
    QTest::newRow("lan http") << u"http://192.168.1.10:8000"_qs << false;
    QTest::newRow("lookalike host") << u"http://127.0.0.1.example.com"_qs << false;
    QTest::newRow("no host") << u"https://"_qs << false;
    QTest::newRow("other scheme") << u"ftp://127.0.0.1"_qs << false;
}

void TestRequestSkeleton::unsafeBaseUrlRefused() {
    QFETCH(QString, url);
    QFETCH(bool, accepted);
    QString whyNot;
    // The reason text is filled only on refusal, so its emptiness must match acceptance.
    const auto client = ApiClient::create(url, nullptr, &whyNot);
    QCOMPARE(client != nullptr, accepted);
    QCOMPARE(whyNot.isEmpty(), accepted);
}

MESTIVA_TEST_GUILESS_MAIN(TestRequestSkeleton)
#include "tst_request_skeleton.moc"
