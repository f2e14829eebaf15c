/*
 * Tests the development server end to end over HTTP. One server run seeds a shared SQLite file,
 * extra rows are then written into it directly, and a second server started on that file answers
 * the tests in turn. Requests go through the blocking call() helper with the admin token from
 * initTestCase. initTestCase must therefore run first, and the later tests rely on its server,
 * file and token. The list test rebuilds the expected answer from the same file with
 * reference_lists and compares bytes. Other tests start servers of their own for the no-gzip and
 * restart cases.
 */
#include "devserver/devserver_process.h"
#include "devserver/reference_lists.h"
#include "test_registry.h"

#include "core/zip_writer.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest/QtTest>

#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

namespace {

// The demo password is given to every seeding run and sent by signIn. The restart test checks that
// it never appears in the database file.
constexpr auto kPassword = "server-test-pass";

// One HTTP answer as read by call(). status stays 0 when the reply carried no HTTP status, for
// example when no connection was made.
struct Answer {
    int status = 0;
    QByteArray contentType;
    QByteArray body;
    QList<QNetworkReply::RawHeaderPair> headers;
    // Header names compare without regard to case. The first match wins, and a missing header
    // gives an empty array, which the tests use to check that a header is absent.
    [[nodiscard]] QByteArray header(const QByteArray& name) const {
        for (const auto& [key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
        }
        return {};
    }
    // Parses without exceptions: a body that is not JSON gives nlohmann's discarded value instead
    // of throwing.
    [[nodiscard]] Json json() const { return Json::parse(body.toStdString(), nullptr, false); }
};

// Sends one request and blocks in a local event loop until the reply finishes. The custom headers
// are set after Accept, so a test can replace it. The bearer token and the content type are added
// only when they are non-empty.
Answer call(const QString& baseUrl, const QByteArray& method, const QString& path,
            const QByteArray& body = {}, const QByteArray& contentType = {}, const QString& token = {},
            const QList<std::pair<QByteArray, QByteArray>>& headers = {}) {
    // One manager is shared by every call for the whole run.
    static QNetworkAccessManager network;
    QNetworkRequest request(QUrl(baseUrl + path));
    request.setRawHeader("Accept", "application/json");
    for (const auto& [name, value] : headers) request.setRawHeader(name, value);
    if (!token.isEmpty()) request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    if (!contentType.isEmpty()) request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    QNetworkReply* reply = network.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // Every part of the answer is read before the reply is released. deleteLater frees the reply
    // on a later event loop pass.
    Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                  reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), reply->readAll(),
                  reply->rawHeaderPairs()};
    reply->deleteLater();
    return answer;
}

// Logs in with form fields and returns the token from the JSON answer. Any status other than 200
// gives an empty string, which callers test with isEmpty.
QString signIn(const QString& baseUrl, const QString& username = QStringLiteral("admin")) {
    const Answer answer = call(baseUrl, "POST", "/api/login",
                               "username=" + username.toUtf8() + "&password=" + QByteArray(kPassword),
                               "application/x-www-form-urlencoded");
    return answer.status == 200 ? QString::fromStdString(answer.json()["token"].get<std::string>())
                                : QString();
}

// A second restaurant with one of everything, written straight into the file while no server runs.
struct OtherRestaurant {
    // Ids of the rows written for the second restaurant. Each stays 0 when the database could not
    // be opened.
    qint64 restaurant = 0, order = 0, menu = 0, product = 0, productCategory = 0;
};

OtherRestaurant addOtherRestaurant(const QString& databasePath) {
    OtherRestaurant ids;
    {
        // The connection has its own name, and the block around the handles means db and q are
        // destroyed before removeDatabase below drops the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "other");
        db.setDatabaseName(databasePath);
        if (!db.open()) return ids;
        QSqlQuery q(db);
        // Returns the new row's id. A failing statement is logged, and its id is taken from
        // lastInsertId as it is.
        const auto insert = [&q](const QString& statement) {
            if (!q.exec(statement)) qWarning() << statement;
            return q.lastInsertId().toLongLong();
        };
        // Already quoted, because it is pasted into the SQL text.
        const QString now = "'2024-05-02T09:15:00.000000Z'";
        ids.restaurant = insert(
            "INSERT INTO restaurants (name, slug, is_activated, created_at) VALUES ('Autre', "
            "'autre', 1, " +
            now + ")");
        const QString r = QString::number(ids.restaurant);
        const qint64 category =
            insert("INSERT INTO menu_categories (restaurant_id, name) VALUES (" + r + ", 'C')");
        ids.menu = insert("INSERT INTO menus (restaurant_id, menu_categorie_id, name, price) VALUES (" + r +
                          ", " + QString::number(category) + ", 'M', 1000)");
        ids.order = insert(
            "INSERT INTO orders (restaurant_id, type, statut, total_amount, created_at, updated_at) "
            "VALUES (" +
            r + ", 'bus', 'waiting', 1000, " + now + ", " + now + ")");
        ids.productCategory =
            insert("INSERT INTO product_categories (restaurant_id, name) VALUES (" + r + ", 'PC')");
        ids.product = insert(
            "INSERT INTO products (restaurant_id, product_category_id, name, type, unit_price) "
            "VALUES (" +
            r + ", " + QString::number(ids.productCategory) + ", 'P', 'product', 5)");
    }
    QSqlDatabase::removeDatabase("other");
    return ids;
}

// Rows the generated orders never hold, for the first restaurant: text needing every escape, orders
// without lines or with a dangling menu, fractional quantities, a created_at shared by two orders,
// sales whose order is missing. Written straight into the file while no server runs.
bool addOddRows(const QString& databasePath) {
    // Stays true only while every statement prepares and runs. After the first failure the lambda
    // neither prepares nor executes again, and the function returns false.
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "odd");
        db.setDatabaseName(databasePath);
        if (!db.open()) return false;
        QSqlQuery q(db);
        // Covers quote and backslash, the five short escapes, control characters at both ends of
        // the range JSON must escape, 0x7f just past that range, multi-byte UTF-8 and a trailing
        // space.
        const QString odd = QString::fromUtf8("Ndèye \"la\" \\ Fall\t\n\r\b\f\x01\x1f\x7f — 🍲 ");
        const auto run = [&](const QString& statement, const QVariantList& values = {}) {
            ok = ok && q.prepare(statement);
            for (const QVariant& value : values) q.addBindValue(value);
            ok = ok && q.exec();
            if (!ok) qWarning() << statement << q.lastError().text();
            return q.lastInsertId().toLongLong();
        };
        // Both odd orders and all odd transactions share this created_at, so their order in the
        // lists rests on the id DESC tie-break.
        const QString when = "2030-01-01T00:00:00.000000Z";
        const qint64 customer =
            run("INSERT INTO customers (restaurant_id, name, phone, type, vehicule_desc) VALUES (1, ?, ?, ?, "
                "NULL)",
                {odd, odd, "bus"});
        // An order with no user, address_id 999999, a total of 0.005, the odd text as note and no
        // items.
        const qint64 first =
            run("INSERT INTO orders (restaurant_id, user_id, order_ref, type, statut, address_id, note, "
                "total_amount, "
                "customer_id, created_at, updated_at) VALUES (1, NULL, 'ODD-1', 'personal', 'waiting', "
                "999999, ?, "
                "0.005, ?, ?, ?)",
                {odd, customer, when, when});
        // A total of 1e20 checks how a very large amount is written.
        const qint64 second = run(
            "INSERT INTO orders (restaurant_id, user_id, order_ref, type, statut, total_amount, created_at, "
            "updated_at) VALUES (1, 1, 'ODD-2', 'bus', 'delivered', 1e20, ?, ?)",
            {when, when});
        // A quantity of 1.5 on a line whose menu id is 999999, with NULL seat_numbers, the odd
        // text as comment, and one seat carrying the odd text.
        const qint64 line =
            run("INSERT INTO order_items (order_id, menu_id, quantity, unit_price, seat_numbers, comment) "
                "VALUES (?, 999999, 1.5, 0.1, NULL, ?)",
                {second, odd});
        run("INSERT INTO order_item_seats (order_item_id, seat_number, statut) VALUES (?, ?, 'returned')",
            {line, odd});
        run("INSERT INTO order_items (order_id, menu_id, quantity, unit_price) VALUES (?, 1, 0.1, 2500)",
            {second});
        // Sales for the first order, for the second order, and for order id 999999. With no
        // matching order, the reference writes null for both the order and the customer.
        for (const QVariant& order : {QVariant(first), QVariant(second), QVariant(999999)}) {
            run("INSERT INTO transactions (restaurant_id, user_id, order_id, type, total_amount, statut, "
                "created_at, updated_at) VALUES (1, 1, ?, 'sale', 10, 'paid', ?, ?)",
                {order, when, when});
        }
        // A purchase with no order and no user, a NULL paid_amount and the odd text as statut. It
        // carries lines for product 999999 and product 1.
        const qint64 purchase = run(
            "INSERT INTO transactions (restaurant_id, user_id, type, total_amount, paid_amount, discount, "
            "statut, created_at, updated_at) VALUES (1, NULL, 'purchase', 3.333, NULL, 0.5, ?, ?, ?)",
            {odd, when, when});
        run("INSERT INTO transaction_items (transaction_id, product_id, quantity, unit_price) VALUES (?, "
            "999999, "
            "2.25, 0.125)",
            {purchase});
        run("INSERT INTO transaction_items (transaction_id, product_id, quantity, unit_price) VALUES (?, 1, "
            "3, 7)",
            {purchase});
    }
    QSqlDatabase::removeDatabase("odd");
    return ok;
}

// Where two answers first differ, with a little of each around it.
QByteArray firstDifference(const QByteArray& actual, const QByteArray& expected) {
    // at stops at the first byte that differs, or at the shorter length when one answer is a
    // prefix of the other. The window starts up to 60 bytes earlier and spans 120 bytes. A
    // difference at byte 100 shows bytes 40 to 159 of each, and one at byte 20 shows bytes 0 to
    // 119.
    qsizetype at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    const qsizetype from = std::max<qsizetype>(0, at - 60);
    return "at byte " + QByteArray::number(at) + " of " + QByteArray::number(actual.size()) + "/" +
           QByteArray::number(expected.size()) + "\n  got:      " + actual.mid(from, 120) +
           "\n  expected: " + expected.mid(from, 120);
}

}  // namespace

class TestDevServer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void anotherRestaurantIsRefused_data();
    void anotherRestaurantIsRefused();
    void validationErrorsKeepFormOrder();
    void logosArePublicImages();
    void listsAreWhatATreeBuilderDumps_data();
    void listsAreWhatATreeBuilderDumps();
    void listsAnswer304UntilAWrite_data();
    void listsAnswer304UntilAWrite();
    void gzipWhenAskedAndTheSameOnceInflated();
    void noGzipAnswersPlainWhateverIsAnnounced();
    void unchangedListCostsAFewHundredBytes();
    void restartKeepsCommittedDataAndNoSecretInClear();

private:
    // Holds shared.sqlite for the shared server and restart.sqlite for the restart test.
    QTemporaryDir m_dir;
    // Started once in initTestCase and kept for every test. Its destructor stops it.
    DevServerProcess m_server;
    OtherRestaurant m_other;
    // The admin token from initTestCase. The extra no-gzip server, which reads the same file, also
    // accepts it.
    QString m_token;
};

// The file is seeded by a server that is then stopped, because the next two steps write into the
// file directly. Only after that is the shared server started on it.
void TestDevServer::initTestCase() {
    QVERIFY(m_dir.isValid());
    const QString path = m_dir.filePath("shared.sqlite");
    DevServerProcess seeding;
    QVERIFY(seeding.start(path, {"--seed", "demo", "--demo-password", kPassword, "--seed-orders", "150"}));
    QVERIFY(seeding.stop());
    m_other = addOtherRestaurant(path);
    QVERIFY(addOddRows(path));
    QVERIFY(m_other.order > 0 && m_other.product > 0);
    QVERIFY(m_server.start(path));
    m_token = signIn(m_server.baseUrl());
    QVERIFY(!m_token.isEmpty());
}

void TestDevServer::anotherRestaurantIsRefused_data() {
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");

    // Every list is requested with the other restaurant's id, and each row expects 403 with a
    // message.
    const QByteArray r = QByteArray::number(m_other.restaurant);
    for (const char* list :
         {"/api/orders/", "/api/menus/categories/", "/api/routes/", "/api/addresses/", "/api/companies/",
          "/api/products/", "/api/products/categories/", "/api/transactions/"}) {
        QTest::newRow(list) << QByteArray("GET") << QString::fromLatin1(list) + r << QByteArray();
    }
    const QString order = "/api/orders/" + QString::number(m_other.order);
    QTest::newRow("status of its order")
        << QByteArray("POST") << order + "/update-statut" << QByteArray(R"({"statut":"cancelled"})");
    QTest::newRow("seats of its order") << QByteArray("POST") << order + "/return-seats"
                                        << QByteArray(R"({"statut":"delivered","returned_seats":[]})");
    // The remaining rows either name the other restaurant as owner or, acting as restaurant 1,
    // point at its menu, product or product category.
    QTest::newRow("order for it")
        << QByteArray("POST") << QStringLiteral("/api/orders")
        << QByteArray(R"({"restaurant_id":")" + r +
                      R"(","type":"personal",)"
                      R"("delivery_address":"x","total_amount":"1.0","items":[{"menu_id":1,)"
                      R"("quantity":1.0,"unit_price":1.0}],"customer_name":"a","customer_phone":"1"})");
    QTest::newRow("order with its menu")
        << QByteArray("POST") << QStringLiteral("/api/orders")
        << QByteArray(R"({"restaurant_id":"1","type":"personal","delivery_address":"x","total_amount":"1.0",)"
                      R"("items":[{"menu_id":)" +
                      QByteArray::number(m_other.menu) +
                      R"(,"quantity":1.0,"unit_price":1.0}],"customer_name":"a","customer_phone":"1"})");
    QTest::newRow("purchase of its product")
        << QByteArray("POST") << QStringLiteral("/api/transactions")
        << QByteArray(R"({"restaurant_id":"1","type":"purchase","total_amount":"5.0","paid_amount":"5.0",)"
                      R"("discount":"0.0","details":[{"product_id":)" +
                      QByteArray::number(m_other.product) + R"(,"quantity":1,"unit_price":5.0}]})");
    QTest::newRow("product in its category")
        << QByteArray("POST") << QStringLiteral("/api/products")
        << QByteArray("restaurant_id=1&product_category_id=" + QByteArray::number(m_other.productCategory) +
                      "&name=P&description=&type=product&unit=&price=1.0&stock=0.0");
    QTest::newRow("category for it") << QByteArray("POST") << QStringLiteral("/api/products/categories")
                                     << QByteArray("restaurant_id=" + r + "&name=N&description=");
}

void TestDevServer::anotherRestaurantIsRefused() {
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    // A body starting with '{' is sent as JSON and anything else as form fields. GET rows have no
    // body and send no content type.
    const QByteArray type = body.startsWith('{') ? "application/json" : "application/x-www-form-urlencoded";
    const Answer answer =
        call(m_server.baseUrl(), method, path, body, body.isEmpty() ? QByteArray() : type, m_token);
    QCOMPARE(answer.status, 403);
    QVERIFY(answer.json()["message"].is_string());
}

void TestDevServer::validationErrorsKeepFormOrder() {
    // Fields fail in the order the client sent them; the client shows the first.
    const Answer order = call(m_server.baseUrl(), "POST", "/api/orders",
                              R"({"restaurant_id":"1","type":"bus","total_amount":"x","items":[],)"
                              R"("vehicule_id":"","route_id":"2","collector_name":""})",
                              "application/json", m_token);
    // restaurant_id, type and route_id are absent from the expected keys. The other fields must
    // come in the order they were sent, and message repeats the first text of the first key.
    QCOMPARE(order.status, 422);
    const Json orderBody = order.json();
    std::vector<std::string> keys;
    for (const auto& [key, texts] : orderBody["errors"].items()) keys.push_back(key);
    QCOMPARE(keys, (std::vector<std::string>{"total_amount", "items", "vehicule_id", "collector_name"}));
    QCOMPARE(orderBody["message"], orderBody["errors"]["total_amount"][0]);

    // A body that is not JSON is reported under details, one of the transaction's own fields.
    const Answer notJson =
        call(m_server.baseUrl(), "POST", "/api/transactions", "{not json", "application/json", m_token);
    QCOMPARE(notJson.status, 422);
    QVERIFY(notJson.json()["errors"].contains("details"));

    // This one request carries its error as one text.
    const Answer category =
        call(m_server.baseUrl(), "POST", "/api/products/categories",
             "restaurant_id=1&name=+&description=", "application/x-www-form-urlencoded", m_token);
    // name=+ decodes to a single space in form encoding, which makes a blank name.
    QCOMPARE(category.status, 422);
    QVERIFY(category.json()["errors"].is_string());
}

// The restaurant's logo comes back as a path on the server, and each company's logo_url as an
// absolute URL on it. Both are fetched without a token and must be PNG images, while an unknown
// logo name gives 404.
void TestDevServer::logosArePublicImages() {
    const Answer user = call(m_server.baseUrl(), "GET", "/api/user", {}, {}, m_token);
    const QString logo = QString::fromStdString(user.json()["user"]["restaurant"]["logo"].get<std::string>());
    const Answer companies = call(m_server.baseUrl(), "GET", "/api/companies/1", {}, {}, m_token);
    const Json companyList = companies.json()["companies"];
    QString companyLogo;
    // The last company with a string logo_url is the one checked.
    for (const Json& company : companyList) {
        if (company["logo_url"].is_string())
            companyLogo = QString::fromStdString(company["logo_url"].get<std::string>());
    }
    QVERIFY(companyLogo.startsWith(m_server.baseUrl()));

    // The company URL is cut back to its path because call() adds the base URL in front.
    for (const QString& path : {logo, companyLogo.mid(m_server.baseUrl().size())}) {
        const Answer image = call(m_server.baseUrl(), "GET", path);
        QCOMPARE(image.status, 200);
        QCOMPARE(image.contentType, QByteArray("image/png"));
        QVERIFY(image.body.startsWith("\x89PNG\r\n\x1a\n"));
    }
    QCOMPARE(call(m_server.baseUrl(), "GET", "/storage/logos/missing.png").status, 404);
}

void TestDevServer::listsAreWhatATreeBuilderDumps_data() {
    QTest::addColumn<QString>("list");
    QTest::newRow("orders") << "orders";
    QTest::newRow("transactions") << "transactions";
}

// The lists are written straight into the answer for speed; they must stay exactly what building
// and dumping a tree gives, escapes, number forms, nesting and order included.
void TestDevServer::listsAreWhatATreeBuilderDumps() {
    QFETCH(QString, list);
    // The server answers first. The reference is then read from the same file through a connection
    // of its own while the server keeps running.
    const Answer answer = call(m_server.baseUrl(), "GET", "/api/" + list + "/1", {}, {}, m_token);
    QCOMPARE(answer.status, 200);

    QByteArray expected;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "reference");
        db.setDatabaseName(m_dir.filePath("shared.sqlite"));
        QVERIFY(db.open());
        const QString origin = m_server.baseUrl();
        const Json records = list == QLatin1String("orders") ? reference_lists::orders(db, 1, origin)
                                                             : reference_lists::transactions(db, 1, origin);
        // More than 40 records shows that the seeded rows are present.
        QVERIFY(records.size() > 40);
        // The records are wrapped under the list's name and dumped compactly, as in
        // {"orders":[...]}, which forms the whole expected body.
        expected = QByteArray::fromStdString(Json{{list.toStdString(), records}}.dump());
    }
    // Called after the block has destroyed db, so the connection can be removed.
    QSqlDatabase::removeDatabase("reference");
    QVERIFY2(answer.body == expected, firstDifference(answer.body, expected).constData());
}

void TestDevServer::listsAnswer304UntilAWrite_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("validator");
    // Each list is checked with both validators: ETag is sent back through If-None-Match, and
    // Last-Modified through If-Modified-Since.
    for (const char* list : {"/api/orders/1", "/api/transactions/1", "/api/products/1",
                             "/api/products/categories/1", "/api/menus/categories/1"}) {
        QTest::addRow("%s by tag", list) << list << QByteArray("If-None-Match");
        QTest::addRow("%s by date", list) << list << QByteArray("If-Modified-Since");
    }
}

void TestDevServer::listsAnswer304UntilAWrite() {
    QFETCH(QString, path);
    QFETCH(QByteArray, validator);
    // Sends the validator header only when given a value, so get({}) is a plain GET.
    const auto get = [&](const QByteArray& value) {
        return call(m_server.baseUrl(), "GET", path, {}, {}, m_token,
                    value.isEmpty() ? QList<std::pair<QByteArray, QByteArray>>{}
                                    : QList<std::pair<QByteArray, QByteArray>>{{validator, value}});
    };
    const Answer first = get({});
    QCOMPARE(first.status, 200);
    const QByteArray kept = first.header(validator == "If-None-Match" ? "ETag" : "Last-Modified");
    QVERIFY(!kept.isEmpty());

    const Answer again = get(kept);
    QCOMPARE(again.status, 304);
    QVERIFY(again.body.isEmpty());

    // Any write, even one to another list, is a new version of every list.
    const QByteArray name = "Écrit " + QByteArray::number(QDateTime::currentMSecsSinceEpoch());
    // The category name carries the current time in milliseconds, so each of the ten rows adds a
    // different category.
    QCOMPARE(
        call(m_server.baseUrl(), "POST", "/api/products/categories",
             "restaurant_id=1&name=" + QUrl::toPercentEncoding(QString::fromUtf8(name)) + "&description=",
             "application/x-www-form-urlencoded", m_token)
            .status,
        200);
    // The old validator no longer matches, so the full answer comes back with a new ETag, and the
    // new validator gives 304 again.
    const Answer afterWrite = get(kept);
    QCOMPARE(afterWrite.status, 200);
    QVERIFY(afterWrite.header("ETag") != first.header("ETag"));
    QCOMPARE(get(afterWrite.header(validator == "If-None-Match" ? "ETag" : "Last-Modified")).status, 304);
}

// Qt inflates by itself only when it announced gzip itself; a hand-set header gets the raw member.
void TestDevServer::gzipWhenAskedAndTheSameOnceInflated() {
    // Three fetches of one list: identity for the plain bytes, a hand-set gzip header for the raw
    // member, and no header so that Qt negotiates and inflates.
    const QString path = "/api/orders/1";
    const Answer plain =
        call(m_server.baseUrl(), "GET", path, {}, {}, m_token, {{"Accept-Encoding", "identity"}});
    const Answer raw = call(m_server.baseUrl(), "GET", path, {}, {}, m_token, {{"Accept-Encoding", "gzip"}});
    const Answer inflated = call(m_server.baseUrl(), "GET", path, {}, {}, m_token);
    QCOMPARE(plain.status, 200);
    QVERIFY(plain.header("Content-Encoding").isEmpty());
    QCOMPARE(raw.header("Content-Encoding"), QByteArray("gzip"));
    QVERIFY(raw.body.startsWith("\x1f\x8b\x08"));
    // The compressed member must be smaller than a fifth of the plain size. The failure message
    // prints the compressed size.
    QVERIFY2(raw.body.size() * 5 < plain.body.size(), QByteArray::number(raw.body.size()).constData());
    // The trailer: CRC-32 and size of what was compressed.
    QCOMPARE(qFromLittleEndian<quint32>(raw.body.constData() + raw.body.size() - 8),
             ZipWriter::crc32(plain.body));
    // The last four bytes hold the uncompressed size modulo 2^32, which here is simply the plain
    // body's size.
    QCOMPARE(qFromLittleEndian<quint32>(raw.body.constData() + raw.body.size() - 4),
             static_cast<quint32>(plain.body.size()));
    QCOMPARE(inflated.body, plain.body);

    // q=0 marks gzip as not acceptable, so the answer must be plain even though gzip is named.
    const Answer refused =
        call(m_server.baseUrl(), "GET", path, {}, {}, m_token, {{"Accept-Encoding", "gzip;q=0, identity"}});
    QVERIFY(refused.header("Content-Encoding").isEmpty());
    QCOMPARE(refused.body, plain.body);
}

void TestDevServer::noGzipAnswersPlainWhateverIsAnnounced() {
    // A second server on the same file with a port of its own, stopped by its destructor when the
    // test ends. The shared server keeps running meanwhile.
    DevServerProcess plainServer;
    QVERIFY(plainServer.start(m_dir.filePath("shared.sqlite"), {"--no-gzip"}));
    const QString path = "/api/orders/1";
    const Answer identity =
        call(plainServer.baseUrl(), "GET", path, {}, {}, m_token, {{"Accept-Encoding", "identity"}});
    const Answer asked =
        call(plainServer.baseUrl(), "GET", path, {}, {}, m_token, {{"Accept-Encoding", "gzip, deflate"}});
    QCOMPARE(identity.status, 200);
    QCOMPARE(asked.status, 200);
    QVERIFY(asked.header("Content-Encoding").isEmpty());
    // A body over 100000 bytes shows that the full list was sent.
    QVERIFY(asked.body.size() > 100000);
    QCOMPARE(asked.body, identity.body);
}

// What a client's reload of an unchanged list costs on the wire, headers included.
void TestDevServer::unchangedListCostsAFewHundredBytes() {
    const Answer first = call(m_server.baseUrl(), "GET", "/api/orders/1", {}, {}, m_token);
    QVERIFY(first.body.size() > 100000);
    // A raw socket is used so that the bytes of the status line and the headers count toward the
    // total.
    const QUrl url(m_server.baseUrl());
    QTcpSocket socket;
    socket.connectToHost(url.host(), static_cast<quint16>(url.port()));
    QVERIFY(socket.waitForConnected(5000));
    // Connection: close makes the server end the connection after the 304, which ends the read
    // loop below.
    socket.write("GET /api/orders/1 HTTP/1.1\r\nHost: " + url.authority().toLatin1() +
                 "\r\nAuthorization: Bearer " + m_token.toLatin1() + "\r\nAccept-Encoding: gzip, deflate" +
                 "\r\nIf-None-Match: " + first.header("ETag") + "\r\nConnection: close\r\n\r\n");
    QByteArray received;
    // Reads until the peer closes or five seconds pass with no data. The last readAll takes
    // whatever arrived with the close.
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000))
        received += socket.readAll();
    received += socket.readAll();
    QVERIFY2(received.startsWith("HTTP/1.1 304"), received.left(200).constData());
    // The whole 304 answer must fit in 500 bytes, against more than 100000 for the full list.
    QVERIFY2(received.size() < 500, received.constData());
}

void TestDevServer::restartKeepsCommittedDataAndNoSecretInClear() {
    // A file of its own, so the seeding and the write here leave the shared file untouched.
    const QString path = m_dir.filePath("restart.sqlite");
    DevServerProcess first;
    QVERIFY(first.start(path, {"--seed", "demo", "--demo-password", kPassword}));
    const QString token = signIn(first.baseUrl());
    const Answer created =
        call(first.baseUrl(), "POST", "/api/products/categories",
             "restaurant_id=1&name=Conserves&description=", "application/x-www-form-urlencoded", token);
    QCOMPARE(created.status, 200);
    // stop() must report a normal exit with status 0 before the file is read.
    QVERIFY(first.stop());

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Neither the demo password nor the issued token may appear as raw bytes anywhere in the
    // database file.
    QVERIFY(!bytes.contains(QByteArray(kPassword)));
    QVERIFY(!bytes.contains(token.toLatin1()));

    DevServerProcess second;
    // Restarts on the same file and asks for seeding again under another password. The old token
    // must still be accepted.
    QVERIFY(second.start(path, {"--seed", "demo", "--demo-password", "other-password"}));
    QCOMPARE(call(second.baseUrl(), "GET", "/api/user", {}, {}, token).status, 200);
    const Answer categories = call(second.baseUrl(), "GET", "/api/products/categories/1", {}, {}, token);
    const Json categoryList = categories.json()["categories"];
    int conserves = 0;
    // Comparing the name to the text gives a bool that adds 0 or 1. Exactly one Conserves means
    // the committed row survived the restart and was not duplicated.
    for (const Json& category : categoryList) conserves += category["name"] == "Conserves";
    QCOMPARE(conserves, 1);
}

MESTIVA_TEST_GUILESS_MAIN(TestDevServer)
#include "tst_devserver.moc"
