/*
 * Reads a menu with its dish, category, side dishes and drinks; the image address and the two
 * flags are checked but not kept.
 */
#include "models/menu.h"

#include "models/menu_categorie.h"

Menu Menu::fromJson(json::Element value) {
    const json::ObjectReader reader(value);
    Menu menu;
    menu.id = reader.integer("id");
    menu.name = reader.text("name");
    menu.description = reader.text("description");
    menu.price = reader.text("price");
    reader.checkText("image_url");
    reader.checkInteger("is_active");
    reader.checkInteger("is_customizable");
    // MenuCategorie is only forward-declared in menu.h, since its header includes menu.h; the
    // include above completes it for this read.
    menu.menuCategorie = SharedRecord<MenuCategorie>(reader.shared<MenuCategorie>("menu_categorie"));
    menu.plat = SharedRecord<Plat>(reader.shared<Plat>("plat"));
    menu.accompanimentMenus = reader.list<AccompanimentMenu>("accompaniment_menus");
    menu.drinkMenus = reader.list<DrinkMenu>("drink_menus");
    return menu;
}
