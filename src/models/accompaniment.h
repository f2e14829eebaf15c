/*
 * Holds the id and name of a side dish read from the backend.
 */
#pragma once

#include "core/json_reader.h"

#include <QString>

#include <optional>

// A side dish.
struct Accompaniment {
    std::optional<qint64> id;
    std::optional<QString> name;

    static Accompaniment fromJson(json::Element value);
};
