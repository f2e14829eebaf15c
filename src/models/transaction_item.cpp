/*
 * Reads one purchase line from a JSON object: the id, the quantity and unit price as text, and the
 * product held in a SharedRecord.
 */
#include "models/transaction_item.h"

TransactionItem TransactionItem::fromJson(json::Element value) {
    const json::ObjectReader reader(value);
    TransactionItem item;
    item.id = reader.integer("id");
    item.quantity = reader.textOfValue("quantity");
    item.unitPrice = reader.textOfValue("unit_price");
    item.product = SharedRecord<Product>(reader.shared<Product>("product"));
    return item;
}
