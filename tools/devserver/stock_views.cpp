/*
 * Builds the JSON for one restaurant's categories, products and transactions. Categories and
 * products go through QSqlQuery into Json values, and each product embeds its category.
 * Transactions are streamed with JsonWriter from two sql::Rows cursors. Product JSON and order
 * JSON written once beforehand are spliced into each transaction. Every function takes an optional
 * id that restricts the output to one row, which the create handlers use to answer with the new
 * record.
 */
#include "stock_views.h"

#include "order_views.h"
#include "row_values.h"
#include "sql.h"
#include "sqlite_rows.h"

#include <map>
#include <unordered_map>

namespace stock_views {

namespace {

QVariant filterOf(std::optional<qint64> only) {
    // A typed null makes ":o1 IS NULL" true so every row passes, while a value keeps only that id.
    // Each query binds it twice, as :o1 and :o2.
    return only ? QVariant(*only) : QVariant(QMetaType::fromType<qint64>());
}

std::map<qint64, Json> productsById(const QSqlDatabase& db, qint64 restaurantId, const QVariant& filter) {
    // All of the restaurant's categories are loaded even for one product. A product whose category
    // is not found gets a null category.
    std::map<qint64, Json> categories;
    for (const Json& category : stock_views::categories(db, restaurantId)) {
        categories[category["id"].get<qint64>()] = category;
    }
    // Keying by id keeps the ascending id order for products().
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

void writeTransactions(JsonWriter& out, const QSqlDatabase& db, qint64 restaurantId, const QString& origin,
                       std::optional<qint64> only) {
    std::unordered_map<qint64, QByteArray> products;
    // Every product is serialised once and copied raw into each item naming it. There is no
    // filter, because an item may reference any of the restaurant's products.
    for (const auto& [id, product] : productsById(db, restaurantId, filterOf(std::nullopt)))
        products.emplace(id, QByteArray::fromStdString(product.dump()));

    // Sales refer to orders; one transaction needs at most its own order. They are written once
    // into a side buffer and copied into each sale that names them.
    QByteArray orderText;
    order_views::Spans orders;
    // A full list writes every order. A single transaction writes only its own order, and none
    // when it has no order or does not exist. In that case orders stays empty and "order" comes
    // out null.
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
        JsonWriter orderOut(orderText);
        // orders maps each order id to byte ranges of that order and of its customer inside
        // orderText.
        order_views::writeOrders(orderOut, db, restaurantId, origin, onlyOrder, &orders, true);
    }

    // Both cursors walk the transactions in the same order: each one's items head the second.
    sql::Rows q(db,
                "SELECT id, restaurant_id, user_id, order_id, type, total_amount, paid_amount, discount, "
                "statut, is_canceled, created_at, updated_at FROM transactions "
                "WHERE restaurant_id = :r AND (:o1 IS NULL OR id = :o2) ORDER BY created_at DESC, id DESC");
    sql::Rows items(db,
                    "SELECT i.id, i.transaction_id, i.product_id, i.quantity, i.unit_price "
                    "FROM transactions t JOIN transaction_items i ON i.transaction_id = t.id "
                    "WHERE t.restaurant_id = :r AND (:o1 IS NULL OR t.id = :o2) "
                    "ORDER BY t.created_at DESC, t.id DESC, i.id");
    // When only is nullopt both :o1 and :o2 are bound NULL, which selects every transaction.
    for (sql::Rows* rows : {&q, &items}) rows->bind(":r", restaurantId).bind(":o1", only).bind(":o2", only);
    // This is a merge join. Both cursors sort by created_at DESC, id DESC, so each transaction's
    // items form a contiguous block at the head of items. Transactions 9 and 7 with item rows
    // (9,a), (9,b), (7,c) give 9 items a and b. The loop stops at (7,c), which then heads the
    // block for 7. A transaction without items gets [].
    bool itemRow = items.next();

    out.beginArray();
    while (q.next()) {
        const qint64 id = q.integer(0);
        const order_views::Span* order = nullptr;
        if (!q.isNull(3)) {
            const auto found = orders.find(q.integer(3));
            if (found != orders.end()) order = &found->second;
        }
        out.beginObject();
        out.key("id").integer(q[0]);
        out.key("restaurant_id").integer(q[1]);
        out.key("user_id").integer(q[2]);
        out.key("order_id").integer(q[3]);
        out.key("type").text(q[4]);
        out.key("total_amount").decimal(q[5]);
        out.key("paid_amount").decimal(q[6]);
        out.key("discount").decimal(q[7]);
        out.key("statut").text(q[8]);
        out.key("is_canceled").integer(q[9]);
        // Transactions always carry a null seat_number.
        out.key("seat_number").null();
        out.key("created_at").text(q[10]);
        out.key("updated_at").text(q[11]);
        if (order == nullptr) {
            out.key("customer").null();
            out.key("order").null();
        } else {
            const QByteArrayView text(orderText);
            // The order and customer are copied byte for byte out of orderText using the recorded
            // spans.
            out.key("customer")
                .raw(text.sliced(order->customerBegin, order->customerEnd - order->customerBegin));
            out.key("order").raw(text.sliced(order->begin, order->end - order->begin));
        }
        out.key("transaction_items").beginArray();
        while (itemRow && items.integer(1) == id) {
            out.beginObject();
            out.key("id").integer(items[0]);
            out.key("transaction_id").integer(items[1]);
            out.key("product_id").integer(items[2]);
            out.key("quantity").quantity(items[3]);
            out.key("unit_price").decimal(items[4]);
            const auto product = products.find(items.integer(2));
            if (product == products.end()) {
                out.key("product").null();
            } else {
                out.key("product").raw(product->second);
            }
            out.endObject();
            itemRow = items.next();
        }
        out.endArray();
        out.endObject();
    }
    out.endArray();
}

QByteArray transactionsBody(const QSqlDatabase& db, qint64 restaurantId, const QString& origin) {
    // The whole transaction list goes into the body under "transactions".
    return listBody("transactions",
                    [&](JsonWriter& out) { writeTransactions(out, db, restaurantId, origin); });
}

Json transaction(const QSqlDatabase& db, qint64 restaurantId, qint64 id, const QString& origin) {
    // With the id filter, the written array holds at most that one transaction.
    return firstRecord([&](JsonWriter& out) { writeTransactions(out, db, restaurantId, origin, id); });
}

}  // namespace stock_views
