#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

// Writing record fields: an absent field is written as null.
namespace json_text {

[[nodiscard]] inline nlohmann::ordered_json valueOrNull(const std::optional<QString>& text) {
    if (!text) return nullptr;
    return text->toStdString();
}

[[nodiscard]] inline nlohmann::ordered_json valueOrNull(const std::optional<qint64>& number) {
    if (!number) return nullptr;
    return *number;
}

}  // namespace json_text
