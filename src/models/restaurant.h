#pragma once

#include "core/json_reader.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

// The restaurant the signed-in user belongs to.
struct Restaurant {
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> slug;
    std::optional<QString> description;
    std::optional<QString> phone;
    std::optional<QString> email;
    std::optional<QString> address;
    std::optional<QString> logo;  // a path on the backend, appended to the base URL
    std::optional<QString> cachet;
    std::optional<qint64> isActivated;  // an integer on the wire, never a boolean

    static Restaurant fromJson(json::Element value);
    [[nodiscard]] nlohmann::ordered_json toJson() const;

    bool operator==(const Restaurant&) const = default;
};
