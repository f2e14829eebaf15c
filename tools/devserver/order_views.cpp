#include "order_views.h"

#include "catalog_views.h"
#include "sql.h"
#include "user_views.h"

#include <map>

namespace order_views {

namespace {

QVariant orderFilter(std::optional<qint64> onlyOrder) {
    return onlyOrder ? QVariant(*onlyOrder) : QVariant(QMetaType::fromType<qint64>());
}

// Records nested in every order are dumped once, then copied as bytes.
std::unordered_map<qint64, QByteArray> dumped(const std::map<qint64, Json>& table) {
    std::unordered_map<qint64, QByteArray> result;
    for (const auto& [id, record] : table) result.emplace(id, QByteArray::fromStdString(record.dump()));
    return result;
}

void writeLookup(JsonWriter& out, const std::unordered_map<qint64, QByteArray>& table, const QVariant& id) {
    if (id.isNull()) return out.null();
    const auto found = table.find(id.toLongLong());
    if (found == table.end()) return out.null();
    out.raw(found->second);
}

class MenuTexts {
public:
    explicit MenuTexts(const MenuCatalog& menus) : m_menus(menus) {}

    void write(JsonWriter& out, qint64 id) {
        auto found = m_texts.find(id);
        if (found == m_texts.end()) {
            const Json* menu = m_menus.menu(id);
            found = m_texts
                        .emplace(id, menu == nullptr ? QByteArray("null")
                                                     : QByteArray::fromStdString(menu->dump()))
                        .first;
        }
        out.raw(found->second);
    }

private:
    const MenuCatalog& m_menus;
    std::unordered_map<qint64, QByteArray> m_texts;
};

}  // namespace

void writeOrders(JsonWriter& out, const QSqlDatabase& db, qint64 restaurantId, const QString& origin,
                 std::optional<qint64> onlyOrder, Spans* spans, bool onlySold) {
    const QVariant filter = orderFilter(onlyOrder);
    // The same condition in both cursors keeps them in step.
    const QString sold =
        onlySold ? QStringLiteral(" AND o.id IN (SELECT order_id FROM transactions)") : QString();
    const MenuCatalog catalog = MenuCatalog::load(db, restaurantId);
    MenuTexts menus(catalog);
    const auto users = dumped(user_views::usersById(db, restaurantId));
    const auto routes = dumped(catalog_views::routesById(db, restaurantId));
    const auto addresses = dumped(catalog_views::addressesById(db, restaurantId));
    const auto vehicules = dumped(catalog_views::vehiculesById(db, restaurantId, origin));

    // Both cursors walk the orders in the same order, so each order's lines (and their seats) are
    // the rows at the head of the second one: one pass, nothing kept per order.
    auto q = sql::run(
        db,
        "SELECT o.id, o.restaurant_id, o.user_id, o.order_ref, o.type, o.delivery_type, o.statut, "
        "o.delivery_address, o.address_id, o.seat_number, o.note, o.total_amount, o.customer_id, o.trip_id, "
        "o.created_at, o.updated_at, c.name, c.phone, c.type, c.vehicule_desc, "
        "t.vehicule_id, t.route_id, t.collector_name, t.departure_time, t.statut "
        "FROM orders o LEFT JOIN customers c ON c.id = o.customer_id LEFT JOIN trips t ON t.id = o.trip_id "
        "WHERE o.restaurant_id = :r AND (:o1 IS NULL OR o.id = :o2)" +
            sold + " ORDER BY o.created_at DESC, o.id DESC",
        {{":r", restaurantId}, {":o1", filter}, {":o2", filter}});
    auto lines =
        sql::run(db,
                 "SELECT i.order_id, i.id, i.menu_id, i.quantity, i.unit_price, i.seat_numbers, i.comment, "
                 "s.id, s.order_item_id, s.seat_number, s.statut "
                 "FROM orders o JOIN order_items i ON i.order_id = o.id "
                 "LEFT JOIN order_item_seats s ON s.order_item_id = i.id "
                 "WHERE o.restaurant_id = :r AND (:o1 IS NULL OR o.id = :o2)" +
                     sold + " ORDER BY o.created_at DESC, o.id DESC, i.id, s.id",
                 {{":r", restaurantId}, {":o1", filter}, {":o2", filter}});
    bool lineRow = lines.next();

    out.beginArray();
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        Span span;
        out.beginObject();
        span.begin = out.size() - 1;
        out.key("id").integer(q.value(0));
        out.key("restaurant_id").integer(q.value(1));
        out.key("user_id").integer(q.value(2));
        out.key("order_ref").text(q.value(3));
        out.key("type").text(q.value(4));
        out.key("delivery_type").text(q.value(5));
        out.key("statut").text(q.value(6));
        out.key("delivery_address").text(q.value(7));
        out.key("address_id").integer(q.value(8));
        out.key("seat_number").text(q.value(9));
        out.key("note").text(q.value(10));
        out.key("total_amount").decimal(q.value(11));
        out.key("customer_id").integer(q.value(12));
        out.key("trip_id").integer(q.value(13));
        out.key("created_at").text(q.value(14));
        out.key("updated_at").text(q.value(15));
        writeLookup(out.key("user"), users, q.value(2));
        out.key("customer");
        span.customerBegin = out.size();
        if (q.value(12).isNull()) {
            out.null();
        } else {
            out.beginObject();
            out.key("id").integer(q.value(12));
            out.key("name").text(q.value(16));
            out.key("phone").text(q.value(17));
            out.key("type").text(q.value(18));
            out.key("vehicule_desc").text(q.value(19));
            out.endObject();
        }
        span.customerEnd = out.size();
        out.key("trip");
        if (q.value(13).isNull()) {
            out.null();
        } else {
            out.beginObject();
            out.key("id").integer(q.value(13));
            out.key("vehicule_id").integer(q.value(20));
            out.key("route_id").integer(q.value(21));
            out.key("collector_name").text(q.value(22));
            out.key("departure_time").text(q.value(23));
            out.key("statut").text(q.value(24));
            writeLookup(out.key("vehicule"), vehicules, q.value(20));
            writeLookup(out.key("route"), routes, q.value(21));
            out.endObject();
        }
        writeLookup(out.key("address"), addresses, q.value(8));
        out.key("order_items").beginArray();
        while (lineRow && lines.value(0).toLongLong() == id) {
            const qint64 lineId = lines.value(1).toLongLong();
            out.beginObject();
            out.key("id").integer(lines.value(1));
            out.key("order_id").integer(lines.value(0));
            out.key("menu_id").integer(lines.value(2));
            out.key("quantity").quantity(lines.value(3));
            out.key("unit_price").decimal(lines.value(4));
            out.key("seat_numbers").text(lines.value(5));
            out.key("comment").text(lines.value(6));
            out.key("menu");
            if (lines.value(2).isNull()) {
                out.null();
            } else {
                menus.write(out, lines.value(2).toLongLong());
            }
            out.key("order_item_seats").beginArray();
            do {
                if (!lines.value(7).isNull()) {
                    out.beginObject();
                    out.key("id").integer(lines.value(7));
                    out.key("order_item_id").integer(lines.value(8));
                    out.key("seat_number").text(lines.value(9));
                    out.key("statut").text(lines.value(10));
                    out.endObject();
                }
                lineRow = lines.next();
            } while (lineRow && lines.value(1).toLongLong() == lineId);
            out.endArray();
            out.endObject();
        }
        out.endArray();
        out.endObject();
        span.end = out.size();
        if (spans != nullptr) spans->emplace(id, span);
    }
    out.endArray();
}

QByteArray ordersBody(const QSqlDatabase& db, qint64 restaurantId, const QString& origin) {
    return listBody("orders", [&](JsonWriter& out) { writeOrders(out, db, restaurantId, origin); });
}

Json order(const QSqlDatabase& db, qint64 restaurantId, qint64 orderId, const QString& origin) {
    return firstRecord([&](JsonWriter& out) { writeOrders(out, db, restaurantId, origin, orderId); });
}

}  // namespace order_views
