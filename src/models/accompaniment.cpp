#include "models/accompaniment.h"

Accompaniment Accompaniment::fromJson(json::Element value) {
    const json::ObjectReader reader(value);
    Accompaniment accompaniment;
    accompaniment.id = reader.integer("id");
    accompaniment.name = reader.text("name");
    reader.checkText("description");
    // "price" takes any JSON value and is not kept.
    return accompaniment;
}
