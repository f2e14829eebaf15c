/*
 * Checks the stock records read from JSON: a fixture holding a purchase and a sale, the text form
 * of transaction totals and product stock, a product without a category, and a wrong-types table.
 * readsStockRecord maps a record name from a row to JsonSnippet::reads. Nested records are checked
 * in both directions: product in an item, category in a product, and order and customer in a
 * transaction. Well-formed ones are read through, and a bad type anywhere inside fails the outer
 * read.
 */
#include "models/transaction.h"
#include "test_registry.h"

#include "models/json_snippet.h"

#include <QTest>

namespace {

// An unknown record name throws instead of returning false, so a misspelled row cannot look like
// an expected failure.
bool readsStockRecord(const QString& record, const QByteArray& json) {
    const JsonSnippet snippet(json);
    if (record == u"Product") return snippet.reads<Product>();
    if (record == u"ProductCategorie") return snippet.reads<ProductCategorie>();
    if (record == u"Transaction") return snippet.reads<Transaction>();
    if (record == u"TransactionItem") return snippet.reads<TransactionItem>();
    throw std::logic_error("unknown record");
}

}  // namespace

class TestStockRecords : public QObject {
    Q_OBJECT

private slots:
    // The purchase goes from item to product to category. The sale has no items but links to an
    // order. That order's total keeps its own text "7500.00", while the sale's total is "7500".
    void transactionsFixture() {
        const auto snippet = JsonSnippet::fromFixture(QStringLiteral("transactions.json"));
        const QList<Transaction> transactions = json::readList<Transaction>(snippet.root());
        QCOMPARE(transactions.size(), 2);

        const Transaction& purchase = transactions[0];
        QCOMPARE(purchase.type, u"purchase"_qs);
        QCOMPARE(purchase.totalAmount, u"15000.00"_qs);
        QVERIFY(!purchase.order);
        QCOMPARE(purchase.createdAt, u"2025-01-05T14:30:00.000000Z"_qs);
        QCOMPARE(purchase.transactionItems.size(), 1);
        const TransactionItem& item = purchase.transactionItems[0];
        QCOMPARE(item.quantity, u"10"_qs);
        QCOMPARE(item.product->name, u"Riz brisé"_qs);
        QCOMPARE(item.product->unit, u"kg"_qs);
        QCOMPARE(item.product->stock, u"42.5"_qs);
        QCOMPARE(item.product->unitPrice, u"1500.00"_qs);
        QCOMPARE(item.product->category->name, u"Céréales"_qs);
        QCOMPARE(item.product->category->description, std::nullopt);

        const Transaction& sale = transactions[1];
        QCOMPARE(sale.totalAmount, u"7500"_qs);
        QVERIFY(sale.transactionItems.isEmpty());
        QCOMPARE(sale.order->orderRef, u"CMD-20240502-0412"_qs);
        QCOMPARE(sale.order->totalAmount, u"7500.00"_qs);
    }

    // Both records are read from one root, so each row checks total_amount for Transaction and
    // stock for Product. Integers and texts keep their form. A real drops trailing zeros but keeps
    // at least one decimal: 12.50 gives "12.5" and 1500.0 gives "1500.0". Null or a missing key
    // gives "null".
    void textsOfValues_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("stock");
        QTest::newRow("integers") << QByteArray(R"({"total_amount":1500,"stock":12})") << "1500"
                                  << "12";
        QTest::newRow("reals") << QByteArray(R"({"total_amount":1500.0,"stock":12.50})") << "1500.0"
                               << "12.5";
        QTest::newRow("texts") << QByteArray(R"({"total_amount":"1500.00","stock":"12"})") << "1500.00"
                               << "12";
        QTest::newRow("nulls") << QByteArray(R"({"total_amount":null,"stock":null})") << "null"
                               << "null";
        QTest::newRow("absent") << QByteArray(R"({})") << "null"
                                << "null";
    }
    void textsOfValues() {
        QFETCH(QByteArray, json);
        QFETCH(QString, total);
        QFETCH(QString, stock);
        const JsonSnippet snippet(json);
        QCOMPARE(Transaction::fromJson(snippet.root()).totalAmount, total);
        QCOMPARE(Product::fromJson(snippet.root()).stock, stock);
    }

    // A null category gives no category. A missing unit price is the text "null", while a missing
    // unit is std::nullopt, so these two text fields treat absence differently.
    void productWithoutCategory() {
        const JsonSnippet snippet(R"({"id":1,"name":"Gaz","type":"service","category":null})");
        const Product product = Product::fromJson(snippet.root());
        QVERIFY(!product.category);
        QCOMPARE(product.unitPrice, u"null"_qs);
        QCOMPARE(product.unit, std::nullopt);
    }

    // Flags such as statut and is_canceled fail as bools. A nested customer or order is validated
    // whole, so one bad field inside fails the transaction. An empty item list reads, and an
    // item's unit price accepts any value, even a list.
    void wrongTypes_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("reads");
        QTest::newRow("id as text") << "Transaction" << QByteArray(R"({"id":"51"})") << false;
        QTest::newRow("type as number") << "Transaction" << QByteArray(R"({"type":1})") << false;
        QTest::newRow("seat_number as number")
            << "Transaction" << QByteArray(R"({"seat_number":12})") << false;
        QTest::newRow("statut as bool") << "Transaction" << QByteArray(R"({"statut":true})") << false;
        QTest::newRow("is_canceled as bool")
            << "Transaction" << QByteArray(R"({"is_canceled":false})") << false;
        QTest::newRow("customer malformed")
            << "Transaction" << QByteArray(R"({"customer":{"phone":77}})") << false;
        QTest::newRow("customer well formed")
            << "Transaction" << QByteArray(R"({"customer":{"name":"Fatou"}})") << true;
        QTest::newRow("order malformed")
            << "Transaction" << QByteArray(R"({"order":{"order_items":3}})") << false;
        QTest::newRow("items not a list")
            << "Transaction" << QByteArray(R"({"transaction_items":{}})") << false;
        QTest::newRow("items empty") << "Transaction" << QByteArray(R"({"transaction_items":[]})") << true;
        QTest::newRow("created_at as number") << "Transaction" << QByteArray(R"({"created_at":1})") << false;
        QTest::newRow("item unit_price any value")
            << "TransactionItem" << QByteArray(R"({"unit_price":[1]})") << true;
        QTest::newRow("item product as text")
            << "TransactionItem" << QByteArray(R"({"product":"Riz"})") << false;
        QTest::newRow("product description as number")
            << "Product" << QByteArray(R"({"description":1})") << false;
        QTest::newRow("product unit as number") << "Product" << QByteArray(R"({"unit":1})") << false;
        QTest::newRow("product category malformed")
            << "Product" << QByteArray(R"({"category":{"name":1}})") << false;
        QTest::newRow("category description as number")
            << "ProductCategorie" << QByteArray(R"({"description":0})") << false;
    }
    void wrongTypes() {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        QFETCH(bool, reads);
        QCOMPARE(readsStockRecord(record, json), reads);
    }
};

MESTIVA_TEST_APPLESS_MAIN(TestStockRecords)
#include "tst_stock_records.moc"
