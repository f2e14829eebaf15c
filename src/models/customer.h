#pragma once

#include "core/json_reader.h"

#include <QString>

#include <optional>

// The customer of a personal order.
struct Customer {
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> phone;
    std::optional<QString> type;

    static Customer fromJson(json::Element value);
};
