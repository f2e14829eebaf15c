#pragma once

#include "reply.h"

#include <QSqlDatabase>

#include <map>

namespace user_views {

[[nodiscard]] Json restaurant(const QSqlDatabase& db, qint64 restaurantId);
// The user with its "restaurant", as the sign-in and /api/user give it.
[[nodiscard]] Json user(const QSqlDatabase& db, qint64 userId);
// The restaurant's users without their restaurant, for nesting in orders.
[[nodiscard]] std::map<qint64, Json> usersById(const QSqlDatabase& db, qint64 restaurantId);

}  // namespace user_views
