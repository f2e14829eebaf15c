#pragma once

#include "core/json_reader.h"

#include <QString>

#include <optional>

// A named group of stock products.
struct ProductCategorie {
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> description;

    static ProductCategorie fromJson(json::Element value);
};
