#pragma once

#include "json_writer.h"
#include "reply.h"

#include <QSqlDatabase>

#include <optional>
#include <unordered_map>

namespace order_views {

// Where one written order sits in the buffer, and its "customer" value, for nesting elsewhere.
struct Span {
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype customerBegin = 0;
    qsizetype customerEnd = 0;
};
using Spans = std::unordered_map<qint64, Span>;

// The restaurant's orders as a JSON array, newest first, each with its user, customer, trip
// (vehicle, company, route), address, lines (menu, seats). With onlyOrder, just that order (an
// empty array if absent). With spans, records where each order was written; with onlySold, leaves
// out the orders no transaction names.
void writeOrders(JsonWriter& out, const QSqlDatabase& db, qint64 restaurantId, const QString& origin,
                 std::optional<qint64> onlyOrder = std::nullopt, Spans* spans = nullptr,
                 bool onlySold = false);

// The list answer's body, {"orders": [...]}.
[[nodiscard]] QByteArray ordersBody(const QSqlDatabase& db, qint64 restaurantId, const QString& origin);

// One order as above, or null.
[[nodiscard]] Json order(const QSqlDatabase& db, qint64 restaurantId, qint64 orderId, const QString& origin);

}  // namespace order_views
