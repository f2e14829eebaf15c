/*
 * Reads one seat of a bus order line: its id, seat number and status.
 */
#include "models/order_item_seat.h"

OrderItemSeat OrderItemSeat::fromJson(json::Element value) {
    const json::ObjectReader reader(value);
    OrderItemSeat seat;
    seat.id = reader.integer("id");
    seat.seatNumber = reader.text("seat_number");
    seat.statut = reader.text("statut");
    return seat;
}
