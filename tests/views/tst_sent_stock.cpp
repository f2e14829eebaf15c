/*
 * Checks how sent_stock decides whether an entry the backend lists now is the one a form sent when
 * the reply to that send was lost. Each purchase row starts from sentAndListed and applies one
 * change to the sent side or the listed side. It then puts the result after an empty purchase with
 * id 4 and checks the count from sent_stock::matches and the verdict of sent_stock::recorded,
 * which also weighs whether the list at the press was known. Other tests cover two identical
 * matches, how purchasesAtPress builds the id set a send carries, and matching products and
 * categories.
 */
#include "test_registry.h"

#include "views/stock/sent_stock.h"

#include <QtTest/QtTest>

#include <functional>

namespace tst_sent_stock {

namespace {

using PurchaseChange = std::function<void(SentPurchase&, Transaction&)>;

// The moment the send was pressed; every createdAt in the rows is placed against it, from three
// minutes before to five minutes and three seconds after.
const QDateTime kPressed = QDateTime::fromString(QStringLiteral("2024-05-02T09:15:00Z"), Qt::ISODate);
// Milliseconds, the unit of the clock offset passed to matches.
constexpr qint64 kMinute = 60 * 1000;

TransactionItem item(qint64 productId, const char* quantity, const char* price) {
    return {.id = productId * 10,
            .quantity = QString::fromLatin1(quantity),
            .unitPrice = QString::fromLatin1(price),
            .product = Product{.id = productId}};
}

// 2 × 650 and 1.5 × 1000, 2 800 paid of 2 800: as sent, and as the backend lists it a few seconds
// later.
std::pair<SentPurchase, Transaction> sentAndListed() {
    // Money counts hundredths: 280000 is the listed "2800.00", that is 2 × 650 + 1.5 × 1000 = 1300
    // + 1500, while 270000 paid and 10000 discount stand for "2700.00" and "100.00". The list read
    // at the press was known and held ids 4 and 5, so only a purchase with another id can be the
    // one sent.
    SentPurchase sent{.lines = {{1, qint64(2), 650.0}, {2, 1.5, 1000.0}},
                      .total = Money{280000},
                      .paid = Money{270000},
                      .discount = Money{10000},
                      .pressedAt = kPressed,
                      .listed = {true, {4, 5}}};
    // Id 6 was not on the list at the press, the lines come in the reverse of the sent order and
    // the stamp is four seconds after kPressed, so with no change this entry is the one sent.
    Transaction listed{.id = 6,
                       .type = QStringLiteral("purchase"),
                       .totalAmount = QStringLiteral("2800.00"),
                       .paidAmount = QStringLiteral("2700.00"),
                       .discount = QStringLiteral("100.00"),
                       .transactionItems = {item(2, "1.5", "1000.00"), item(1, "2", "650.00")},
                       .createdAt = QStringLiteral("2024-05-02T09:15:04.000000Z")};
    return {sent, listed};
}

}  // namespace

// Whether a purchase, product or category of the list is the one a form sent when the answer was lost.
class TestSentStock : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a change to apply, the measured offset of the backend clock, the expected
    // match count and whether the send counts as recorded.
    void findsOnlyThePurchaseSent_data() {
        QTest::addColumn<PurchaseChange>("change");
        QTest::addColumn<std::optional<qint64>>("clockOffsetMs");
        QTest::addColumn<int>("matches");
        QTest::addColumn<bool>("recorded");
        // The change that leaves both sides as built, so the sent purchase and its listing agree.
        const PurchaseChange none = [](SentPurchase&, Transaction&) {};
        // An empty optional: no offset has been measured, so stamps are read as they are.
        const std::optional<qint64> unmeasured;

        // Only the order of lines differs, which matching ignores: one match, and with the list at
        // the press known it is recorded.
        QTest::newRow("as sent, lines in another order") << none << unmeasured << 1 << true;
        QTest::newRow("another total") << PurchaseChange([](SentPurchase&, Transaction& t) {
            t.totalAmount = QStringLiteral("2900.00");
        }) << unmeasured << 0 << false;
        QTest::newRow("another paid amount")
            << PurchaseChange([](SentPurchase&, Transaction& t) { t.paidAmount = QStringLiteral("2800.00"); })
            << unmeasured << 0 << false;
        QTest::newRow("another discount")
            << PurchaseChange([](SentPurchase&, Transaction& t) { t.discount = QStringLiteral("0.00"); })
            << unmeasured << 0 << false;
        // Index 0 of the listed lines is product 2, so only its quantity moves from 1.5 to 2.5.
        QTest::newRow("another quantity") << PurchaseChange([](SentPurchase&, Transaction& t) {
            t.transactionItems[0] = item(2, "2.5", "1000.00");
        }) << unmeasured << 0 << false;
        // Index 1 is product 1; only its unit price moves from 650 to 600.
        QTest::newRow("another unit price") << PurchaseChange([](SentPurchase&, Transaction& t) {
            t.transactionItems[1] = item(1, "2", "600.00");
        }) << unmeasured << 0 << false;
        QTest::newRow("another product") << PurchaseChange([](SentPurchase&, Transaction& t) {
            t.transactionItems[1] = item(3, "2", "650.00");
        }) << unmeasured << 0 << false;
        // A free extra line still makes the purchase another one, though the amounts stay the
        // same.
        QTest::newRow("a line more") << PurchaseChange([](SentPurchase&, Transaction& t) {
            t.transactionItems.append(item(3, "1", "0.00"));
        }) << unmeasured << 0 << false;
        QTest::newRow("a sale") << PurchaseChange([](SentPurchase&, Transaction& t) {
            t.type = QStringLiteral("sale");
        }) << unmeasured << 0 << false;
        // Putting 6 among the ids listed at the press means the entry already existed before the
        // send, so it cannot be the purchase sent.
        QTest::newRow("listed at the press")
            << PurchaseChange([](SentPurchase& s, Transaction&) { s.listed.ids.insert(6); }) << unmeasured
            << 0 << false;
        // It matches, but an earlier twin cannot be ruled out.
        QTest::newRow("no list at the press")
            << PurchaseChange([](SentPurchase& s, Transaction&) { s.listed = {}; }) << unmeasured << 1
            << false;
        QTest::newRow("created three minutes before the press")
            << PurchaseChange([](SentPurchase&, Transaction& t) {
                   t.createdAt = QStringLiteral("2024-05-02T09:12:00.000000Z");
               })
            << unmeasured << 0 << false;
        // One minute before the press still matches with no measured offset, while three minutes
        // before does not, so the skew allowed without a measurement is at least one minute and
        // less than three.
        QTest::newRow("stamped within the skew before the press")
            << PurchaseChange([](SentPurchase&, Transaction& t) {
                   t.createdAt = QStringLiteral("2024-05-02T09:14:00.000000Z");
               })
            << unmeasured << 1 << true;
        // A createdAt that does not parse never matches.
        QTest::newRow("no readable stamp")
            << PurchaseChange([](SentPurchase&, Transaction& t) { t.createdAt = QStringLiteral("hier"); })
            << unmeasured << 0 << false;
        // The backend's clock runs 5 minutes ahead: a twin made 3 minutes before the press carries a
        // stamp 2 minutes after it, and only the measured offset tells it from the purchase sent.
        QTest::newRow("clock 5 min ahead, twin made before the press")
            << PurchaseChange([](SentPurchase&, Transaction& t) {
                   t.createdAt = QStringLiteral("2024-05-02T09:17:00.000000Z");
               })
            << std::optional<qint64>(5 * kMinute) << 0 << false;
        QTest::newRow("clock 5 min ahead, made after the press")
            << PurchaseChange([](SentPurchase&, Transaction& t) {
                   // With the five-minute lead taken off, 09:20:03 becomes 09:15:03, three seconds
                   // after the press, so it is the purchase sent.
                   t.createdAt = QStringLiteral("2024-05-02T09:20:03.000000Z");
               })
            << std::optional<qint64>(5 * kMinute) << 1 << true;
    }

    void findsOnlyThePurchaseSent() {
        QFETCH(PurchaseChange, change);
        QFETCH(std::optional<qint64>, clockOffsetMs);
        QFETCH(int, matches);
        QFETCH(bool, recorded);
        // Each row starts from a fresh pair, so a change made in one row never reaches the next.
        auto [sent, listed] = sentAndListed();
        change(sent, listed);
        // The purchase with id 4 has no lines or amounts and no expected count includes it, even
        // in the row where no list at the press rules it out by id.
        const QList<Transaction> list{Transaction{.id = 4, .type = QStringLiteral("purchase")}, listed};
        // The count is passed on to recorded together with the sent listing: the row without a
        // list at the press shows that a single match alone is not enough.
        const int found = sent_stock::matches(sent, list, clockOffsetMs);
        QCOMPARE(found, matches);
        QCOMPARE(sent_stock::recorded(sent.listed, found), recorded);
    }

    // Two identical purchases made after the press: which one is this press's cannot be told.
    void twoTwinsAreNotRecorded() {
        auto [sent, listed] = sentAndListed();
        // A copy with only the id changed to 7, so it and id 6 agree on every field and neither
        // was on the list at the press.
        Transaction twin = listed;
        twin.id = 7;
        const int found = sent_stock::matches(sent, {listed, twin}, std::nullopt);
        QCOMPARE(found, 2);
        QVERIFY(!sent_stock::recorded(sent.listed, found));
    }

    // The list at the press keeps the purchases of the day before it on, by id.
    void purchasesAtPressKeepsRecentPurchases() {
        // Id 1 is a purchase made the same morning, id 2 a sale of that time and id 3 a purchase
        // two days before the press; only id 1 is kept.
        const QList<Transaction> list{
            {.id = 1,
             .type = QStringLiteral("purchase"),
             .createdAt = QStringLiteral("2024-05-02T08:00:00Z")},
            {.id = 2, .type = QStringLiteral("sale"), .createdAt = QStringLiteral("2024-05-02T08:00:00Z")},
            {.id = 3,
             .type = QStringLiteral("purchase"),
             .createdAt = QStringLiteral("2024-04-30T08:00:00Z")}};
        const ListedAtPress listed = sent_stock::purchasesAtPress(list, kPressed);
        // known separates a list actually read at the press from no list at all, which the
        // purchase rows show recorded treats as not recorded.
        QVERIFY(listed.known);
        QCOMPARE(listed.ids, QSet<qint64>{1});
    }

    void findsTheProductOrCategorySent() {
        const auto category = ProductCategorie{.id = 2, .name = QStringLiteral("Céréales")};
        // Id 9's name carries a trailing space; both products sit in the same category.
        const QList<Product> products{
            {.id = 1, .name = QStringLiteral("Riz"), .type = QStringLiteral("product"), .category = category},
            {.id = 9,
             .name = QStringLiteral("Riz "),
             .type = QStringLiteral("product"),
             .category = category}};
        SentProduct product{QStringLiteral("Riz"), 2, QStringLiteral("product"), {true, {1}}};
        // Id 1 was on the list at the press, so the single match is id 9, which means names are
        // compared without the trailing space; listing both ids below drops the count to 0.
        QCOMPARE(sent_stock::matches(product, products), 1);
        product.type = QStringLiteral("service");
        // Same name and category, but the type differs, so nothing matches.
        QCOMPARE(sent_stock::matches(product, products), 0);
        product = {QStringLiteral("Riz"), 3, QStringLiteral("product"), {true, {1}}};
        // Category 3 holds neither product.
        QCOMPARE(sent_stock::matches(product, products), 0);
        product = {QStringLiteral("Riz"), 2, QStringLiteral("product"), {true, {1, 9}}};
        QCOMPARE(sent_stock::matches(product, products), 0);

        const QList<ProductCategorie> categories{category, {.id = 5, .name = QStringLiteral("Boissons")}};
        // Boissons, id 5, is the only category not listed at the press, so it matches; once 5 is
        // listed too, nothing does.
        QCOMPARE(sent_stock::matches(SentCategory{QStringLiteral("Boissons"), {true, {2}}}, categories), 1);
        QCOMPARE(sent_stock::matches(SentCategory{QStringLiteral("Boissons"), {true, {2, 5}}}, categories),
                 0);
        QCOMPARE(sent_stock::matches(SentCategory{QStringLiteral("Épices"), {true, {2}}}, categories), 0);
    }
};

MESTIVA_TEST_GUILESS_MAIN(TestSentStock)

}  // namespace tst_sent_stock

#include "tst_sent_stock.moc"
