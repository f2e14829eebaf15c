#include "stock_views.h"

#include "order_views.h"
#include "row_values.h"
#include "sql.h"

#include <map>

namespace stock_views {

namespace {

QVariant filterOf(std::optional<qint64> only) {
    return only ? QVariant(*only) : QVariant(QMetaType::fromType<qint64>());
}

std::map<qint64, Json> productsById(const QSqlDatabase& db, qint64 restaurantId, const QVariant& filter) {
    std::map<qint64, Json> categories;
    for (const Json& category : stock_views::categories(db, restaurantId)) {
        categories[category["id"].get<qint64>()] = category;
    }
    std::map<qint64, Json> result;
    auto q = sql::run(db,
                      "SELECT id, restaurant_id, product_category_id, name, description, type, unit, stock, "
                      "unit_price FROM products WHERE restaurant_id = :r AND (:o1 IS NULL OR id = :o2) "
                      "ORDER BY id",
                      {{":r", restaurantId}, {":o1", filter}, {":o2", filter}});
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

}  // namespace

Json categories(const QSqlDatabase& db, qint64 restaurantId, std::optional<qint64> only) {
    const QVariant filter = filterOf(only);
    auto q = sql::run(db,
                      "SELECT id, restaurant_id, name, description FROM product_categories "
                      "WHERE restaurant_id = :r AND (:o1 IS NULL OR id = :o2) ORDER BY id",
                      {{":r", restaurantId}, {":o1", filter}, {":o2", filter}});
    Json list = Json::array();
    while (q.next()) {
        list.push_back(Json{{"id", row::integer(q.value(0))},
                            {"restaurant_id", row::integer(q.value(1))},
                            {"name", row::textValue(q.value(2))},
                            {"description", row::textValue(q.value(3))}});
    }
    return list;
}

Json products(const QSqlDatabase& db, qint64 restaurantId, std::optional<qint64> only) {
    Json list = Json::array();
    for (auto& [id, product] : productsById(db, restaurantId, filterOf(only)))
        list.push_back(std::move(product));
    return list;
}

Json transactions(const QSqlDatabase& db, qint64 restaurantId, const QString& origin,
                  std::optional<qint64> only) {
    const QVariant filter = filterOf(only);
    const auto products = productsById(db, restaurantId, filterOf(std::nullopt));

    std::map<qint64, Json> itemsByTransaction;
    auto q = sql::run(db,
                      "SELECT i.id, i.transaction_id, i.product_id, i.quantity, i.unit_price "
                      "FROM transaction_items i JOIN transactions t ON t.id = i.transaction_id "
                      "WHERE t.restaurant_id = :r AND (:o1 IS NULL OR t.id = :o2) ORDER BY i.id",
                      {{":r", restaurantId}, {":o1", filter}, {":o2", filter}});
    while (q.next()) {
        const auto product = products.find(q.value(2).toLongLong());
        itemsByTransaction[q.value(1).toLongLong()].push_back(
            Json{{"id", row::integer(q.value(0))},
                 {"transaction_id", row::integer(q.value(1))},
                 {"product_id", row::integer(q.value(2))},
                 {"quantity", row::quantity(q.value(3))},
                 {"unit_price", row::decimal(q.value(4))},
                 {"product", product == products.end() ? Json(nullptr) : product->second}});
    }

    // Sales refer to orders; one transaction needs at most its own order.
    std::map<qint64, Json> orders;
    bool needsOrders = !only.has_value();
    std::optional<qint64> onlyOrder;
    if (only) {
        auto check = sql::run(db, "SELECT order_id FROM transactions WHERE id = :id", {{":id", *only}});
        if (check.next() && !check.value(0).isNull()) {
            needsOrders = true;
            onlyOrder = check.value(0).toLongLong();
        }
    }
    if (needsOrders) {
        for (Json& order : order_views::orders(db, restaurantId, origin, onlyOrder)) {
            const qint64 id = order["id"].get<qint64>();
            orders[id] = std::move(order);
        }
    }

    q = sql::run(db,
                 "SELECT id, restaurant_id, user_id, order_id, type, total_amount, paid_amount, discount, "
                 "statut, is_canceled, created_at, updated_at FROM transactions "
                 "WHERE restaurant_id = :r AND (:o1 IS NULL OR id = :o2) ORDER BY created_at DESC, id DESC",
                 {{":r", restaurantId}, {":o1", filter}, {":o2", filter}});
    Json list = Json::array();
    while (q.next()) {
        Json order = nullptr;
        if (!q.value(3).isNull()) {
            const auto found = orders.find(q.value(3).toLongLong());
            if (found != orders.end()) order = found->second;
        }
        Json customer = order.is_object() ? order["customer"] : Json(nullptr);
        auto items = itemsByTransaction.find(q.value(0).toLongLong());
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

}  // namespace stock_views
