#pragma once

#include "core/json_reader.h"

#include <QString>

#include <optional>

// A route served by the partners' buses.
struct BusRoute {
    std::optional<qint64> id;
    std::optional<QString> name;

    static BusRoute fromJson(json::Element value);
};
