/*
 * Tests how a dev server handles the Idempotency-Key header on POST /api/orders. The server runs
 * as a separate process on a temporary SQLite file, requests go out as raw HTTP on fresh TCP
 * connections, and order rows are counted directly in the same file. A Request carries path, body,
 * bearer token and keys; a Call writes it when constructed, and finish reads until parseAnswer
 * reports a whole Answer. Each test tags its orders with a note, usually the data tag, so
 * ordersNoted counts only the rows that test wrote. initTestCase must run before everything else:
 * it seeds the file, adds a second restaurant and its admin, starts the server and signs both
 * admins in.
 */
#include "devserver/devserver_process.h"
#include "test_registry.h"

#include "timestamps.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest/QtTest>

#include <nlohmann/json.hpp>

namespace tst_devserver_idempotency {

namespace {

using Json = nlohmann::ordered_json;

// The seeding run gives the demo accounts this password, and signIn sends it for both admins.
constexpr auto kPassword = "keys-test-pass";

struct Answer {
    bool whole = false;  // the status line, the headers and Content-Length bytes of body came
    int status = 0;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // Returns the first header whose name matches ignoring case, or an empty array. A missing
    // header and an empty value look the same, which the tests rely on when they compare with
    // QByteArray().
    [[nodiscard]] QByteArray header(const QByteArray& name) const {
        for (const auto& [key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
        }
        return {};
    }
    // Parses without exceptions, so a body that is not JSON yields nlohmann's discarded value
    // instead of throwing inside parse.
    [[nodiscard]] Json json() const { return Json::parse(body.toStdString(), nullptr, false); }
};

// Returns a default Answer (status 0, not whole) until the blank line ending the head has arrived,
// so finish can call it again on each partial read.
Answer parseAnswer(const QByteArray& received) {
    Answer answer;
    const qsizetype headEnd = received.indexOf("\r\n\r\n");
    if (headEnd < 0) return answer;
    const QList<QByteArray> lines = received.left(headEnd).split('\n');
    // The status is the second space-separated word of the status line; for example "HTTP/1.1 422
    // Unprocessable Entity" gives 422.
    answer.status = lines.front().split(' ').value(1).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // Lines were split on '\n' only, so each line's trailing '\r' ends up in the value, where
        // trimmed() drops it. A line with no colon, or one starting with a colon, is skipped.
        if (colon > 0) answer.headers.emplaceBack(lines[i].left(colon), lines[i].mid(colon + 1).trimmed());
    }
    answer.body = received.mid(headEnd + 4);
    // A missing Content-Length reads as 0, so any body counts as whole. With Content-Length 57 and
    // 40 body bytes received, whole stays false and finish keeps reading.
    answer.whole = answer.body.size() >= answer.header("Content-Length").toLongLong();
    return answer;
}

struct Request {
    QByteArray path;
    QByteArray body;
    QString token;
    QList<QByteArray> keys;  // one Idempotency-Key header each
};

// One POST on a connection of its own, written by hand: a network manager sends a request again by
// itself when the connection closes before any answer, which would hide a lost answer.
class Call {
public:
    // The whole request is sent here, so two Calls constructed back to back both have their
    // requests on the wire before either finish reads. concurrentSendsWriteOnce relies on this.
    // Connect and write timeouts are not checked; a failed connection surfaces later as status 0.
    Call(const QString& baseUrl, const Request& request) {
        const QUrl url(baseUrl);
        m_socket.connectToHost(url.host(), static_cast<quint16>(url.port()));
        m_socket.waitForConnected(10000);
        // A body starting with '{' is sent as JSON (orders), anything else as a form (login).
        // Connection: close makes the server end the connection after its answer, which finish
        // watches for.
        QByteArray head =
            "POST " + request.path + " HTTP/1.1\r\nHost: " + url.authority().toLatin1() +
            "\r\nConnection: close\r\nContent-Type: " +
            (request.body.startsWith('{') ? "application/json" : "application/x-www-form-urlencoded") +
            "\r\nContent-Length: " + QByteArray::number(request.body.size()) + "\r\n";
        // An empty token sends no Authorization header; only signIn passes one.
        if (!request.token.isEmpty()) head += "Authorization: Bearer " + request.token.toLatin1() + "\r\n";
        // Each key gets its own header line, so the "two keys" row really sends two
        // Idempotency-Key headers.
        for (const QByteArray& key : request.keys) head += "Idempotency-Key: " + key + "\r\n";
        m_socket.write(head + "\r\n" + request.body);
        m_socket.waitForBytesWritten(10000);
    }

    // Until the whole answer came or the connection ended.
    Answer finish() {
        QByteArray received;
        const QDeadlineTimer deadline(30000);
        while (true) {
            // Parses the accumulated bytes from scratch on every pass.
            received += m_socket.readAll();
            const Answer answer = parseAnswer(received);
            // Returns once the answer is whole, the connection has left the connected state, or 30
            // s have passed. A server that closes without answering therefore yields status 0,
            // which lostAnswerIsReplayed expects.
            if (answer.whole || m_socket.state() != QAbstractSocket::ConnectedState || deadline.hasExpired())
                return answer;
            // Waits in 200 ms slices so the state and the deadline get checked even when no data
            // arrives.
            m_socket.waitForReadyRead(200);
        }
    }

private:
    QTcpSocket m_socket;
};

// The temporary Call sends and then reads, so requests made through post never overlap.
Answer post(const QString& baseUrl, const Request& request) {
    return Call(baseUrl, request).finish();
}

// Form login; returns the "token" field, or an empty string on any non-200 status so
// initTestCase's emptiness check catches a failed sign-in.
QString signIn(const QString& baseUrl, const QByteArray& username) {
    const Answer answer =
        post(baseUrl, {"/api/login", "username=" + username + "&password=" + kPassword, {}, {}});
    return answer.status == 200 ? QString::fromStdString(answer.json()["token"].get<std::string>())
                                : QString();
}

// A new random UUID for every call, so a key stored by an earlier row or test can never match.
QByteArray freshKey() {
    return QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
}

// RFC 9110's IMF-fixdate.
bool isHttpDate(const QByteArray& value) {
    // Static, so the pattern is compiled once; anchored at both ends, so extra text around a valid
    // date fails.
    static const QRegularExpression form(
        "^(Mon|Tue|Wed|Thu|Fri|Sat|Sun), \\d\\d (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
        "\\d{4} \\d\\d:\\d\\d:\\d\\d GMT$");
    return form.match(QString::fromLatin1(value)).hasMatch();
}

}  // namespace

// All slots share one server, one database connection and one file, so rows from earlier slots
// remain; distinct notes and fresh keys keep each slot's counts apart.
class TestDevServerIdempotency : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void sameKeyTwice_data();
    void sameKeyTwice();
    void keySyntax_data();
    void keySyntax();
    void replayOutlivesARestart();
    void concurrentSendsWriteOnce();
    void claimsAlreadyStored_data();
    void claimsAlreadyStored();
    void lostAnswerIsReplayed();

private:
    // A personal order tagged by its note; "invalid" has no line.
    [[nodiscard]] QByteArray orderBody(const QString& kind, const QByteArray& note) const;
    // Counts orders whose note equals the given bytes; returns -1 if the query fails, so a failure
    // never looks like zero rows.
    [[nodiscard]] int ordersNoted(const QByteArray& note) const;
    // Any name other than "admin" or "other", such as "nobody", gets a string the server cannot
    // accept, which produces the 401 row.
    [[nodiscard]] QString tokenOf(const QString& user) const;

    // Owns the SQLite file; the directory is removed when the test object is destroyed.
    QTemporaryDir m_dir;
    DevServerProcess m_server;
    // Connection named "keys", used to count rows and to plant idempotency claims directly.
    QSqlDatabase m_db;
    // Ids of the second restaurant and of one menu in each restaurant, filled in by initTestCase
    // and read by orderBody.
    qint64 m_otherRestaurant = 0, m_menu = 0, m_otherMenu = 0;
    QString m_token, m_otherToken;
};

// The demo restaurant and a second one whose admin shares the demo password.
void TestDevServerIdempotency::initTestCase() {
    QVERIFY(m_dir.isValid());
    const QString path = m_dir.filePath("keys.sqlite");
    // A separate short-lived process seeds the file and exits, so the direct inserts below and the
    // main server both start from demo data.
    DevServerProcess seeding;
    QVERIFY(seeding.start(path, {"--seed", "demo", "--demo-password", kPassword}));
    QVERIFY(seeding.stop());
    m_db = QSqlDatabase::addDatabase("QSQLITE", "keys");
    m_db.setDatabaseName(path);
    QVERIFY(m_db.open());
    QSqlQuery q(m_db);
    // Logs a failed statement and returns its lastInsertId; a failed insert gives an invalid id,
    // which reads as 0 and is caught by the check after the menu lookup.
    const auto insert = [&q](const QString& statement) {
        if (!q.exec(statement)) qWarning() << statement;
        return q.lastInsertId().toLongLong();
    };
    m_otherRestaurant = insert(
        "INSERT INTO restaurants (name, slug, created_at) VALUES ('Autre', 'autre', '2024-05-02T09:15:00Z')");
    const QString r = QString::number(m_otherRestaurant);
    const qint64 category =
        insert("INSERT INTO menu_categories (restaurant_id, name) VALUES (" + r + ", 'C')");
    m_otherMenu = insert("INSERT INTO menus (restaurant_id, menu_categorie_id, name, price) VALUES (" + r +
                         ", " + QString::number(category) + ", 'M', 2500)");
    // Copies salt, hash and iterations from the demo admin instead of computing a hash here.
    insert(
        "INSERT INTO users (restaurant_id, name, username, role, password_salt, password_hash, "
        "password_iterations, created_at) SELECT " +
        r +
        ", 'Autre', 'autre', 'admin', password_salt, password_hash, password_iterations, created_at "
        "FROM users WHERE username = 'admin'");
    // The lowest menu id of restaurant 1, the demo restaurant, which orderBody uses for orders
    // there.
    QVERIFY(q.exec("SELECT MIN(id) FROM menus WHERE restaurant_id = 1") && q.next());
    m_menu = q.value(0).toLongLong();
    QVERIFY(m_otherMenu > 0 && m_menu > 0);

    // Started only after the direct inserts, so the server sees the second restaurant and its
    // admin.
    QVERIFY(m_server.start(path));
    m_token = signIn(m_server.baseUrl(), "admin");
    m_otherToken = signIn(m_server.baseUrl(), "autre");
    QVERIFY(!m_token.isEmpty() && !m_otherToken.isEmpty());
}

void TestDevServerIdempotency::cleanupTestCase() {
    // The handle is closed and cleared before removeDatabase; Qt warns and keeps the connection if
    // a QSqlDatabase still refers to it.
    m_db.close();
    m_db = {};
    QSqlDatabase::removeDatabase("keys");
}

// Kinds: "order" is one unit of m_menu for restaurant 1; "other order" is the same with quantity
// 2, giving a different body under the same key; "its order" targets the second restaurant and its
// menu; "invalid" has empty items. The note is pasted in unescaped, so it must not contain a
// double quote.
QByteArray TestDevServerIdempotency::orderBody(const QString& kind, const QByteArray& note) const {
    const bool other = kind == QLatin1String("its order");
    const QByteArray quantity = kind == QLatin1String("other order") ? "2" : "1";
    const QByteArray items = kind == QLatin1String("invalid")
                                 ? "[]"
                                 : R"([{"menu_id":)" + QByteArray::number(other ? m_otherMenu : m_menu) +
                                       R"(,"quantity":)" + quantity + R"(,"unit_price":2500.0}])";
    return R"({"restaurant_id":")" + QByteArray::number(other ? m_otherRestaurant : 1) +
           R"(","type":"personal","delivery_type":"delivery","delivery_address":"Rue 12","note":")" + note +
           R"(","total_amount":"2500.0","items":)" + items +
           R"(,"customer_name":"Awa Diop","customer_phone":"770000001"})";
}

int TestDevServerIdempotency::ordersNoted(const QByteArray& note) const {
    QSqlQuery q(m_db);
    q.prepare("SELECT COUNT(*) FROM orders WHERE note = ?");
    q.addBindValue(QString::fromLatin1(note));
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

QString TestDevServerIdempotency::tokenOf(const QString& user) const {
    if (user == QLatin1String("admin")) return m_token;
    if (user == QLatin1String("other")) return m_otherToken;
    return QStringLiteral("not-a-token");
}

// Each row sends two requests with the same fresh key, or with none when keyed is false, then
// checks both statuses, whether the second was replayed, and how many rows carry the note.
void TestDevServerIdempotency::sameKeyTwice_data() {
    QTest::addColumn<QString>("firstAs");
    QTest::addColumn<QString>("firstBody");
    QTest::addColumn<QString>("secondAs");
    QTest::addColumn<QString>("secondBody");
    QTest::addColumn<bool>("keyed");
    QTest::addColumn<int>("firstStatus");
    QTest::addColumn<int>("secondStatus");
    QTest::addColumn<bool>("replayed");
    QTest::addColumn<int>("written");

    QTest::newRow("resend replays") << "admin"
                                    << "order"
                                    << "admin"
                                    << "order" << true << 200 << 200 << true << 1;
    // Same key and restaurant but quantity 2: the changed body gets 422 and only the first order
    // is written.
    QTest::newRow("other body conflicts") << "admin"
                                          << "order"
                                          << "admin"
                                          << "other order" << true << 200 << 422 << false << 1;
    // Same key used by another restaurant's admin: both orders are written (2 rows), because the
    // rows are counted by note across restaurants.
    QTest::newRow("other restaurant writes afresh") << "admin"
                                                    << "order"
                                                    << "other"
                                                    << "its order" << true << 200 << 200 << false << 2;
    // A 422 refusal is kept and replayed as well, and nothing is written.
    QTest::newRow("refusal replays") << "admin"
                                     << "invalid"
                                     << "admin"
                                     << "invalid" << true << 422 << 422 << true << 0;
    // A 401 does not record the key, so the admin's later use of the same key writes once and is
    // not a replay.
    QTest::newRow("unauthenticated is not kept") << "nobody"
                                                 << "order"
                                                 << "admin"
                                                 << "order" << true << 401 << 200 << false << 1;
    QTest::newRow("no key writes twice") << "admin"
                                         << "order"
                                         << "admin"
                                         << "order" << false << 200 << 200 << false << 2;
}

void TestDevServerIdempotency::sameKeyTwice() {
    QFETCH(QString, firstAs);
    QFETCH(QString, firstBody);
    QFETCH(QString, secondAs);
    QFETCH(QString, secondBody);
    QFETCH(bool, keyed);
    QFETCH(int, firstStatus);
    QFETCH(int, secondStatus);
    QFETCH(bool, replayed);
    QFETCH(int, written);
    // The data tag serves as the note, so each row counts only its own orders.
    const QByteArray note = QTest::currentDataTag();
    const QByteArray key = freshKey();
    const QList<QByteArray> keys = keyed ? QList<QByteArray>{key} : QList<QByteArray>{};

    const Answer first =
        post(m_server.baseUrl(), {"/api/orders", orderBody(firstBody, note), tokenOf(firstAs), keys});
    const Answer second =
        post(m_server.baseUrl(), {"/api/orders", orderBody(secondBody, note), tokenOf(secondAs), keys});
    QCOMPARE(first.status, firstStatus);
    QCOMPARE(second.status, secondStatus);
    // Only the second answer may carry "true"; the first is checked to carry none.
    QCOMPARE(second.header("Idempotent-Replayed"), replayed ? QByteArray("true") : QByteArray());
    QVERIFY(first.header("Idempotent-Replayed").isEmpty());
    if (replayed) {
        // A replay must repeat the first answer byte for byte, including its content type.
        QCOMPARE(second.body, first.body);
        QCOMPARE(second.header("Content-Type"), first.header("Content-Type"));
    }
    // The second answer always has a string message, whether it is a success, a replay or an
    // error.
    QVERIFY(second.json()["message"].is_string());
    // The echo says the key was honoured; a 401 is decided before any key is looked at.
    for (const Answer* answer : {&first, &second}) {
        QCOMPARE(answer->header("Idempotency-Key"), keyed && answer->status != 401 ? key : QByteArray());
        QVERIFY2(isHttpDate(answer->header("Date")), answer->header("Date").constData());
    }
    QCOMPARE(ordersNoted(note), written);
}

// Each row posts one valid order with the given keys; only a 200 may write it.
void TestDevServerIdempotency::keySyntax_data() {
    QTest::addColumn<QList<QByteArray>>("keys");
    QTest::addColumn<int>("status");
    QByteArray everyVisible;
    // '!' to '~' are the 94 visible ASCII characters; three copies make 282, cut to 255. Adding
    // "x" gives 256, one past the accepted length.
    for (char c = '!'; c <= '~'; ++c) everyVisible += c;
    const QByteArray longest = everyVisible.repeated(3).left(255);
    QTest::newRow("255 visible characters") << QList<QByteArray>{longest} << 200;
    QTest::newRow("256 characters") << QList<QByteArray>{longest + "x"} << 400;
    QTest::newRow("empty") << QList<QByteArray>{""} << 400;
    QTest::newRow("space inside") << QList<QByteArray>{"a b"} << 400;
    // Sends the key's UTF-8 bytes as raw header bytes.
    QTest::newRow("not ASCII") << QList<QByteArray>{"cl\xc3\xa9"} << 400;
    QTest::newRow("two keys") << QList<QByteArray>{freshKey(), freshKey()} << 400;
}

void TestDevServerIdempotency::keySyntax() {
    QFETCH(QList<QByteArray>, keys);
    QFETCH(int, status);
    const QByteArray note = QTest::currentDataTag();
    const Answer answer = post(m_server.baseUrl(), {"/api/orders", orderBody("order", note), m_token, keys});
    QCOMPARE(answer.status, status);
    QVERIFY(answer.json()["message"].is_string());
    // A refused key stops the write entirely, so a 400 echoes no key and leaves no row.
    QCOMPARE(answer.header("Idempotency-Key"), status == 200 ? keys.front() : QByteArray());
    QCOMPARE(ordersNoted(note), status == 200 ? 1 : 0);
}

void TestDevServerIdempotency::replayOutlivesARestart() {
    // The identical Request is sent before and after a restart on the same file, so the replay can
    // only come from what the server stored there.
    const Request request{"/api/orders", orderBody("order", "restart"), m_token, {freshKey()}};
    const Answer first = post(m_server.baseUrl(), request);
    QCOMPARE(first.status, 200);
    QVERIFY(m_server.stop());
    QVERIFY(m_server.start(m_dir.filePath("keys.sqlite")));
    const Answer replay = post(m_server.baseUrl(), request);
    QCOMPARE(replay.status, 200);
    QCOMPARE(replay.header("Idempotent-Replayed"), QByteArray("true"));
    QCOMPARE(replay.body, first.body);
    QCOMPARE(ordersNoted("restart"), 1);
}

// Both sent before either is answered, on two connections.
void TestDevServerIdempotency::concurrentSendsWriteOnce() {
    const Request request{"/api/orders", orderBody("order", "concurrent"), m_token, {freshKey()}};
    Call one(m_server.baseUrl(), request);
    Call two(m_server.baseUrl(), request);
    const Answer first = one.finish();
    const Answer second = two.finish();
    QCOMPARE(first.status, 200);
    QCOMPARE(second.status, 200);
    QCOMPARE(first.body, second.body);
    // Concatenating both headers gives "true" only if exactly one answer was replayed; two replays
    // would give "truetrue", none would give "".
    QCOMPARE(first.header("Idempotent-Replayed") + second.header("Idempotent-Replayed"), QByteArray("true"));
    QCOMPARE(ordersNoted("concurrent"), 1);
}

// Each row plants a claim directly in idempotency_keys for restaurant 1 with the key, then posts
// the order with that key.
void TestDevServerIdempotency::claimsAlreadyStored_data() {
    QTest::addColumn<bool>("answered");
    QTest::addColumn<qint64>("age");
    QTest::addColumn<bool>("sameBody");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("written");
    // A claim without answer is one another server process on the same file is still running.
    QTest::newRow("still running") << false << qint64(0) << true << 409 << 0;
    // A claim 25 h (90000 s) old with a stored answer and a different body hash is ignored: the
    // post writes afresh with 200, rather than conflicting or replaying.
    QTest::newRow("older than a day") << true << qint64(25 * 3600) << false << 200 << 1;
}

void TestDevServerIdempotency::claimsAlreadyStored() {
    QFETCH(bool, answered);
    QFETCH(qint64, age);
    QFETCH(bool, sameBody);
    QFETCH(int, status);
    QFETCH(int, written);
    const QByteArray note = QTest::currentDataTag();
    const QByteArray key = freshKey();
    const QByteArray body = orderBody("order", note);
    QSqlQuery q(m_db);
    q.prepare(
        "INSERT INTO idempotency_keys (restaurant_id, idempotency_key, method, path, body_sha256, status, "
        "content_type, body, created_at) VALUES (1, ?, 'POST', '/api/orders', ?, ?, ?, ?, ?)");
    q.addBindValue(QString::fromLatin1(key));
    // Stores the raw 32-byte SHA-256 of the body; for a differing body it hashes "{}" instead.
    q.addBindValue(QCryptographicHash::hash(sameBody ? body : QByteArray("{}"), QCryptographicHash::Sha256));
    // An unanswered claim has NULL status, content type and body.
    q.addBindValue(answered ? QVariant(200) : QVariant());
    q.addBindValue(answered ? QVariant("application/json") : QVariant());
    q.addBindValue(answered ? QVariant(QByteArray(R"({"message":"old"})")) : QVariant());
    // created_at is shifted back by age seconds, written in the text format from timestampText.
    q.addBindValue(timestampText(QDateTime::currentDateTimeUtc().addSecs(-age)));
    QVERIFY(q.exec());

    const Answer answer = post(m_server.baseUrl(), {"/api/orders", body, m_token, {key}});
    QCOMPARE(answer.status, status);
    // Neither row is a replay, yet the key is still echoed.
    QVERIFY(answer.header("Idempotent-Replayed").isEmpty());
    QCOMPARE(answer.header("Idempotency-Key"), key);
    QCOMPARE(ordersNoted(note), written);
}

// The write is done but its answer never leaves; the resend with the key gets it.
void TestDevServerIdempotency::lostAnswerIsReplayed() {
    DevServerProcess losing;
    // A second server process on the same file, started with --lose-answers 1; the test expects
    // its first answer to be dropped and later ones to be delivered.
    QVERIFY(losing.start(m_dir.filePath("keys.sqlite"), {"--lose-answers", "1"}));
    const Request request{"/api/orders", orderBody("order", "lost"), m_token, {freshKey()}};
    const Answer lost = post(losing.baseUrl(), request);
    // Status 0 means the connection ended before any head arrived, yet the order row exists.
    QCOMPARE(lost.status, 0);
    QCOMPARE(ordersNoted("lost"), 1);

    const Answer resent = post(losing.baseUrl(), request);
    QCOMPARE(resent.status, 200);
    QCOMPARE(resent.header("Idempotent-Replayed"), QByteArray("true"));
    QSqlQuery q(m_db);
    QVERIFY(q.exec("SELECT id FROM orders WHERE note = 'lost'") && q.next());
    // The replayed body names the id of the single row that the lost request wrote.
    QCOMPARE(resent.json()["order"]["id"].get<qint64>(), q.value(0).toLongLong());
    QCOMPARE(ordersNoted("lost"), 1);
}

MESTIVA_TEST_GUILESS_MAIN(TestDevServerIdempotency)

}  // namespace tst_devserver_idempotency

#include "tst_devserver_idempotency.moc"
