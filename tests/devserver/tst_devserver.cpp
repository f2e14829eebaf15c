#include "devserver/devserver_process.h"
#include "test_registry.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest/QtTest>

#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

namespace {

constexpr auto kPassword = "server-test-pass";

struct Answer {
    int status = 0;
    QByteArray contentType;
    QByteArray body;
    [[nodiscard]] Json json() const { return Json::parse(body.toStdString(), nullptr, false); }
};

Answer call(const QString& baseUrl, const QByteArray& method, const QString& path,
            const QByteArray& body = {}, const QByteArray& contentType = {}, const QString& token = {}) {
    static QNetworkAccessManager network;
    QNetworkRequest request(QUrl(baseUrl + path));
    request.setRawHeader("Accept", "application/json");
    if (!token.isEmpty()) request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    if (!contentType.isEmpty()) request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    QNetworkReply* reply = network.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                  reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), reply->readAll()};
    reply->deleteLater();
    return answer;
}

QString signIn(const QString& baseUrl, const QString& username = QStringLiteral("admin")) {
    const Answer answer = call(baseUrl, "POST", "/api/login",
                               "username=" + username.toUtf8() + "&password=" + QByteArray(kPassword),
                               "application/x-www-form-urlencoded");
    return answer.status == 200 ? QString::fromStdString(answer.json()["token"].get<std::string>())
                                : QString();
}

// A second restaurant with one of everything, written straight into the file while no server runs.
struct OtherRestaurant {
    qint64 restaurant = 0, order = 0, menu = 0, product = 0, productCategory = 0;
};

OtherRestaurant addOtherRestaurant(const QString& databasePath) {
    OtherRestaurant ids;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "other");
        db.setDatabaseName(databasePath);
        if (!db.open()) return ids;
        QSqlQuery q(db);
        const auto insert = [&q](const QString& statement) {
            if (!q.exec(statement)) qWarning() << statement;
            return q.lastInsertId().toLongLong();
        };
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

}  // namespace

class TestDevServer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void anotherRestaurantIsRefused_data();
    void anotherRestaurantIsRefused();
    void validationErrorsKeepFormOrder();
    void logosArePublicImages();
    void restartKeepsCommittedDataAndNoSecretInClear();

private:
    QTemporaryDir m_dir;
    DevServerProcess m_server;
    OtherRestaurant m_other;
    QString m_token;
};

void TestDevServer::initTestCase() {
    QVERIFY(m_dir.isValid());
    const QString path = m_dir.filePath("shared.sqlite");
    DevServerProcess seeding;
    QVERIFY(seeding.start(path, {"--seed", "demo", "--demo-password", kPassword}));
    QVERIFY(seeding.stop());
    m_other = addOtherRestaurant(path);
    QVERIFY(m_other.order > 0 && m_other.product > 0);
    QVERIFY(m_server.start(path));
    m_token = signIn(m_server.baseUrl());
    QVERIFY(!m_token.isEmpty());
}

void TestDevServer::anotherRestaurantIsRefused_data() {
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");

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
    QCOMPARE(order.status, 422);
    const Json orderBody = order.json();
    std::vector<std::string> keys;
    for (const auto& [key, texts] : orderBody["errors"].items()) keys.push_back(key);
    QCOMPARE(keys, (std::vector<std::string>{"total_amount", "items", "vehicule_id", "collector_name"}));
    QCOMPARE(orderBody["message"], orderBody["errors"]["total_amount"][0]);

    const Answer notJson =
        call(m_server.baseUrl(), "POST", "/api/transactions", "{not json", "application/json", m_token);
    QCOMPARE(notJson.status, 422);
    QVERIFY(notJson.json()["errors"].contains("details"));

    // This one request carries its error as one text.
    const Answer category =
        call(m_server.baseUrl(), "POST", "/api/products/categories",
             "restaurant_id=1&name=+&description=", "application/x-www-form-urlencoded", m_token);
    QCOMPARE(category.status, 422);
    QVERIFY(category.json()["errors"].is_string());
}

void TestDevServer::logosArePublicImages() {
    const Answer user = call(m_server.baseUrl(), "GET", "/api/user", {}, {}, m_token);
    const QString logo = QString::fromStdString(user.json()["user"]["restaurant"]["logo"].get<std::string>());
    const Answer companies = call(m_server.baseUrl(), "GET", "/api/companies/1", {}, {}, m_token);
    const Json companyList = companies.json()["companies"];
    QString companyLogo;
    for (const Json& company : companyList) {
        if (company["logo_url"].is_string())
            companyLogo = QString::fromStdString(company["logo_url"].get<std::string>());
    }
    QVERIFY(companyLogo.startsWith(m_server.baseUrl()));

    for (const QString& path : {logo, companyLogo.mid(m_server.baseUrl().size())}) {
        const Answer image = call(m_server.baseUrl(), "GET", path);
        QCOMPARE(image.status, 200);
        QCOMPARE(image.contentType, QByteArray("image/png"));
        QVERIFY(image.body.startsWith("\x89PNG\r\n\x1a\n"));
    }
    QCOMPARE(call(m_server.baseUrl(), "GET", "/storage/logos/missing.png").status, 404);
}

void TestDevServer::restartKeepsCommittedDataAndNoSecretInClear() {
    const QString path = m_dir.filePath("restart.sqlite");
    DevServerProcess first;
    QVERIFY(first.start(path, {"--seed", "demo", "--demo-password", kPassword}));
    const QString token = signIn(first.baseUrl());
    const Answer created =
        call(first.baseUrl(), "POST", "/api/products/categories",
             "restaurant_id=1&name=Conserves&description=", "application/x-www-form-urlencoded", token);
    QCOMPARE(created.status, 200);
    QVERIFY(first.stop());

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(!bytes.contains(QByteArray(kPassword)));
    QVERIFY(!bytes.contains(token.toLatin1()));

    DevServerProcess second;
    QVERIFY(second.start(path, {"--seed", "demo", "--demo-password", "other-password"}));
    QCOMPARE(call(second.baseUrl(), "GET", "/api/user", {}, {}, token).status, 200);
    const Answer categories = call(second.baseUrl(), "GET", "/api/products/categories/1", {}, {}, token);
    const Json categoryList = categories.json()["categories"];
    int conserves = 0;
    for (const Json& category : categoryList) conserves += category["name"] == "Conserves";
    QCOMPARE(conserves, 1);
}

MESTIVA_TEST_GUILESS_MAIN(TestDevServer)
#include "tst_devserver.moc"
