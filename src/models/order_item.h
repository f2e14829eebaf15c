#pragma once

#include "core/json_reader.h"
#include "models/menu.h"
#include "models/order_item_seat.h"
#include "models/shared_record.h"

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

// One line of an order: a menu, a quantity and, on bus orders, the seats it serves.
// The order forms build lines field by field before sending them.
struct OrderItem {
    std::optional<qint64> id;
    QString quantity = QStringLiteral("null");   // text form: number of menus
    QString unitPrice = QStringLiteral("null");  // text form: FCFA for one menu
    std::optional<QString> seatNumbers;          // one text, the bus form joins the seats with ", "
    std::optional<QString> comment;
    SharedRecord<Menu> menu;
    std::optional<QString> categoryName;  // never read: the order forms set it for their cart
    QList<OrderItemSeat> orderItemSeats;

    static OrderItem fromJson(json::Element value);
    // A line of the order-creation body: "menu_id", "quantity", "unit_price", "seat_numbers",
    // "comment", in that order; quantity and price always as real numbers (3 goes out as 3.0).
    [[nodiscard]] nlohmann::ordered_json toJson() const;
};
