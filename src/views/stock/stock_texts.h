#pragma once

#include "core/day_window.h"
#include "core/money.h"
#include "models/product.h"
#include "models/transaction.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// What the stock screens show of the records, and what they compute from them: shared by the
// screens, their CSV exports and the statistics.
namespace stock_texts {

enum class TransactionKind { Sale, Purchase, Other };

[[nodiscard]] TransactionKind kindOf(const Transaction& transaction);
// "Commande #REF", the first product's name, or "Inconnu", with their fallbacks.
[[nodiscard]] QString title(const Transaction& transaction);
// The date and time of the stamp in en_US ("Jan 5, 2025 14:30"), in local time (parseLaravelDate).
// "Date inconnue" when absent or unreadable.
[[nodiscard]] QString subtitle(const Transaction& transaction);
// "total_amount" exactly; 0 when it does not read.
[[nodiscard]] Money amountOf(const Transaction& transaction);
// The instant shown for the stamp (see subtitle); none when absent or unreadable.
[[nodiscard]] std::optional<QDateTime> shownDateTime(const std::optional<QString>& stamp);
// en_US medium date with the 24-hour time: "Jan 5, 2025 14:30".
[[nodiscard]] QString enUsDateTime(const QDateTime& dateTime);

struct Totals {
    Money sales;
    Money purchases;
    [[nodiscard]] Money difference() const { return sales - purchases; }
};
// Sales and purchases of `transactions`, of every day or only those stamped inside `window`.
[[nodiscard]] Totals totals(const QList<Transaction>& transactions, const std::optional<DayWindow>& window);
// Positions in `transactions` of those listed for `window` (all of them without one), in order.
[[nodiscard]] QList<qsizetype> listed(const QList<Transaction>& transactions,
                                      const std::optional<DayWindow>& window);

// Product cards.
[[nodiscard]] QString productName(const Product& product);  // "Sans nom" when absent
[[nodiscard]] QString stockLine(const Product& product);    // "Stock : 12 kg"
// The name a purchase row shows: a product without a name (or only blanks) is told by its id.
[[nodiscard]] QString purchaseRowName(const Product& product);

// The transactions at `rows` as a spreadsheet file; the product list's stock the same way.
[[nodiscard]] QByteArray transactionsCsv(const QList<Transaction>& transactions,
                                         const QList<qsizetype>& rows);
[[nodiscard]] QByteArray stockCsv(const QList<Product>& products);

}  // namespace stock_texts
