/*
 * Reads a Vehicule from a JSON object. is_active is kept as the integer that active() compares
 * with 1, and capacity is only checked. company.h is included here because the header only
 * forward-declares Company, and the shared company record needs the full type.
 */
#include "models/vehicule.h"

#include "models/company.h"

Vehicule Vehicule::fromJson(json::Element value) {
    const json::ObjectReader reader(value);
    Vehicule vehicule;
    vehicule.id = reader.integer("id");
    vehicule.registrationNo = reader.text("registration_no");
    vehicule.type = reader.text("type");
    vehicule.model = reader.text("model");
    vehicule.isActive = reader.integer("is_active");
    reader.checkInteger("capacity");
    vehicule.company = SharedRecord<Company>(reader.shared<Company>("company"));
    return vehicule;
}
