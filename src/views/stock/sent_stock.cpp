/*
 * Decides whether a stock write whose answer was lost landed anyway, by counting the records of a
 * reloaded list that look like it. Each sent record carries the ids of the list at the press, and
 * matches skips those ids so that an identical, earlier record is not taken for the new one.
 * Purchases are compared by amounts, by creation time on the backend's clock and by their lines,
 * turned into sorted key tuples so that line order does not count. Products and categories are
 * compared by trimmed name. The *AtPress functions are meant to be called with the list held at
 * the press, before the write is sent.
 */
#include "views/stock/sent_stock.h"

#include "core/laravel_date.h"
#include "core/number_text.h"

#include <algorithm>
#include <tuple>

namespace {

using LineKey = std::tuple<qint64, double, std::optional<Money>>;

// Whole quantities become doubles so that a sent 2 and a received "2" give the same key.
double quantityOf(const PurchaseLine& line) {
    if (const auto* whole = std::get_if<qint64>(&line.quantity)) return static_cast<double>(*whole);
    return std::get<double>(line.quantity);
}

// Tuples compare field by field, so sorting both sides gives one order for the same lines whatever
// order they were sent or returned in.
QList<LineKey> sentKeys(const QList<PurchaseLine>& lines) {
    QList<LineKey> keys;
    for (const PurchaseLine& line : lines)
        keys.append({line.productId, quantityOf(line), Money::fromDouble(line.unitPrice)});
    std::sort(keys.begin(), keys.end());
    return keys;
}

// One item without a product, a product id, a readable quantity or a readable price makes the
// whole list nullopt, and nullopt never equals the sent keys, so such a purchase never matches.
std::optional<QList<LineKey>> receivedKeys(const QList<TransactionItem>& items) {
    QList<LineKey> keys;
    for (const TransactionItem& item : items) {
        const std::optional<double> quantity = numbers::parseNumber(item.quantity);
        const std::optional<Money> price = Money::fromText(item.unitPrice);
        if (!item.product || !item.product->id || !quantity || !price) return std::nullopt;
        keys.append({*item.product->id, *quantity, price});
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

// None when the stamp is absent, does not parse, or parses to an invalid date-time.
std::optional<qint64> createdMs(const std::optional<QString>& stamp) {
    const auto created = stamp ? parseLaravelDate(*stamp) : std::nullopt;
    if (!created || !created->dateTime.isValid()) return std::nullopt;
    return created->dateTime.toMSecsSinceEpoch();
}

bool isPurchase(const Transaction& transaction) {
    return transaction.type == QStringLiteral("purchase");
}

// A record without a name never matches. Both sides are trimmed but the comparison is
// case-sensitive, so " Riz " matches "Riz" but "riz" does not.
bool sameName(const std::optional<QString>& received, const QString& sent) {
    return received && received->trimmed() == sent.trimmed();
}

// A record without an id counts as not listed, so it can still match.
template <typename Record>
bool listedAtPress(const ListedAtPress& listed, const Record& record) {
    return record.id && listed.ids.contains(*record.id);
}

template <typename Record>
ListedAtPress idsOf(const QList<Record>& records) {
    // known is true because a list was there to read, even when it was empty.
    ListedAtPress listed{true, {}};
    for (const Record& record : records)
        if (record.id) listed.ids.insert(*record.id);
    return listed;
}

}  // namespace

namespace sent_stock {

ListedAtPress purchasesAtPress(const QList<Transaction>& transactions, const QDateTime& pressedAt) {
    // Keeps the purchases from one day before the press on: for a press at 10:00, those created
    // from 10:00 the previous day.
    const qint64 from = pressedAt.addDays(-1).toMSecsSinceEpoch();
    ListedAtPress listed{true, {}};
    for (const Transaction& transaction : transactions) {
        if (!transaction.id || !isPurchase(transaction)) continue;
        const auto created = createdMs(transaction.createdAt);
        // Purchases with no readable stamp are left out; matches never accepts them anyway.
        if (created && *created >= from) listed.ids.insert(*transaction.id);
    }
    return listed;
}

ListedAtPress productsAtPress(const QList<Product>& products) {
    return idsOf(products);
}

ListedAtPress categoriesAtPress(const QList<ProductCategorie>& categories) {
    return idsOf(categories);
}

int matches(const SentPurchase& sent, const QList<Transaction>& transactions,
            std::optional<qint64> clockOffsetMs) {
    // The press moved onto the backend's clock, less the allowed slack: with a press at t and a
    // measured offset of +30 000 ms, earliest is t + 30 000 − 15 000, that is t + 15 s; with no
    // offset it is t − 2 min.
    const qint64 earliest = sent.pressedAt.toMSecsSinceEpoch() + clockOffsetMs.value_or(0) -
                            (clockOffsetMs ? kMeasuredSkewMs : kClockSkewMs);
    const auto keys = sentKeys(sent.lines);
    return static_cast<int>(
        std::count_if(transactions.cbegin(), transactions.cend(), [&](const Transaction& t) {
            if (!isPurchase(t) || listedAtPress(sent.listed, t)) return false;
            // An amount that does not read is an empty optional, which is unequal to any sent
            // Money, so the record is rejected.
            if (Money::fromText(t.totalAmount) != sent.total || Money::fromText(t.paidAmount) != sent.paid ||
                Money::fromText(t.discount) != sent.discount)
                return false;
            // A purchase without a readable stamp never matches: a question is better than a purchase
            // dropped as if saved.
            const auto created = createdMs(t.createdAt);
            if (!created || *created < earliest) return false;
            return receivedKeys(t.transactionItems) == keys;
        }));
}

int matches(const SentProduct& sent, const QList<Product>& products) {
    return static_cast<int>(std::count_if(products.cbegin(), products.cend(), [&](const Product& product) {
        // Type is compared as exact text, and a product without a category never matches.
        return !listedAtPress(sent.listed, product) && sameName(product.name, sent.name) &&
               product.type == sent.type && product.category && product.category->id == sent.categoryId;
    }));
}

int matches(const SentCategory& sent, const QList<ProductCategorie>& categories) {
    return static_cast<int>(
        std::count_if(categories.cbegin(), categories.cend(), [&](const ProductCategorie& c) {
            return !listedAtPress(sent.listed, c) && sameName(c.name, sent.name);
        }));
}

}  // namespace sent_stock
