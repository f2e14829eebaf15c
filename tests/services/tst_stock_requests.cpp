/*
 * Drives the product, category and transaction services against a local TestBackend and checks
 * both directions of each call. It checks the exact paths, headers and form or JSON bodies the
 * services send. It also checks how each status and body the server returns maps to the response's
 * error, message and data. Data-driven slots pair a _data table with a runner that fetches one
 * row, scripts the server's answer, waits on the service call with waitFor and compares. Purchase
 * tests route std::cout through CoutCapture, since the purchase call writes its received status
 * and body there.
 */
#include "models/error_texts.h"
#include "services/product/product_category_service.h"
#include "services/product/product_service.h"
#include "services/transaction/transaction_service.h"
#include "support/printers.h"
#include "support/test_backend.h"
#include "support/wait_for.h"
#include "test_registry.h"

#include <QtTest/QTest>

#include <iostream>
#include <limits>
#include <sstream>

namespace tst_stock_requests {

// Creating products, categories and purchases.
class TestStockRequests : public QObject {
    Q_OBJECT

private slots:
    void creationFormsSendExactly_data();
    void creationFormsSendExactly();
    void formCreationOutcome_data();
    void formCreationOutcome();
    void purchaseBody();
    void purchaseOutcome_data();
    void purchaseOutcome();
    void purchasePrintsStatusAndBody();
    void purchaseWithNumberJsonCannotHold_data();
    void purchaseWithNumberJsonCannotHold();
};

namespace {

// The exact Content-Type the form-based creations must send, compared byte for byte.
const QByteArray kForm = "application/x-www-form-urlencoded; charset=utf-8";
// The names in these records are the ones the outcome tests look for, and kTransaction's id 30 is
// what purchaseOutcome checks.
const QByteArray kProduct =
    R"({"id":21,"name":"Riz","type":"product","stock":"0.00","unit_price":"1500.00"})";
const QByteArray kCategory = R"({"id":3,"name":"Boissons","description":"Jus"})";
const QByteArray kTransaction =
    R"({"id":30,"type":"purchase","total_amount":"2501.00","transaction_items":[]})";

// Turns an empty column value into nullopt, so a row written with QString() means the response
// must carry no error or no message.
std::optional<QString> expected(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// These lines pin the number formats: the integral quantity qint64(1) must be sent as 1, while the
// double 2.0 keeps its point and 0.5 stays 0.5.
const QList<PurchaseLine> kLines{{4, qint64(1), 1500.0}, {9, 2.0, 250.5}, {11, 0.5, 1000.0}};

// Collects what is written to the standard output while it lives.
class CoutCapture {
public:
    // m_buffer is declared before m_previous, so it is already built when its buffer is swapped
    // into std::cout here; since the destructor puts back the buffer seen at creation, nested
    // captures must end in reverse order.
    CoutCapture() : m_previous(std::cout.rdbuf(m_buffer.rdbuf())) {}
    ~CoutCapture() { std::cout.rdbuf(m_previous); }
    [[nodiscard]] std::string text() const { return m_buffer.str(); }

private:
    std::ostringstream m_buffer;
    std::streambuf* m_previous;
};

}  // namespace

// Each row gives the service inputs and the expected path and urlencoded body; spaces become +, é
// becomes %C3%A9 and & becomes %26.
void TestStockRequests::creationFormsSendExactly_data() {
    QTest::addColumn<bool>("category");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("stock");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("body");

    // Whole doubles keep one decimal: 1500.0 is sent as price=1500.0 and 0.0 as stock=0.0, and the
    // empty unit is still sent as unit=.
    QTest::newRow("product, whole numbers get a point")
        << false << 1500.0 << 0.0 << QByteArray("/api/products")
        << QByteArray(
               "restaurant_id=7&product_category_id=3&name=Riz+parfum%C3%A9&description=Sac+de+25+kg+%26+plus"
               "&type=product&unit=&price=1500.0&stock=0.0");
    // 1e21 is written in exponent form, and its + is percent-encoded as %2B so it is not read back
    // as a space.
    QTest::newRow("product, fraction and exponent")
        << false << 2.5 << 1e21 << QByteArray("/api/products")
        << QByteArray(
               "restaurant_id=7&product_category_id=3&name=Riz+parfum%C3%A9&description=Sac+de+25+kg+%26+plus"
               "&type=product&unit=&price=2.5&stock=1e%2B21");
    // A category form carries only restaurant_id, name and description, so the price and stock
    // columns are unused in this row.
    QTest::newRow("category")
        << true << 0.0 << 0.0 << QByteArray("/api/products/categories")
        << QByteArray("restaurant_id=7&name=Riz+parfum%C3%A9&description=Sac+de+25+kg+%26+plus");
}

void TestStockRequests::creationFormsSendExactly() {
    QFETCH(bool, category);
    QFETCH(double, price);
    QFETCH(double, stock);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, body);
    // The token and restaurant id set here must reappear as the Bearer header and as
    // restaurant_id=7 in the body.
    TestBackend backend;
    backend.setToken(u"8|tok"_qs);
    backend.setRestaurantId(7);

    // Only the recorded request is checked, so the service results are discarded.
    if (category) {
        (void)waitFor(
            product_category_service::addProductCategory(u"Riz parfumé"_qs, u"Sac de 25 kg & plus"_qs));
    } else {
        (void)waitFor(product_service::creatProduct(3, u"Riz parfumé"_qs, u"Sac de 25 kg & plus"_qs,
                                                    u"product"_qs, price, stock));
    }

    const RecordedRequest request = backend.server().lastRequest();
    QCOMPARE(request.method, "POST");
    QCOMPARE(request.path, path);
    // Compares order as well as names: form requests send Accept, Authorization, Content-Type in
    // that order, unlike the purchase request.
    QCOMPARE(request.ownHeaderNames(), (QList<QByteArray>{"Accept", "Authorization", "Content-Type"}));
    QCOMPARE(request.header("Authorization"), "Bearer 8|tok");
    QCOMPARE(request.header("Content-Type"), kForm);
    QCOMPARE(request.body, body);
}

// The loop adds the same eight cases for both creations; error holds the expected error text,
// empty for success, and message the expected success message.
void TestStockRequests::formCreationOutcome_data() {
    QTest::addColumn<bool>("category");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("message");

    const QString generic = errors::kGeneric;
    const QString connection = errors::kConnection;
    for (const bool category : {false, true}) {
        const char* name = category ? "category" : "product";
        // record is the key and object a successful answer must contain; without it even a 200
        // becomes the connection error.
        const QByteArray record = category ? "\"category\":" + kCategory : "\"product\":" + kProduct;
        QTest::addRow("%s 200", name)
            << category << 200 << "{\"message\":\"Créé.\"," + record + "}" << QString() << u"Créé."_qs;
        QTest::addRow("%s 200 message absent", name)
            << category << 200 << "{" + record + "}" << QString() << QString();
        QTest::addRow("%s 200 record missing", name)
            << category << 200 << QByteArray(R"({"message":"Créé."})") << connection << QString();
        // Only 200 counts as success: a 201 carrying a valid record still yields the generic
        // error.
        QTest::addRow("%s 201", name) << category << 201 << "{" + record + "}" << generic << QString();
        QTest::addRow("%s 400", name)
            << category << 400 << QByteArray(R"({"error":"x"})") << generic << QString();
        QTest::addRow("%s 401", name)
            << category << 401 << QByteArray("{}") << QString(errors::kUnauthorized) << QString();
        QTest::addRow("%s 422 without texts", name)
            << category << 422 << QByteArray("{}") << generic << QString();
        QTest::addRow("%s 500", name)
            << category << 500 << QByteArray(R"({"error":"boom"})") << generic << QString();
    }
    // Only the category creation reads the backend's texts.
    QTest::newRow("product 404 with error")
        << false << 404 << QByteArray(R"({"error":"Introuvable"})") << generic << QString();
    QTest::newRow("product 422 errors as text")
        << false << 422 << QByteArray(R"({"errors":"Nom pris"})") << generic << QString();
    // The category call surfaces a string error or errors field from 404 and 422 answers; a
    // non-string value gives the connection error and a missing one the generic error.
    QTest::newRow("category 404 with error")
        << true << 404 << QByteArray(R"({"error":"Restaurant introuvable"})") << u"Restaurant introuvable"_qs
        << QString();
    QTest::newRow("category 404 without error")
        << true << 404 << QByteArray(R"({"message":"Not found"})") << generic << QString();
    QTest::newRow("category 404 error not text")
        << true << 404 << QByteArray(R"({"error":{"name":"x"}})") << connection << QString();
    QTest::newRow("category 422 errors as text")
        << true << 422 << QByteArray(R"({"errors":"Le nom existe déjà"})") << u"Le nom existe déjà"_qs
        << QString();
    QTest::newRow("category 422 errors as object")
        << true << 422 << QByteArray(R"({"errors":{"name":["Le nom existe déjà"]}})") << connection
        << QString();
    QTest::newRow("category 422 error instead of errors")
        << true << 422 << QByteArray(R"({"error":"Le nom existe déjà"})") << generic << QString();
}

void TestStockRequests::formCreationOutcome() {
    QFETCH(bool, category);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    QFETCH(QString, message);
    TestBackend backend;
    // answer() makes this the reply to every request the server gets in this row.
    backend.server().answer(status, body);

    std::optional<QString> gotError;
    std::optional<QString> gotMessage;
    bool hasData = false;
    if (category) {
        const auto response =
            waitFor(product_category_service::addProductCategory(u"Boissons"_qs, u"Jus"_qs));
        gotError = response.error;
        gotMessage = response.message;
        // hasData also proves the record was parsed, since its name must match the one in
        // kCategory or kProduct.
        hasData = response.data && response.data->name == u"Boissons"_qs;
    } else {
        const auto response =
            waitFor(product_service::creatProduct(3, u"Riz"_qs, {}, u"product"_qs, 1500, 0));
        gotError = response.error;
        gotMessage = response.message;
        hasData = response.data && response.data->name == u"Riz"_qs;
    }

    QCOMPARE(gotError, expected(error));
    // Message and data are checked only for success rows; error rows leave them unchecked.
    if (error.isEmpty()) {
        QCOMPARE(gotMessage, expected(message));
        QVERIFY(hasData);
    }
}

void TestStockRequests::purchaseBody() {
    TestBackend backend;
    backend.setToken(u"8|tok"_qs);
    backend.setRestaurantId(7);
    backend.server().answer(200, "{\"transaction\":" + kTransaction + "}");
    // Takes over std::cout for the rest of the test, so what the purchase call prints is caught
    // here.
    CoutCapture capture;

    (void)waitFor(transaction_service::creatTransaction(kLines, 2501, 2000, 0));

    const RecordedRequest request = backend.server().lastRequest();
    QCOMPARE(request.method, "POST");
    QCOMPARE(request.path, "/api/transactions");
    // Here Authorization comes before Accept, and the JSON request names its charset.
    QCOMPARE(request.ownHeaderNames(), (QList<QByteArray>{"Authorization", "Accept", "Content-Type"}));
    QCOMPARE(request.header("Authorization"), "Bearer 8|tok");
    QCOMPARE(request.header("Accept"), "application/json");
    QCOMPARE(request.header("Content-Type"), "application/json; charset=utf-8");
    // restaurant_id and the three amounts travel as strings, so 2501 becomes "2501.0". Each detail
    // keeps plain numbers: quantity 1 from the integral value, 2.0 and 0.5 from doubles.
    QCOMPARE(request.body,
             R"({"restaurant_id":"7","type":"purchase","total_amount":"2501.0","paid_amount":"2000.0",)"
             R"("discount":"0.0","details":[{"product_id":4,"quantity":1,"unit_price":1500.0},)"
             R"({"product_id":9,"quantity":2.0,"unit_price":250.5},)"
             R"({"product_id":11,"quantity":0.5,"unit_price":1000.0}]})");
}

// Same status mapping as the form creations: only a 200 with a transaction object succeeds, 201,
// 400 and 422 give the generic text even with a body, and 401 gives the unauthorized text.
void TestStockRequests::purchaseOutcome_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("message");

    QTest::newRow("200") << 200 << "{\"message\":\"Achat enregistré\",\"transaction\":" + kTransaction + "}"
                         << QString() << u"Achat enregistré"_qs;
    // A null message is read as no message, not as an error.
    QTest::newRow("200 message null")
        << 200 << "{\"message\":null,\"transaction\":" + kTransaction + "}" << QString() << QString();
    QTest::newRow("200 without transaction") << 200 << QByteArray(R"({"message":"Achat enregistré"})")
                                             << QString(errors::kConnection) << QString();
    QTest::newRow("201") << 201 << "{\"transaction\":" + kTransaction + "}" << QString(errors::kGeneric)
                         << QString();
    QTest::newRow("400") << 400 << QByteArray(R"({"message":"x"})") << QString(errors::kGeneric) << QString();
    QTest::newRow("401") << 401 << QByteArray("{}") << QString(errors::kUnauthorized) << QString();
    QTest::newRow("422") << 422 << QByteArray(R"({"errors":"Stock insuffisant"})")
                         << QString(errors::kGeneric) << QString();
}

void TestStockRequests::purchaseOutcome() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    QFETCH(QString, message);
    TestBackend backend;
    backend.server().answer(status, body);
    CoutCapture capture;

    const auto response = waitFor(transaction_service::creatTransaction(kLines, 2501, 2000, 0));

    QCOMPARE(response.error, expected(error));
    if (error.isEmpty()) {
        QCOMPARE(response.message, expected(message));
        QVERIFY(response.data);
        // id 30 comes from kTransaction, proving the transaction object was parsed.
        QCOMPARE(response.data->id, std::optional<qint64>(30));
    }
}

// The output must be exactly the status and the raw body, each followed by a newline, so the token
// set here must not appear in it.
void TestStockRequests::purchasePrintsStatusAndBody() {
    TestBackend backend;
    backend.setToken(u"8|secret-token"_qs);
    const QByteArray body = R"({"errors":{"details":["Produit inconnu"]}})";
    backend.server().answer(422, body);
    {
        CoutCapture capture;
        (void)waitFor(transaction_service::creatTransaction(kLines, 2501, 2000, 0));
        QCOMPARE(QByteArray::fromStdString(capture.text()), "422\n" + body + "\n");
    }
    // Without an answer there is nothing to print.
    backend.server().setDefaultAnswer(ScriptedAnswer::drop());
    CoutCapture capture;
    (void)waitFor(transaction_service::creatTransaction(kLines, 2501, 2000, 0));
    QCOMPARE(capture.text(), std::string());
}

// Values that JSON numbers cannot represent, one per row, placed in the quantity or the price.
void TestStockRequests::purchaseWithNumberJsonCannotHold_data() {
    QTest::addColumn<PurchaseLine>("line");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    QTest::newRow("NaN quantity") << PurchaseLine{4, nan, 1500.0};
    QTest::newRow("infinite quantity") << PurchaseLine{4, -infinity, 1500.0};
    QTest::newRow("NaN price") << PurchaseLine{4, qint64(1), nan};
}

void TestStockRequests::purchaseWithNumberJsonCannotHold() {
    QFETCH(PurchaseLine, line);
    TestBackend backend;

    const auto response = waitFor(transaction_service::creatTransaction({line}, 1500, 1500, 0));

    // The call must fail before anything is sent: the error is the connection text and the server
    // recorded no request.
    QCOMPARE(response.error, errors::kConnection);
    QVERIFY(backend.server().requests().isEmpty());
}

MESTIVA_TEST_GUILESS_MAIN(TestStockRequests)
}  // namespace tst_stock_requests
#include "tst_stock_requests.moc"
