/*
 * Reads an order line from the backend and writes the part an order-creation request sends; the
 * id, the seat records and categoryName are never written out.
 */
#include "models/order_item.h"

#include "core/number_text.h"
#include "models/menu_categorie.h"

OrderItem OrderItem::fromJson(json::Element value) {
    const json::ObjectReader reader(value);
    OrderItem item;
    item.id = reader.integer("id");
    item.quantity = reader.textOfValue("quantity");
    item.unitPrice = reader.textOfValue("unit_price");
    item.seatNumbers = reader.text("seat_numbers");
    item.comment = reader.text("comment");
    item.menu = SharedRecord<Menu>(reader.shared<Menu>("menu"));
    item.orderItemSeats = reader.list<OrderItemSeat>("order_item_seats");
    return item;
}

nlohmann::ordered_json OrderItem::toJson() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    // A line without a menu, or whose menu has no id, sends menu_id as null instead of failing.
    out["menu_id"] = menu && menu->id ? nlohmann::ordered_json(*menu->id) : nlohmann::ordered_json(nullptr);
    // The text forms are parsed back to numbers with 0 as the fallback given; "3" leaves as 3.0.
    out["quantity"] = numbers::parseNumberOr(quantity, 0);
    out["unit_price"] = numbers::parseNumberOr(unitPrice, 0);
    // Absent seats or comment go out as empty strings, not as null.
    out["seat_numbers"] = seatNumbers.value_or(QString()).toStdString();
    out["comment"] = comment.value_or(QString()).toStdString();
    return out;
}
