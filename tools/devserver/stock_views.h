#pragma once

#include "json_writer.h"
#include "reply.h"

#include <QSqlDatabase>

#include <optional>

namespace stock_views {

[[nodiscard]] Json categories(const QSqlDatabase& db, qint64 restaurantId,
                              std::optional<qint64> only = std::nullopt);
// Products with their "category"; with only, just that product.
[[nodiscard]] Json products(const QSqlDatabase& db, qint64 restaurantId,
                            std::optional<qint64> only = std::nullopt);
// Transactions newest first as a JSON array: sales with their "order" and its "customer", purchases
// with their "transaction_items" (each with its product); with only, just that transaction.
void writeTransactions(JsonWriter& out, const QSqlDatabase& db, qint64 restaurantId, const QString& origin,
                       std::optional<qint64> only = std::nullopt);
// The list answer's body, {"transactions": [...]}.
[[nodiscard]] QByteArray transactionsBody(const QSqlDatabase& db, qint64 restaurantId, const QString& origin);
// One transaction as above, or null.
[[nodiscard]] Json transaction(const QSqlDatabase& db, qint64 restaurantId, qint64 id, const QString& origin);

}  // namespace stock_views
