/*
 * Reads a dish's id and name; description and origine are checked but not kept.
 */
#include "models/plat.h"

Plat Plat::fromJson(json::Element value) {
    const json::ObjectReader reader(value);
    Plat plat;
    plat.id = reader.integer("id");
    plat.name = reader.text("name");
    reader.checkText("description");
    reader.checkText("origine");
    return plat;
}
