#pragma once

#include "core/json_reader.h"
#include "models/product.h"
#include "models/shared_record.h"

#include <QString>

#include <optional>

// One product line of a purchase.
struct TransactionItem {
    std::optional<qint64> id;
    QString quantity = QStringLiteral("null");   // text of the value
    QString unitPrice = QStringLiteral("null");  // text of the value
    SharedRecord<Product> product;

    static TransactionItem fromJson(json::Element value);
};
