/*
 * Reads a menu's side-dish entry: its id, the side dish through the shared reader, and the
 * quantity kept as the text of whatever JSON value came.
 */
#include "models/accompaniment_menu.h"

AccompanimentMenu AccompanimentMenu::fromJson(json::Element value) {
    const json::ObjectReader reader(value);
    AccompanimentMenu accompanimentMenu;
    accompanimentMenu.id = reader.integer("id");
    accompanimentMenu.accompaniment =
        SharedRecord<Accompaniment>(reader.shared<Accompaniment>("accompaniment"));
    accompanimentMenu.quantity = reader.textOfValue("quantity");
    return accompanimentMenu;
}
