#pragma once

#include "core/json_reader.h"
#include "models/order.h"
#include "models/shared_record.h"
#include "models/transaction_item.h"

#include <QList>
#include <QString>

#include <optional>

// A purchase ("purchase", with its product lines) or a sale ("sale", with the order it came from).
struct Transaction {
    std::optional<qint64> id;
    std::optional<QString> type;
    QString totalAmount = QStringLiteral("null");  // text of the value
    QString paidAmount = QStringLiteral("null");   // text of the value
    QString discount = QStringLiteral("null");     // text of the value
    SharedRecord<Order> order;
    QList<TransactionItem> transactionItems;
    std::optional<QString> createdAt;  // ISO 8601, as the backend wrote it

    static Transaction fromJson(json::Element value);
};
