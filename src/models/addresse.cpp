#include "models/addresse.h"

Addresse Addresse::fromJson(json::Element value) {
    const json::ObjectReader reader(value);
    Addresse addresse;
    addresse.id = reader.integer("id");
    addresse.address = reader.text("address");
    reader.checkText("label");
    // The backend sends coordinates as texts; a number here is a malformed address.
    reader.checkText("latitude");
    reader.checkText("longitude");
    return addresse;
}
