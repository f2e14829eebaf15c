/*
 * Writes orders as JSON straight into a JsonWriter. writeOrders serialises the restaurant's users,
 * routes, addresses and vehicules once, and MenuTexts serialises each menu on first use. LineTexts
 * renders every line and seat into side buffers ahead of time. A single query over orders joined
 * with customers and trips then writes each order and splices the prepared bytes in. ordersBody
 * wraps the whole list, while order renders one order through onlyOrder and returns it as Json. An
 * optional Spans map records the byte ranges of each order and of its customer value.
 */
#include "order_views.h"

#include "catalog_views.h"
#include "sql.h"
#include "sqlite_rows.h"
#include "user_views.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

namespace order_views {

namespace {

// Records nested in every order are dumped once, then copied as bytes.
std::unordered_map<qint64, QByteArray> dumped(const std::map<qint64, Json>& table) {
    std::unordered_map<qint64, QByteArray> result;
    for (const auto& [id, record] : table) result.emplace(id, QByteArray::fromStdString(record.dump()));
    return result;
}

// A NULL column or an id missing from the table writes JSON null. The tables are loaded for one
// restaurant, so another restaurant's id also gives null.
void writeLookup(JsonWriter& out, const std::unordered_map<qint64, QByteArray>& table, const sql::Rows& row,
                 int column) {
    if (row.isNull(column)) return out.null();
    const auto found = table.find(row.integer(column));
    if (found == table.end()) return out.null();
    out.raw(found->second);
}

// Serialises each menu at most once, on first request. An unknown id is cached as the text null.
// It holds a reference to the catalog, which must outlive it.
class MenuTexts {
public:
    explicit MenuTexts(const MenuCatalog& menus) : m_menus(menus) {}

    QByteArrayView text(qint64 id) {
        auto found = m_texts.find(id);
        if (found == m_texts.end()) {
            const Json* menu = m_menus.menu(id);
            found = m_texts
                        .emplace(id, menu == nullptr ? QByteArray("null")
                                                     : QByteArray::fromStdString(menu->dump()))
                        .first;
        }
        // The unordered_map keeps its elements in place as it grows, so the view stays valid for
        // as long as this object lives.
        return found->second;
    }

private:
    const MenuCatalog& m_menus;
    std::unordered_map<qint64, QByteArray> m_texts;
};

// Where a record written into a side buffer sits, and whose it is.
struct Piece {
    qint64 owner = 0;
    qint64 id = 0;
    qsizetype begin = 0;
    qsizetype end = 0;
    std::optional<qint64> menuId;
    std::size_t firstSeat = 0;
    std::size_t endSeat = 0;

    bool operator<(const Piece& other) const { return std::tie(owner, id) < std::tie(other.owner, other.id); }
};

// Compares a Piece with a bare owner id so that equal_range can find one owner's group. This
// agrees with operator<, because owner is its first key.
struct ByOwner {
    bool operator()(const Piece& piece, qint64 owner) const { return piece.owner < owner; }
    bool operator()(qint64 owner, const Piece& piece) const { return owner < piece.owner; }
};

// The lines of the orders and their seats, read by two table scans and written once: walking the
// lines index and looking up each row for every order cost most of a long list's reading.
class LineTexts {
public:
    // Without onlyOrder, both scans read every row of their tables; lines of orders that are never
    // written are simply not looked up.
    LineTexts(const QSqlDatabase& db, std::optional<qint64> onlyOrder) {
        // Sized from the last whole list: growing by doubling copied and faulted in the texts again.
        static Sizes lastList;
        if (!onlyOrder) {
            m_seatText.reserve(lastList.seatText);
            m_lineText.reserve(lastList.lineText);
            m_seats.reserve(lastList.seats);
            m_lines.reserve(lastList.lines);
        }
        const std::string seatFilter =
            onlyOrder ? " WHERE order_item_id IN (SELECT id FROM order_items WHERE order_id = :o)" : "";
        sql::Rows seats(db,
                        "SELECT order_item_id, id, seat_number, statut FROM order_item_seats" + seatFilter);
        if (onlyOrder) seats.bind(":o", onlyOrder);
        // One writer per scan: a writer per row cost an allocation and a resize of the buffer each.
        {
            JsonWriter out(m_seatText);
            while (seats.next()) {
                // The offset is taken before the object opens, so the slice starts at its brace.
                Piece piece{seats.integer(0), seats.integer(1), out.size()};
                out.beginObject();
                out.key("id").integer(seats[1]);
                out.key("order_item_id").integer(seats[0]);
                out.key("seat_number").text(seats[2]);
                out.key("statut").text(seats[3]);
                out.endObject();
                piece.end = out.size();
                m_seats.push_back(piece);
            }
        }
        // Seats must be sorted before the line scan, because each line stores index ranges into
        // this vector. It must not change after that.
        std::sort(m_seats.begin(), m_seats.end());

        const std::string lineFilter = onlyOrder ? " WHERE order_id = :o" : "";
        sql::Rows lines(db,
                        "SELECT order_id, id, menu_id, quantity, unit_price, seat_numbers, comment "
                        "FROM order_items" +
                            lineFilter);
        if (onlyOrder) lines.bind(":o", onlyOrder);
        JsonWriter out(m_lineText);
        while (lines.next()) {
            Piece piece{lines.integer(0), lines.integer(1), out.size()};
            if (!lines.isNull(2)) piece.menuId = lines.integer(2);
            // Up to the menu's value: the menu and the seats are copied in when the line is written.
            out.beginObject();
            out.key("id").integer(lines[1]);
            out.key("order_id").integer(lines[0]);
            out.key("menu_id").integer(lines[2]);
            out.key("quantity").quantity(lines[3]);
            out.key("unit_price").decimal(lines[4]);
            out.key("seat_numbers").text(lines[5]);
            out.key("comment").text(lines[6]);
            out.key("menu");
            // The line's bytes stop right after the "menu" key, so write must append the menu
            // value, the seat array and the closing "]}" in that order.
            out.leaveOpen();
            piece.end = out.size();
            // A line's id is the owner of its seats, and the sort puts them in seat id order.
            const auto [first, end] = std::equal_range(m_seats.begin(), m_seats.end(), piece.id, ByOwner());
            piece.firstSeat = static_cast<std::size_t>(first - m_seats.begin());
            piece.endSeat = static_cast<std::size_t>(end - m_seats.begin());
            m_lines.push_back(piece);
        }
        // Lines are sorted by order id and then line id, so write finds an order's lines with one
        // equal_range and emits them in id order.
        std::sort(m_lines.begin(), m_lines.end());
        if (!onlyOrder) lastList = {m_seatText.size(), out.size(), m_seats.size(), m_lines.size()};
    }

    void write(JsonWriter& out, qint64 orderId, MenuTexts& menus) const {
        const QByteArrayView lineText(m_lineText);
        const QByteArrayView seatText(m_seatText);
        out.beginArray();
        // An order without lines gets an empty array.
        const auto [first, end] = std::equal_range(m_lines.begin(), m_lines.end(), orderId, ByOwner());
        for (auto line = first; line != end; ++line) {
            out.raw(lineText.sliced(line->begin, line->end - line->begin));
            // A line whose menu_id is NULL gets null instead of a menu.
            out.append(line->menuId ? menus.text(*line->menuId) : QByteArrayView("null"));
            out.append(",\"order_item_seats\":[");
            for (std::size_t seat = line->firstSeat; seat < line->endSeat; ++seat) {
                if (seat != line->firstSeat) out.append(",");
                const Piece& piece = m_seats[seat];
                out.append(seatText.sliced(piece.begin, piece.end - piece.begin));
            }
            out.append("]}");
        }
        out.endArray();
    }

private:
    struct Sizes {
        qsizetype seatText = 0;
        qsizetype lineText = 0;
        std::size_t seats = 0;
        std::size_t lines = 0;
    };

    QByteArray m_seatText;
    QByteArray m_lineText;
    std::vector<Piece> m_seats;
    std::vector<Piece> m_lines;
};

}  // namespace

void writeOrders(JsonWriter& out, const QSqlDatabase& db, qint64 restaurantId, const QString& origin,
                 std::optional<qint64> onlyOrder, Spans* spans, bool onlySold) {
    // With onlySold, only orders that have at least one row in transactions are written.
    const std::string sold = onlySold ? " AND o.id IN (SELECT order_id FROM transactions)" : "";
    const MenuCatalog catalog = MenuCatalog::load(db, restaurantId);
    MenuTexts menus(catalog);
    const auto users = dumped(user_views::usersById(db, restaurantId));
    const auto routes = dumped(catalog_views::routesById(db, restaurantId));
    const auto addresses = dumped(catalog_views::addressesById(db, restaurantId));
    const auto vehicules = dumped(catalog_views::vehiculesById(db, restaurantId, origin));

    const LineTexts lines(db, onlyOrder);

    sql::Rows q(
        db,
        "SELECT o.id, o.restaurant_id, o.user_id, o.order_ref, o.type, o.delivery_type, o.statut, "
        "o.delivery_address, o.address_id, o.seat_number, o.note, o.total_amount, o.customer_id, o.trip_id, "
        "o.created_at, o.updated_at, c.name, c.phone, c.type, c.vehicule_desc, "
        "t.vehicule_id, t.route_id, t.collector_name, t.departure_time, t.statut "
        "FROM orders o LEFT JOIN customers c ON c.id = o.customer_id LEFT JOIN trips t ON t.id = o.trip_id "
        "WHERE o.restaurant_id = :r AND (:o1 IS NULL OR o.id = :o2)" +
            sold + " ORDER BY o.created_at DESC, o.id DESC");
    // onlyOrder is bound under two names for its two uses in the WHERE clause: the IS NULL test
    // and the id match.
    q.bind(":r", restaurantId).bind(":o1", onlyOrder).bind(":o2", onlyOrder);

    out.beginArray();
    while (q.next()) {
        const qint64 id = q.integer(0);
        Span span;
        out.beginObject();
        // Set one byte back, at the brace that beginObject has just written.
        span.begin = out.size() - 1;
        out.key("id").integer(q[0]);
        out.key("restaurant_id").integer(q[1]);
        out.key("user_id").integer(q[2]);
        out.key("order_ref").text(q[3]);
        out.key("type").text(q[4]);
        out.key("delivery_type").text(q[5]);
        out.key("statut").text(q[6]);
        out.key("delivery_address").text(q[7]);
        out.key("address_id").integer(q[8]);
        out.key("seat_number").text(q[9]);
        out.key("note").text(q[10]);
        out.key("total_amount").decimal(q[11]);
        out.key("customer_id").integer(q[12]);
        out.key("trip_id").integer(q[13]);
        out.key("created_at").text(q[14]);
        out.key("updated_at").text(q[15]);
        writeLookup(out.key("user"), users, q, 2);
        out.key("customer");
        // Taken after the key, so the customer span covers only the value, whether object or null.
        span.customerBegin = out.size();
        if (q.isNull(12)) {
            out.null();
        } else {
            out.beginObject();
            out.key("id").integer(q[12]);
            out.key("name").text(q[16]);
            out.key("phone").text(q[17]);
            out.key("type").text(q[18]);
            out.key("vehicule_desc").text(q[19]);
            out.endObject();
        }
        span.customerEnd = out.size();
        out.key("trip");
        if (q.isNull(13)) {
            out.null();
        } else {
            out.beginObject();
            out.key("id").integer(q[13]);
            out.key("vehicule_id").integer(q[20]);
            out.key("route_id").integer(q[21]);
            out.key("collector_name").text(q[22]);
            out.key("departure_time").text(q[23]);
            out.key("statut").text(q[24]);
            writeLookup(out.key("vehicule"), vehicules, q, 20);
            writeLookup(out.key("route"), routes, q, 21);
            out.endObject();
        }
        writeLookup(out.key("address"), addresses, q, 8);
        lines.write(out.key("order_items"), id, menus);
        out.endObject();
        span.end = out.size();
        // Spans are keyed by order id and only collected when a map is given.
        if (spans != nullptr) spans->emplace(id, span);
    }
    out.endArray();
}

QByteArray ordersBody(const QSqlDatabase& db, qint64 restaurantId, const QString& origin) {
    // The same writer path as a single order, wrapped by listBody under "orders".
    return listBody("orders", [&](JsonWriter& out) { writeOrders(out, db, restaurantId, origin); });
}

Json order(const QSqlDatabase& db, qint64 restaurantId, qint64 orderId, const QString& origin) {
    // The restaurant and order id are both filters, so only an order of that restaurant can be
    // written.
    return firstRecord([&](JsonWriter& out) { writeOrders(out, db, restaurantId, origin, orderId); });
}

}  // namespace order_views
