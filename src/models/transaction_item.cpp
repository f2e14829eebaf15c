#include "models/transaction_item.h"

TransactionItem TransactionItem::fromJson(json::Element value) {
    const json::ObjectReader reader(value);
    TransactionItem item;
    item.id = reader.integer("id");
    item.quantity = reader.textOfValue("quantity");
    // "unit_price" takes any JSON value and is not kept.
    item.product = SharedRecord<Product>(reader.shared<Product>("product"));
    return item;
}
