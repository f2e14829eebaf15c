/*
 * Runs a sign-in, a failing user request and a refused connection against a scripted backend while
 * a diagnostics log writes into a temporary directory. It then reads every log file back as one
 * text. The checks require one line per exchange with method, path and either a status or a
 * no-answer note. They also require that no token, password, username or value from the login
 * answer's body appears anywhere in that text.
 */
#include "platform/diagnostics_log.h"
#include "services/auth_service.h"
#include "services/user/user_service.h"
#include "support/test_backend.h"
#include "support/wait_for.h"
#include "test_registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest/QTest>

// What the diagnostics log keeps of the exchanges with the backend: a line per request, never a
// secret or a body.
class TestRequestLog : public QObject {
    Q_OBJECT

private slots:
    void signInAndFailuresLeaveLinesWithoutSecrets();
};

namespace {

// Joins the files in the order given; a file that cannot be opened adds nothing instead of
// failing, so it shows up only as an expected line that is missing.
QByteArray readAll(const QStringList& files) {
    QByteArray text;
    for (const QString& path : files) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) text += file.readAll();
    }
    return text;
}

}  // namespace

void TestRequestLog::signInAndFailuresLeaveLinesWithoutSecrets() {
    const QByteArray token = "41|k9XsecretTOKENvalue";
    const QString username = u"awa.diop"_qs;
    const QString password = u"p@ss&wörd=1+"_qs;

    QTemporaryDir dir;
    DiagnosticsLog log(dir.path());
    // Installed before any request is sent, so all three exchanges below can reach the log.
    log.install();
    TestBackend backend;
    backend.server().setRoute(
        "POST", "/api/login",
        ScriptedAnswer::json(
            200, R"({"user":{"id":12,"name":"Awa Diop","phone":"+221770000000"},"token":")" + token + "\"}"));
    backend.server().setRoute("GET", "/api/user", ScriptedAnswer::json(500, R"({"message":"Server Error"})"));

    const auto signedIn = waitFor(auth_service::login(username, password));
    QCOMPARE(signedIn.token.value_or(QString()), QString::fromUtf8(token));
    // Signed in as the login screen does it: the next request carries the token in its header.
    backend.setToken(*signedIn.token);
    (void)waitFor(user_service::getUserDetails());
    QCOMPARE(backend.server().lastRequest().header("Authorization"), "Bearer " + token);
    // From here the server takes no connections, so the third request ends with no status at all,
    // which the log must record as no answer.
    backend.server().refuseConnections();
    (void)waitFor(user_service::getUserDetails());

    const QByteArray text = readAll(log.files());
    QVERIFY2(text.contains("mestiva.requests: POST /api/login 200 "), text.constData());
    QVERIFY2(text.contains("mestiva.requests: GET /api/user 500 "), text.constData());
    QVERIFY2(text.contains("mestiva.requests: GET /api/user no answer: "), text.constData());
    // Requires the success line to end right after a byte count and a duration, so no part of the
    // body can follow on that line.
    QVERIFY(QRegularExpression(QStringLiteral("/api/login 200 \\d+ bytes \\d+ ms\\n"))
                .match(QString::fromUtf8(text))
                .hasMatch());
    // Fragments are checked as well as whole values: a piece from the middle of the token, and the
    // start of the password with its @ percent-encoded as a form-encoded body would carry it.
    for (const QByteArray& secret :
         {token, QByteArray("secretTOKEN"), password.toUtf8(), QByteArray("p%40ss"), username.toUtf8(),
          QByteArray("+221770000000"), QByteArray("Awa Diop")}) {
        QVERIFY2(!text.contains(secret), secret.constData());
    }
}

MESTIVA_TEST_GUILESS_MAIN(TestRequestLog)
#include "tst_request_log.moc"
