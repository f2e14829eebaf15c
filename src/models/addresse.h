#pragma once

#include "core/json_reader.h"

#include <QString>

#include <optional>

// A delivery address of the restaurant.
struct Addresse {
    std::optional<qint64> id;
    std::optional<QString> address;

    static Addresse fromJson(json::Element value);
};
