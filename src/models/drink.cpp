#include "models/drink.h"

Drink Drink::fromJson(json::Element value) {
    const json::ObjectReader reader(value);
    Drink drink;
    drink.id = reader.integer("id");
    drink.name = reader.text("name");
    reader.checkText("description");
    // "size" and "price" take any JSON value and are not kept: nothing to test.
    return drink;
}
