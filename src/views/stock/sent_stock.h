#pragma once

#include "core/money.h"
#include "models/product.h"
#include "models/product_categorie.h"
#include "models/purchase_line.h"
#include "models/transaction.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// A stock write as a form sent it, to find it again in the reloaded list when the backend's answer
// was lost and the backend does not tell a resend from a new write.

// Whether there was a list at the press, and the ids it held: an identical record among them is an
// earlier one.
struct ListedAtPress {
    bool known = false;
    QSet<qint64> ids;
};

struct SentPurchase {
    QList<PurchaseLine> lines;
    Money total;
    Money paid;
    Money discount;
    // The first press for this content, on this computer's clock.
    QDateTime pressedAt;
    ListedAtPress listed;
};

struct SentProduct {
    QString name;
    qint64 categoryId = 0;
    QString type;
    ListedAtPress listed;
};

struct SentCategory {
    QString name;
    ListedAtPress listed;
};

namespace sent_stock {

// How far the backend's clock may be behind this computer's and the purchase still count as made
// after the press: without a Date to measure it by, and with one (whole seconds, and the request
// takes its time).
inline constexpr qint64 kClockSkewMs = 2 * 60 * 1000;
inline constexpr qint64 kMeasuredSkewMs = 15 * 1000;

// The ids of `transactions` worth keeping for a press at `pressedAt`: the purchases of the day
// before it on. Older ones cannot pass for a write made after the press, and a draft stays small.
[[nodiscard]] ListedAtPress purchasesAtPress(const QList<Transaction>& transactions,
                                             const QDateTime& pressedAt);
[[nodiscard]] ListedAtPress productsAtPress(const QList<Product>& products);
[[nodiscard]] ListedAtPress categoriesAtPress(const QList<ProductCategorie>& categories);

// How many records of the list can be the one sent. A purchase: type purchase, the same total,
// paid amount and discount, the same lines (product, quantity, unit price, in any order), created
// no earlier than the press on the backend's clock (`clockOffsetMs`: the backend's less this
// computer's, when known) and not listed at the press. A product: same name, category and type; a
// category: same name; neither listed at the press.
[[nodiscard]] int matches(const SentPurchase& sent, const QList<Transaction>& transactions,
                          std::optional<qint64> clockOffsetMs);
[[nodiscard]] int matches(const SentProduct& sent, const QList<Product>& products);
[[nodiscard]] int matches(const SentCategory& sent, const QList<ProductCategorie>& categories);

// The write is in the list: one match, and a list at the press to rule out an earlier twin.
[[nodiscard]] inline bool recorded(const ListedAtPress& listed, int matchCount) {
    return listed.known && matchCount == 1;
}

}  // namespace sent_stock
