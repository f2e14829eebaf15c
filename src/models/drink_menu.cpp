/*
 * Reads a menu's drink choice: its id, the drink through the shared reader, and the quantity as
 * the text of its value.
 */
#include "models/drink_menu.h"

DrinkMenu DrinkMenu::fromJson(json::Element value) {
    const json::ObjectReader reader(value);
    DrinkMenu drinkMenu;
    drinkMenu.id = reader.integer("id");
    drinkMenu.drink = SharedRecord<Drink>(reader.shared<Drink>("drink"));
    drinkMenu.quantity = reader.textOfValue("quantity");
    return drinkMenu;
}
