#include "order_views.h"

#include "catalog_views.h"
#include "row_values.h"
#include "sql.h"
#include "user_views.h"

#include <map>

namespace order_views {

namespace {

QVariant orderFilter(std::optional<qint64> onlyOrder) {
    return onlyOrder ? QVariant(*onlyOrder) : QVariant(QMetaType::fromType<qint64>());
}

Json lookup(const std::map<qint64, Json>& table, const QVariant& id) {
    if (id.isNull()) return nullptr;
    const auto found = table.find(id.toLongLong());
    return found == table.end() ? Json(nullptr) : found->second;
}

// Lines of the selected orders, keyed by order id, each with its menu and seats.
std::map<qint64, Json> loadLines(const QSqlDatabase& db, qint64 restaurantId, const QVariant& filter,
                                 const MenuCatalog& menus) {
    std::map<qint64, Json> seatsByItem;
    auto q = sql::run(db,
                      "SELECT s.id, s.order_item_id, s.seat_number, s.statut FROM order_item_seats s "
                      "JOIN order_items i ON i.id = s.order_item_id JOIN orders o ON o.id = i.order_id "
                      "WHERE o.restaurant_id = :r AND (:o1 IS NULL OR o.id = :o2) ORDER BY s.id",
                      {{":r", restaurantId}, {":o1", filter}, {":o2", filter}});
    while (q.next()) {
        seatsByItem[q.value(1).toLongLong()].push_back(Json{{"id", row::integer(q.value(0))},
                                                            {"order_item_id", row::integer(q.value(1))},
                                                            {"seat_number", row::textValue(q.value(2))},
                                                            {"statut", row::textValue(q.value(3))}});
    }
    std::map<qint64, Json> linesByOrder;
    q = sql::run(db,
                 "SELECT i.id, i.order_id, i.menu_id, i.quantity, i.unit_price, i.seat_numbers, i.comment "
                 "FROM order_items i JOIN orders o ON o.id = i.order_id "
                 "WHERE o.restaurant_id = :r AND (:o1 IS NULL OR o.id = :o2) ORDER BY i.id",
                 {{":r", restaurantId}, {":o1", filter}, {":o2", filter}});
    while (q.next()) {
        const Json* menu = menus.menu(q.value(2).toLongLong());
        auto seats = seatsByItem.find(q.value(0).toLongLong());
        linesByOrder[q.value(1).toLongLong()].push_back(Json{
            {"id", row::integer(q.value(0))},
            {"order_id", row::integer(q.value(1))},
            {"menu_id", row::integer(q.value(2))},
            {"quantity", row::quantity(q.value(3))},
            {"unit_price", row::decimal(q.value(4))},
            {"seat_numbers", row::textValue(q.value(5))},
            {"comment", row::textValue(q.value(6))},
            {"menu", menu == nullptr ? Json(nullptr) : *menu},
            {"order_item_seats", seats == seatsByItem.end() ? Json::array() : std::move(seats->second)}});
    }
    return linesByOrder;
}

}  // namespace

Json orders(const QSqlDatabase& db, qint64 restaurantId, const QString& origin,
            std::optional<qint64> onlyOrder) {
    const QVariant filter = orderFilter(onlyOrder);
    const MenuCatalog menus = MenuCatalog::load(db, restaurantId);
    const auto users = user_views::usersById(db, restaurantId);
    const auto routes = catalog_views::routesById(db, restaurantId);
    const auto addresses = catalog_views::addressesById(db, restaurantId);
    const auto vehicules = catalog_views::vehiculesById(db, restaurantId, origin);
    auto lines = loadLines(db, restaurantId, filter, menus);

    auto q = sql::run(
        db,
        "SELECT o.id, o.restaurant_id, o.user_id, o.order_ref, o.type, o.delivery_type, o.statut, "
        "o.delivery_address, o.address_id, o.seat_number, o.note, o.total_amount, o.customer_id, o.trip_id, "
        "o.created_at, o.updated_at, c.name, c.phone, c.type, c.vehicule_desc, "
        "t.vehicule_id, t.route_id, t.collector_name, t.departure_time, t.statut "
        "FROM orders o LEFT JOIN customers c ON c.id = o.customer_id LEFT JOIN trips t ON t.id = o.trip_id "
        "WHERE o.restaurant_id = :r AND (:o1 IS NULL OR o.id = :o2) ORDER BY o.created_at DESC, o.id DESC",
        {{":r", restaurantId}, {":o1", filter}, {":o2", filter}});
    Json list = Json::array();
    while (q.next()) {
        Json customer = nullptr;
        if (!q.value(12).isNull()) {
            customer = Json{{"id", row::integer(q.value(12))},
                            {"name", row::textValue(q.value(16))},
                            {"phone", row::textValue(q.value(17))},
                            {"type", row::textValue(q.value(18))},
                            {"vehicule_desc", row::textValue(q.value(19))}};
        }
        Json trip = nullptr;
        if (!q.value(13).isNull()) {
            trip = Json{{"id", row::integer(q.value(13))},
                        {"vehicule_id", row::integer(q.value(20))},
                        {"route_id", row::integer(q.value(21))},
                        {"collector_name", row::textValue(q.value(22))},
                        {"departure_time", row::textValue(q.value(23))},
                        {"statut", row::textValue(q.value(24))},
                        {"vehicule", lookup(vehicules, q.value(20))},
                        {"route", lookup(routes, q.value(21))}};
        }
        auto orderLines = lines.find(q.value(0).toLongLong());
        list.push_back(
            Json{{"id", row::integer(q.value(0))},
                 {"restaurant_id", row::integer(q.value(1))},
                 {"user_id", row::integer(q.value(2))},
                 {"order_ref", row::textValue(q.value(3))},
                 {"type", row::textValue(q.value(4))},
                 {"delivery_type", row::textValue(q.value(5))},
                 {"statut", row::textValue(q.value(6))},
                 {"delivery_address", row::textValue(q.value(7))},
                 {"address_id", row::integer(q.value(8))},
                 {"seat_number", row::textValue(q.value(9))},
                 {"note", row::textValue(q.value(10))},
                 {"total_amount", row::decimal(q.value(11))},
                 {"customer_id", row::integer(q.value(12))},
                 {"trip_id", row::integer(q.value(13))},
                 {"created_at", row::textValue(q.value(14))},
                 {"updated_at", row::textValue(q.value(15))},
                 {"user", lookup(users, q.value(2))},
                 {"customer", std::move(customer)},
                 {"trip", std::move(trip)},
                 {"address", lookup(addresses, q.value(8))},
                 {"order_items", orderLines == lines.end() ? Json::array() : std::move(orderLines->second)}});
    }
    return list;
}

Json order(const QSqlDatabase& db, qint64 restaurantId, qint64 orderId, const QString& origin) {
    Json list = orders(db, restaurantId, origin, orderId);
    return list.empty() ? Json(nullptr) : list.front();
}

}  // namespace order_views
