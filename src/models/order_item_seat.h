#pragma once

#include "core/json_reader.h"

#include <QString>

#include <optional>

// One seat served by a line of a bus order.
struct OrderItemSeat {
    std::optional<qint64> id;
    std::optional<QString> seatNumber;
    std::optional<QString> statut;  // "returned" once the passenger did not take the meal

    static OrderItemSeat fromJson(json::Element value);
};
