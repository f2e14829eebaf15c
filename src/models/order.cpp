#include "models/order.h"

#include "models/addresse.h"
#include "models/user.h"

Order Order::fromJson(json::Element value) {
    const json::ObjectReader reader(value);
    Order order;
    order.id = reader.integer("id");
    order.orderRef = reader.text("order_ref");
    order.type = reader.text("type");
    order.statut = reader.text("statut");
    order.deliveryAddress = reader.text("delivery_address");
    reader.checkText("delivery_type");
    order.note = reader.text("note");
    order.totalAmount = reader.textOfValue("total_amount");
    reader.checkText("seat_number");
    // Customers and trips belong to one order or few; only reference data is worth sharing.
    order.customer = reader.object<Customer>("customer");
    order.trip = reader.object<Trip>("trip");
    order.orderItems = reader.list<OrderItem>("order_items");
    // Checked for their types only; equal ones repeat across orders, so they are read once.
    (void)reader.shared<User>("user");
    (void)reader.shared<Addresse>("address");
    order.createdAt = reader.text("created_at");
    return order;
}
