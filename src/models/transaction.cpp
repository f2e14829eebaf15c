/*
 * Builds a Transaction from one backend JSON object through an ObjectReader. It keeps the id,
 * type, the three amounts as text, the order, the product lines and the creation time;
 * seat_number, statut, is_canceled and customer go only through check calls and are not stored.
 */
#include "models/transaction.h"

#include "models/customer.h"

Transaction Transaction::fromJson(json::Element value) {
    const json::ObjectReader reader(value);
    Transaction transaction;
    transaction.id = reader.integer("id");
    transaction.type = reader.text("type");
    reader.checkText("seat_number");
    reader.checkText("statut");
    reader.checkInteger("is_canceled");
    transaction.totalAmount = reader.textOfValue("total_amount");
    transaction.paidAmount = reader.textOfValue("paid_amount");
    transaction.discount = reader.textOfValue("discount");
    reader.checkObject<Customer>("customer");
    // The order is wrapped in a SharedRecord, so copies of this transaction point at one Order
    // record.
    transaction.order = SharedRecord<Order>(reader.shared<Order>("order"));
    transaction.transactionItems = reader.list<TransactionItem>("transaction_items");
    transaction.createdAt = reader.text("created_at");
    return transaction;
}
