#pragma once

#include "reply.h"

#include <QSqlDatabase>

#include <optional>

namespace order_views {

// The restaurant's orders, newest first, each with its user, customer, trip (vehicle, company,
// route), address, lines (menu, seats). With onlyOrder, just that order (an empty array if absent).
[[nodiscard]] Json orders(const QSqlDatabase& db, qint64 restaurantId, const QString& origin,
                          std::optional<qint64> onlyOrder = std::nullopt);

// One order as above, or null.
[[nodiscard]] Json order(const QSqlDatabase& db, qint64 restaurantId, qint64 orderId, const QString& origin);

}  // namespace order_views
