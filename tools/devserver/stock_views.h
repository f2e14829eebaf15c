#pragma once

#include "reply.h"

#include <QSqlDatabase>

#include <optional>

namespace stock_views {

[[nodiscard]] Json categories(const QSqlDatabase& db, qint64 restaurantId,
                              std::optional<qint64> only = std::nullopt);
// Products with their "category"; with only, just that product.
[[nodiscard]] Json products(const QSqlDatabase& db, qint64 restaurantId,
                            std::optional<qint64> only = std::nullopt);
// Transactions newest first: sales with their "order" and its "customer", purchases with their
// "transaction_items" (each with its product).
[[nodiscard]] Json transactions(const QSqlDatabase& db, qint64 restaurantId, const QString& origin,
                                std::optional<qint64> only = std::nullopt);

}  // namespace stock_views
