/*
 * Each list is built in two phases. First, child rows are read into maps keyed by their parent's
 * id. Then the parent query walks its rows in the API's order and moves or copies the matching
 * children in. transactions reuses orders and productsById, so a change to either shape also
 * changes the transaction list. Every query filters on the restaurant id, and the origin goes only
 * to the vehicule views.
 */
#pragma once

// The order and transaction lists built the plain way: a JSON tree per record, dumped at the end.
// The backend writes the same lists straight into a buffer; this is what it must agree with, byte
// for byte. Kept deliberately simple: it is the reference, not the product.

#include "catalog_views.h"
#include "row_values.h"
#include "sql.h"
#include "stock_views.h"
#include "user_views.h"

#include <map>
#include <optional>

namespace reference_lists {

// Returns a copy of the prebuilt record for the id in a query column. A NULL column and an id with
// no entry both give JSON null, which is how a dangling reference comes out.
inline Json lookup(const std::map<qint64, Json>& table, const QVariant& id) {
    if (id.isNull()) return nullptr;
    const auto found = table.find(id.toLongLong());
    return found == table.end() ? Json(nullptr) : found->second;
}

// Returns each order's item array keyed by order id, with each item carrying its menu from the
// catalog and its seats. An order with no items gets no entry here, and the caller supplies the
// empty array.
inline std::map<qint64, Json> linesByOrder(const QSqlDatabase& db, qint64 restaurantId,
                                           const MenuCatalog& menus) {
    std::map<qint64, Json> seatsByItem;
    // Seats are read first, grouped by item id. Ordering by s.id keeps each item's seats in id
    // order, which is the order they are dumped in.
    auto q = sql::run(db,
                      "SELECT s.id, s.order_item_id, s.seat_number, s.statut FROM order_item_seats s "
                      "JOIN order_items i ON i.id = s.order_item_id JOIN orders o ON o.id = i.order_id "
                      "WHERE o.restaurant_id = :r ORDER BY s.id",
                      {{":r", restaurantId}});
    while (q.next()) {
        // Indexing the map creates a null value for a new item id, and nlohmann's push_back turns
        // that null into an array, so the map needs no setup.
        seatsByItem[q.value(1).toLongLong()].push_back(Json{{"id", row::integer(q.value(0))},
                                                            {"order_item_id", row::integer(q.value(1))},
                                                            {"seat_number", row::textValue(q.value(2))},
                                                            {"statut", row::textValue(q.value(3))}});
    }
    std::map<qint64, Json> lines;
    q = sql::run(
        db,
        "SELECT i.id, i.order_id, i.menu_id, i.quantity, i.unit_price, i.seat_numbers, i.comment "
        "FROM order_items i JOIN orders o ON o.id = i.order_id WHERE o.restaurant_id = :r ORDER BY i.id",
        {{":r", restaurantId}});
    while (q.next()) {
        // MenuCatalog::menu gives a null pointer for a menu id it does not hold, and that line
        // then carries "menu": null.
        const Json* menu = menus.menu(q.value(2).toLongLong());
        auto seats = seatsByItem.find(q.value(0).toLongLong());
        // Each item id occurs once in order_items, so its seat array can be moved out of
        // seatsByItem instead of copied. An item without seats gets an empty array, never null.
        lines[q.value(1).toLongLong()].push_back(Json{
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
    return lines;
}

inline Json orders(const QSqlDatabase& db, qint64 restaurantId, const QString& origin) {
    // All lookup tables are loaded before the main query, so each row is put together from memory.
    // lines is not const because its arrays are moved into the orders below.
    const MenuCatalog menus = MenuCatalog::load(db, restaurantId);
    const auto users = user_views::usersById(db, restaurantId);
    const auto routes = catalog_views::routesById(db, restaurantId);
    const auto addresses = catalog_views::addressesById(db, restaurantId);
    const auto vehicules = catalog_views::vehiculesById(db, restaurantId, origin);
    auto lines = linesByOrder(db, restaurantId, menus);
    // created_at can tie between orders, so id DESC settles it. Two orders sharing a timestamp
    // with ids 7 and 9 come out 9, then 7.
    auto q = sql::run(
        db,
        "SELECT o.id, o.restaurant_id, o.user_id, o.order_ref, o.type, o.delivery_type, o.statut, "
        "o.delivery_address, o.address_id, o.seat_number, o.note, o.total_amount, o.customer_id, o.trip_id, "
        "o.created_at, o.updated_at, c.name, c.phone, c.type, c.vehicule_desc, "
        "t.vehicule_id, t.route_id, t.collector_name, t.departure_time, t.statut "
        "FROM orders o LEFT JOIN customers c ON c.id = o.customer_id LEFT JOIN trips t ON t.id = o.trip_id "
        "WHERE o.restaurant_id = :r ORDER BY o.created_at DESC, o.id DESC",
        {{":r", restaurantId}});
    Json list = Json::array();
    while (q.next()) {
        // customer and trip stay JSON null when the order's foreign key is NULL. A non-NULL key
        // always yields an object, built from the joined columns, which are NULL when the LEFT
        // JOIN found no row.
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
            // The trip's vehicule and route come from the preloaded maps by the trip's own id
            // columns, not from further joins.
            trip = Json{{"id", row::integer(q.value(13))},
                        {"vehicule_id", row::integer(q.value(20))},
                        {"route_id", row::integer(q.value(21))},
                        {"collector_name", row::textValue(q.value(22))},
                        {"departure_time", row::textValue(q.value(23))},
                        {"statut", row::textValue(q.value(24))},
                        {"vehicule", lookup(vehicules, q.value(20))},
                        {"route", lookup(routes, q.value(21))}};
        }
        // Each order id appears once in this query, so its lines can be moved out of the map.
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

// Builds each product of the restaurant with its category embedded, keyed by product id. A product
// whose category is not among stock_views::categories gets "category": null.
inline std::map<qint64, Json> productsById(const QSqlDatabase& db, qint64 restaurantId) {
    std::map<qint64, Json> categories;
    // Categories are indexed by their own id field so that products can find them by
    // product_category_id.
    for (const Json& category : stock_views::categories(db, restaurantId))
        categories[category["id"].get<qint64>()] = category;
    std::map<qint64, Json> result;
    auto q = sql::run(db,
                      "SELECT id, restaurant_id, product_category_id, name, description, type, unit, stock, "
                      "unit_price FROM products WHERE restaurant_id = :r ORDER BY id",
                      {{":r", restaurantId}});
    while (q.next()) {
        const auto category = categories.find(q.value(2).toLongLong());
        result[q.value(0).toLongLong()] =
            Json{{"id", row::integer(q.value(0))},
                 {"restaurant_id", row::integer(q.value(1))},
                 {"product_category_id", row::integer(q.value(2))},
                 {"name", row::textValue(q.value(3))},
                 {"description", row::textValue(q.value(4))},
                 {"type", row::textValue(q.value(5))},
                 {"unit", row::textValue(q.value(6))},
                 {"stock", row::decimal(q.value(7))},
                 {"unit_price", row::decimal(q.value(8))},
                 {"category", category == categories.end() ? Json(nullptr) : category->second}};
    }
    return result;
}

// Builds the transaction list in three steps: items per transaction with their products, then the
// complete order records from orders(), then one pass over transactions in created_at DESC, id
// DESC order that attaches both.
inline Json transactions(const QSqlDatabase& db, qint64 restaurantId, const QString& origin) {
    const auto products = productsById(db, restaurantId);
    std::map<qint64, Json> itemsByTransaction;
    auto q = sql::run(db,
                      "SELECT i.id, i.transaction_id, i.product_id, i.quantity, i.unit_price "
                      "FROM transaction_items i JOIN transactions t ON t.id = i.transaction_id "
                      "WHERE t.restaurant_id = :r ORDER BY i.id",
                      {{":r", restaurantId}});
    while (q.next()) {
        // One product can appear in many items, so its record is copied, not moved.
        const auto product = products.find(q.value(2).toLongLong());
        itemsByTransaction[q.value(1).toLongLong()].push_back(
            Json{{"id", row::integer(q.value(0))},
                 {"transaction_id", row::integer(q.value(1))},
                 {"product_id", row::integer(q.value(2))},
                 {"quantity", row::quantity(q.value(3))},
                 {"unit_price", row::decimal(q.value(4))},
                 {"product", product == products.end() ? Json(nullptr) : product->second}});
    }
    std::map<qint64, Json> ordersById;
    // The full order list is rebuilt and keyed by id, so an embedded order is exactly the record
    // the order list shows, with its items, customer and trip.
    for (Json& order : orders(db, restaurantId, origin)) {
        const qint64 id = order["id"].get<qint64>();
        ordersById[id] = std::move(order);
    }
    q = sql::run(db,
                 "SELECT id, restaurant_id, user_id, order_id, type, total_amount, paid_amount, discount, "
                 "statut, is_canceled, created_at, updated_at FROM transactions "
                 "WHERE restaurant_id = :r ORDER BY created_at DESC, id DESC",
                 {{":r", restaurantId}});
    Json list = Json::array();
    while (q.next()) {
        // The order is copied because other transactions may name the same order, so the map entry
        // must stay. A NULL order_id, or an id with no order, leaves it null.
        Json order = nullptr;
        if (!q.value(3).isNull()) {
            const auto found = ordersById.find(q.value(3).toLongLong());
            if (found != ordersById.end()) order = found->second;
        }
        // The customer is the one embedded in the order, read before order is moved below. Without
        // an order it is null.
        Json customer = order.is_object() ? order["customer"] : Json(nullptr);
        auto items = itemsByTransaction.find(q.value(0).toLongLong());
        // seat_number is written as null for every transaction. A transaction without items gets
        // an empty array.
        list.push_back(Json{{"id", row::integer(q.value(0))},
                            {"restaurant_id", row::integer(q.value(1))},
                            {"user_id", row::integer(q.value(2))},
                            {"order_id", row::integer(q.value(3))},
                            {"type", row::textValue(q.value(4))},
                            {"total_amount", row::decimal(q.value(5))},
                            {"paid_amount", row::decimal(q.value(6))},
                            {"discount", row::decimal(q.value(7))},
                            {"statut", row::textValue(q.value(8))},
                            {"is_canceled", row::integer(q.value(9))},
                            {"seat_number", nullptr},
                            {"created_at", row::textValue(q.value(10))},
                            {"updated_at", row::textValue(q.value(11))},
                            {"customer", std::move(customer)},
                            {"order", std::move(order)},
                            {"transaction_items",
                             items == itemsByTransaction.end() ? Json::array() : std::move(items->second)}});
    }
    return list;
}

}  // namespace reference_lists
