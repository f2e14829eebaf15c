#pragma once

#include "core/json_reader.h"

#include <QString>

#include <optional>

// The dish of a menu.
struct Plat {
    std::optional<qint64> id;
    std::optional<QString> name;

    static Plat fromJson(json::Element value);
};
