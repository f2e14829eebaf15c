/*
 * Builds JSON for users and restaurants from SQL rows. One shared column list feeds userJson. user
 * extends that result with its nested restaurant, and usersById collects a restaurant's users into
 * a map keyed by id.
 */
#include "user_views.h"

#include "row_values.h"
#include "sql.h"

namespace user_views {

namespace {

// Column order matters: userJson reads positions 0 to 7 and user reads restaurant_id at 8, so a
// new column must go at the end; the trailing space lets a WHERE clause be appended directly.
constexpr auto kUserColumns =
    "SELECT id, username, email, phone, name, role, service, fcmtoken, restaurant_id FROM users ";

Json userJson(const QSqlQuery& q) {
    return Json{{"id", row::integer(q.value(0))},        {"username", row::textValue(q.value(1))},
                {"email", row::textValue(q.value(2))},   {"phone", row::textValue(q.value(3))},
                {"name", row::textValue(q.value(4))},    {"role", row::textValue(q.value(5))},
                {"service", row::textValue(q.value(6))}, {"fcmtoken", row::textValue(q.value(7))}};
}

}  // namespace

Json restaurant(const QSqlDatabase& db, qint64 restaurantId) {
    auto q = sql::run(db,
                      "SELECT id, name, slug, description, phone, email, address, logo, cachet, is_activated "
                      "FROM restaurants WHERE id = :id",
                      {{":id", restaurantId}});
    // When no row matches, the answer is JSON null rather than an error.
    if (!q.next()) return nullptr;
    return Json{{"id", row::integer(q.value(0))},        {"name", row::textValue(q.value(1))},
                {"slug", row::textValue(q.value(2))},    {"description", row::textValue(q.value(3))},
                {"phone", row::textValue(q.value(4))},   {"email", row::textValue(q.value(5))},
                {"address", row::textValue(q.value(6))}, {"logo", row::textValue(q.value(7))},
                {"cachet", row::textValue(q.value(8))},  {"is_activated", row::integer(q.value(9))}};
}

Json user(const QSqlDatabase& db, qint64 userId) {
    auto q = sql::run(db, QString::fromLatin1(kUserColumns) + "WHERE id = :id", {{":id", userId}});
    if (!q.next()) return nullptr;
    Json result = userJson(q);
    // restaurant_id sits at index 8, which userJson leaves out of the user object; a restaurant
    // that is not found nests as null.
    result["restaurant"] = restaurant(db, q.value(8).toLongLong());
    return result;
}

std::map<qint64, Json> usersById(const QSqlDatabase& db, qint64 restaurantId) {
    std::map<qint64, Json> result;
    auto q =
        sql::run(db, QString::fromLatin1(kUserColumns) + "WHERE restaurant_id = :r", {{":r", restaurantId}});
    while (q.next()) result[q.value(0).toLongLong()] = userJson(q);
    return result;
}

}  // namespace user_views
