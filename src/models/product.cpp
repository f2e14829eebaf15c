/*
 * Reads a stock product or service: the stock level and unit price stay as the text of whatever
 * JSON value came, and the category goes through the shared reader.
 */
#include "models/product.h"

Product Product::fromJson(json::Element value) {
    const json::ObjectReader reader(value);
    Product product;
    product.id = reader.integer("id");
    product.name = reader.text("name");
    reader.checkText("description");
    product.type = reader.text("type");
    product.unit = reader.text("unit");
    product.stock = reader.textOfValue("stock");
    product.unitPrice = reader.textOfValue("unit_price");
    product.category = SharedRecord<ProductCategorie>(reader.shared<ProductCategorie>("category"));
    return product;
}
