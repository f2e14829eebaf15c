/*
 * Reads a menu group's id, name and menus; the description is checked but not kept.
 */
#include "models/menu_categorie.h"

MenuCategorie MenuCategorie::fromJson(json::Element value) {
    const json::ObjectReader reader(value);
    MenuCategorie categorie;
    categorie.id = reader.integer("id");
    categorie.name = reader.text("name");
    reader.checkText("description");
    categorie.menus = reader.list<Menu>("menus");
    return categorie;
}
