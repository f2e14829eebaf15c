/*
 * Holds the id and name of a drink read from the backend.
 */
#pragma once

#include "core/json_reader.h"

#include <QString>

#include <optional>

struct Drink {
    std::optional<qint64> id;
    std::optional<QString> name;

    static Drink fromJson(json::Element value);
};
