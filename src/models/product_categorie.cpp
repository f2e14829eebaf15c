/*
 * Reads a stock category's id, name and description, each kept as an optional field.
 */
#include "models/product_categorie.h"

ProductCategorie ProductCategorie::fromJson(json::Element value) {
    const json::ObjectReader reader(value);
    ProductCategorie categorie;
    categorie.id = reader.integer("id");
    categorie.name = reader.text("name");
    categorie.description = reader.text("description");
    return categorie;
}
