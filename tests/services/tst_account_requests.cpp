/*
 * Tests for the account requests: auth_service::login and logoutUser, user_service::changePassword
 * and getUserDetails, and send_mail_service::sendMailRegistForgot. Some tests check exactly what
 * goes out (method, path, the request's own header names, Content-Length and the form-encoded
 * body). The others script one answer per status and body and check how the ApiResponse reads it
 * into error, message, token and data. Every test builds its own TestBackend, queues the answer,
 * then runs the call's coroutine to completion with waitFor. Data rows give an empty QString where
 * no error or message is expected, and expected() turns that into std::nullopt.
 */
#include "models/error_texts.h"
#include "services/auth_service.h"
#include "services/user/user_service.h"
#include "services/utilities/send_mail_service.h"
#include "support/printers.h"
#include "support/test_backend.h"
#include "support/wait_for.h"
#include "test_registry.h"

#include <QtTest/QTest>

namespace tst_account_requests {

// Sign-in, sign-out, the user's details, the password change and the request sent before
// signing in: what each sends and how each reads the answer.
class TestAccountRequests : public QObject {
    Q_OBJECT

private slots:
    void loginSendsCredentialsAsForm();
    void loginOutcome_data();
    void loginOutcome();
    void otherAccountRequestsSendExactly_data();
    void otherAccountRequestsSendExactly();
    void accountOutcome_data();
    void accountOutcome();
    void userDetailsOutcome_data();
    void userDetailsOutcome();
};

namespace {

// The Content-Type every form-encoded request here must carry.
const QByteArray kForm = "application/x-www-form-urlencoded; charset=utf-8";
// The user inside successful answers; id 12, username awa and role agent are the values the
// outcome tests check.
const QByteArray kUser = R"({"id":12,"name":"Awa Diop","username":"awa","role":"agent"})";

using AccountCall = QCoro::Task<ApiResponse<std::monostate>> (*)();

QCoro::Task<ApiResponse<std::monostate>> callLogout() {
    return auth_service::logoutUser();
}
QCoro::Task<ApiResponse<std::monostate>> callChangePassword() {
    return user_service::changePassword(u"old pass"_qs, u"Néw&1=2"_qs, u"Néw&1=2"_qs);
}
QCoro::Task<ApiResponse<std::monostate>> callSendMail() {
    return send_mail_service::sendMailRegistForgot(u"Nom: Awa\nTéléphone: +221 77"_qs);
}

// Maps the "call" column of a data row to its request; any name other than logout and
// changePassword gives the mail request.
AccountCall accountCall(const QString& name) {
    if (name == u"logout") return &callLogout;
    if (name == u"changePassword") return &callChangePassword;
    return &callSendMail;
}

// Turns the tables' empty text into "nothing expected", so one QString column covers both cases.
std::optional<QString> expected(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

}  // namespace

void TestAccountRequests::loginSendsCredentialsAsForm() {
    TestBackend backend;
    // A stale token is stored, yet the login request must carry no Authorization header: its own
    // headers are only Accept and Content-Type.
    backend.setToken(u"stale"_qs);
    backend.server().answer(200, "{\"user\":" + kUser + ",\"token\":\"1|new\"}");

    (void)waitFor(auth_service::login(u"awa diop"_qs, u"p@ss&wörd=1+"_qs));

    const RecordedRequest request = backend.server().lastRequest();
    QCOMPARE(request.method, "POST");
    QCOMPARE(request.path, "/api/login");
    QCOMPARE(request.ownHeaderNames(), (QList<QByteArray>{"Accept", "Content-Type"}));
    QCOMPARE(request.header("Accept"), "application/json");
    QCOMPARE(request.header("Content-Type"), kForm);
    // The blank becomes '+', '@' %40, '&' %26, 'ö' its UTF-8 bytes %C3%B6, '=' %3D and '+' %2B, so
    // "p@ss&wörd=1+" is sent as p%40ss%26w%C3%B6rd%3D1%2B.
    QCOMPARE(request.body, "username=awa+diop&password=p%40ss%26w%C3%B6rd%3D1%2B");
}

void TestAccountRequests::loginOutcome_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("token");
    QTest::addColumn<bool>("hasUser");

    const QString generic = errors::kGeneric;
    const QString connection = errors::kConnection;
    QTest::newRow("200") << 200 << "{\"user\":" + kUser + ",\"token\":\"1|abc\"}" << QString() << u"1|abc"_qs
                         << true;
    // A 200 without a token still succeeds and keeps the user; the token is then absent.
    QTest::newRow("200 without token") << 200 << "{\"user\":" + kUser + "}" << QString() << QString() << true;
    // A 200 whose parts cannot be read gives the connection error; when the user was readable but
    // the token was not, the user is still returned alongside the error.
    QTest::newRow("200 without user")
        << 200 << QByteArray(R"({"token":"1|abc"})") << connection << QString() << false;
    QTest::newRow("200 token not text")
        << 200 << "{\"user\":" + kUser + ",\"token\":5}" << connection << QString() << true;
    // On 401 and 403 the backend's "error" text is shown as it is.
    QTest::newRow("401 error text") << 401 << QByteArray(R"({"error":"Identifiants incorrects"})")
                                    << u"Identifiants incorrects"_qs << QString() << false;
    QTest::newRow("403 error text") << 403 << QByteArray(R"({"error":"Compte désactivé"})")
                                    << u"Compte désactivé"_qs << QString() << false;
    // A refusal without its text must not read as a sign-in.
    QTest::newRow("401 without error")
        << 401 << QByteArray(R"({"message":"Unauthenticated."})") << generic << QString() << false;
    // An empty body gives the connection error, not the generic one.
    QTest::newRow("403 empty body") << 403 << QByteArray() << connection << QString() << false;
    // For 422 the error is the first message of the first key in the body's order: "Nom requis.",
    // not "Trop court."; the next row, with password first, shows that the order comes from the
    // body and not from a fixed field.
    QTest::newRow("422 first key first") << 422
                                         << QByteArray(R"({"message":"invalid","errors":{)"
                                                       R"("username":["Nom requis.","Trop court."],)"
                                                       R"("password":["Mot de passe requis."]}})")
                                         << u"Nom requis."_qs << QString() << false;
    QTest::newRow("422 password first")
        << 422 << QByteArray(R"({"errors":{"password":["Requis."],"username":["Nom requis."]}})")
        << u"Requis."_qs << QString() << false;
    // A 422 whose errors are missing, not an object, or hold a message that is not text gives the
    // connection error.
    QTest::newRow("422 without errors")
        << 422 << QByteArray(R"({"message":"invalid"})") << connection << QString() << false;
    QTest::newRow("422 errors as text")
        << 422 << QByteArray(R"({"errors":"invalid"})") << connection << QString() << false;
    QTest::newRow("422 message not text")
        << 422 << QByteArray(R"({"errors":{"username":[3]}})") << connection << QString() << false;
    // Any other status, even a 201 carrying a user, gives the generic error and no user.
    QTest::newRow("201") << 201 << "{\"user\":" + kUser + "}" << generic << QString() << false;
    QTest::newRow("400") << 400 << QByteArray(R"({"error":"Requête invalide"})") << generic << QString()
                         << false;
    QTest::newRow("404") << 404 << QByteArray("{}") << generic << QString() << false;
    QTest::newRow("500") << 500 << QByteArray("{}") << generic << QString() << false;
}

void TestAccountRequests::loginOutcome() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    QFETCH(QString, token);
    QFETCH(bool, hasUser);
    TestBackend backend;
    backend.server().answer(status, body);

    const auto response = waitFor(auth_service::login(u"awa"_qs, u"secret"_qs));

    QCOMPARE(response.error, expected(error));
    // The token is checked only on success; on failure the rows leave it open.
    if (error.isEmpty()) QCOMPARE(response.token, expected(token));
    QCOMPARE(response.data.has_value(), hasUser);
    if (hasUser) {
        QCOMPARE(response.data->id, std::optional<qint64>(12));
        QCOMPARE(response.data->role, std::optional<QString>(u"agent"_qs));
    }
}

void TestAccountRequests::otherAccountRequestsSendExactly_data() {
    QTest::addColumn<QString>("call");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QList<QByteArray>>("headers");
    QTest::addColumn<QByteArray>("body");

    // Logout sends no body, so it has no Content-Type.
    QTest::newRow("logout") << u"logout"_qs << QByteArray("/api/logout")
                            << QList<QByteArray>{"Accept", "Authorization"} << QByteArray();
    // The row pins the third key as written, with a blank that the form encoding sends as '+'; the
    // password "Néw&1=2" goes as N%C3%A9w%261%3D2 in both password keys.
    QTest::newRow("change password, blank in the third key")
        << u"changePassword"_qs << QByteArray("/api/user/change-password")
        << QList<QByteArray>{"Accept", "Authorization", "Content-Type"}
        << QByteArray(
               "current_password=old+pass&new_password=N%C3%A9w%261%3D2"
               "&new_password+confirmation=N%C3%A9w%261%3D2");
    // A token is stored for every row, yet the mail request carries no Authorization; ':' becomes
    // %3A, the line break %0A, 'é' %C3%A9 and '+' %2B.
    QTest::newRow("mail request without token")
        << u"sendMail"_qs << QByteArray("/api/sent-register-info")
        << QList<QByteArray>{"Accept", "Content-Type"}
        << QByteArray("message=Nom%3A+Awa%0AT%C3%A9l%C3%A9phone%3A+%2B221+77");
}

void TestAccountRequests::otherAccountRequestsSendExactly() {
    QFETCH(QString, call);
    QFETCH(QByteArray, path);
    QFETCH(QList<QByteArray>, headers);
    QFETCH(QByteArray, body);
    TestBackend backend;
    backend.setToken(u"9|tok"_qs);

    (void)waitFor(accountCall(call)());

    const RecordedRequest request = backend.server().lastRequest();
    QCOMPARE(request.method, "POST");
    QCOMPARE(request.path, path);
    QCOMPARE(request.ownHeaderNames(), headers);
    // Some proxies refuse a POST without a length (411): a POST without a body says 0.
    QCOMPARE(request.header("Content-Length"), QByteArray::number(body.size()));
    // Header values are checked only for the headers the row expects; the names were already
    // compared above as an ordered list.
    if (headers.contains("Authorization")) QCOMPARE(request.header("Authorization"), "Bearer 9|tok");
    if (headers.contains("Content-Type")) QCOMPARE(request.header("Content-Type"), kForm);
    QCOMPARE(request.body, body);
}

void TestAccountRequests::accountOutcome_data() {
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("message");

    const QString generic = errors::kGeneric;
    const QString connection = errors::kConnection;
    const QByteArray validation =
        R"({"errors":{"new_password":["Trop court."],"current_password":["Faux."]}})";
    const QByteArray message = R"({"message":"Fait."})";
    // The same ten rows are added for each of the three requests, named "<call> <case>" through
    // addRow's format, so all three must read the answer in one way.
    for (const QString& call : {u"logout"_qs, u"changePassword"_qs, u"sendMail"_qs}) {
        const QByteArray name = call.toLatin1();
        // A 200 gives no error; its "message" text, when present, becomes the response message.
        QTest::addRow("%s 200", name.data()) << call << 200 << message << QString() << u"Fait."_qs;
        QTest::addRow("%s 200 without message", name.data())
            << call << 200 << QByteArray("{}") << QString() << QString();
        // A message that is not text on a 200 gives the connection error.
        QTest::addRow("%s 200 message not text", name.data())
            << call << 200 << QByteArray(R"({"message":1})") << connection << QString();
        // On 401 the backend's message becomes the error, and without one the generic error is
        // used.
        QTest::addRow("%s 401", name.data()) << call << 401 << QByteArray(R"({"message":"Unauthenticated."})")
                                             << u"Unauthenticated."_qs << QString();
        QTest::addRow("%s 401 without message", name.data())
            << call << 401 << QByteArray("{}") << generic << QString();
        // As for login, a 422 takes the first message of the first key in body order:
        // new_password's "Trop court." before current_password's "Faux.".
        QTest::addRow("%s 422", name.data()) << call << 422 << validation << u"Trop court."_qs << QString();
        // A 422 body without an errors object gives the connection error, even though it has a
        // message.
        QTest::addRow("%s 422 without errors", name.data())
            << call << 422 << message << connection << QString();
        QTest::addRow("%s 201", name.data()) << call << 201 << message << generic << QString();
        QTest::addRow("%s 400", name.data()) << call << 400 << message << generic << QString();
        QTest::addRow("%s 500", name.data()) << call << 500 << message << generic << QString();
    }
    // 403 differs per request: only the password change shows the backend's message, while logout
    // and the mail request give the generic error.
    QTest::newRow("logout 403") << u"logout"_qs << 403 << message << generic << QString();
    QTest::newRow("changePassword 403")
        << u"changePassword"_qs << 403 << QByteArray(R"({"message":"Interdit."})") << u"Interdit."_qs
        << QString();
    QTest::newRow("sendMail 403") << u"sendMail"_qs << 403 << message << generic << QString();
}

void TestAccountRequests::accountOutcome() {
    QFETCH(QString, call);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    QFETCH(QString, message);
    TestBackend backend;
    backend.server().answer(status, body);

    const auto response = waitFor(accountCall(call)());

    QCOMPARE(response.error, expected(error));
    // The message is compared only on success.
    if (error.isEmpty()) QCOMPARE(response.message, expected(message));
}

void TestAccountRequests::userDetailsOutcome_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");

    QTest::newRow("200") << 200 << "{\"user\":" + kUser + "}" << QString();
    // A 200 without a user object, or with a user that is a list, gives the connection error.
    QTest::newRow("200 without user") << 200 << QByteArray(R"({"data":{}})") << QString(errors::kConnection);
    QTest::newRow("200 user not an object")
        << 200 << QByteArray(R"({"user":[]})") << QString(errors::kConnection);
    QTest::newRow("201") << 201 << "{\"user\":" + kUser + "}" << QString(errors::kGeneric);
    // A 401 gives the fixed unauthorized text rather than the backend's message, unlike the other
    // account requests.
    QTest::newRow("401") << 401 << QByteArray(R"({"message":"Unauthenticated."})")
                         << QString(errors::kUnauthorized);
    QTest::newRow("400") << 400 << QByteArray("{}") << QString(errors::kGeneric);
    QTest::newRow("403") << 403 << QByteArray("{}") << QString(errors::kGeneric);
    QTest::newRow("500") << 500 << QByteArray("{}") << QString(errors::kGeneric);
}

void TestAccountRequests::userDetailsOutcome() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    TestBackend backend;
    backend.setToken(u"9|tok"_qs);
    backend.server().answer(status, body);

    const auto response = waitFor(user_service::getUserDetails());

    const RecordedRequest request = backend.server().lastRequest();
    QCOMPARE(request.method, "GET");
    QCOMPARE(request.path, "/api/user");
    QCOMPARE(request.ownHeaderNames(), (QList<QByteArray>{"Accept", "Authorization"}));
    QCOMPARE(response.error, expected(error));
    // Data comes back exactly when there is no error.
    QCOMPARE(response.data.has_value(), error.isEmpty());
    if (response.data) QCOMPARE(response.data->username, std::optional<QString>(u"awa"_qs));
}

MESTIVA_TEST_GUILESS_MAIN(TestAccountRequests)
}  // namespace tst_account_requests
#include "tst_account_requests.moc"
