#pragma once

#include "core/json_reader.h"
#include "models/restaurant.h"
#include "models/shared_record.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

// The signed-in staff member. toJson is also the form kept in the session store, and reading
// it back gives an equal record.
struct User {
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> username;
    std::optional<QString> phone;
    std::optional<QString> email;
    std::optional<QString> role;  // "agent" sees only the current day
    std::optional<QString> service;
    std::optional<QString> fcmtoken;
    SharedRecord<Restaurant> restaurant;

    static User fromJson(json::Element value);
    [[nodiscard]] nlohmann::ordered_json toJson() const;

    bool operator==(const User&) const = default;
};
