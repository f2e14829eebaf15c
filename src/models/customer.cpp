/*
 * Reads a customer's id, name, phone and type as optional fields; the vehicle description is
 * checked but not kept.
 */
#include "models/customer.h"

Customer Customer::fromJson(json::Element value) {
    const json::ObjectReader reader(value);
    Customer customer;
    customer.id = reader.integer("id");
    customer.name = reader.text("name");
    customer.phone = reader.text("phone");
    customer.type = reader.text("type");
    reader.checkText("vehicule_desc");
    return customer;
}
