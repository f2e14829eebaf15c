#pragma once

#include "core/json_reader.h"
#include "models/product_categorie.h"
#include "models/shared_record.h"

#include <QString>

#include <optional>

// An item the restaurant buys and keeps in stock ("product") or a service it pays for ("service").
struct Product {
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> type;
    std::optional<QString> unit;                 // unit of the stock level
    QString stock = QStringLiteral("null");      // text of the value
    QString unitPrice = QStringLiteral("null");  // text of the value
    SharedRecord<ProductCategorie> category;

    static Product fromJson(json::Element value);
};
