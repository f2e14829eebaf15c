#include "core/json_reader.h"

#include "core/number_text.h"

#include <string>

namespace json {
namespace {

[[noreturn]] void fail(std::string_view key, const char* expected) {
    throw ReadError(std::string("\"") + std::string(key) + "\": expected " + expected);
}

}  // namespace

QString toQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString textOfValue(Element value) {
    switch (value.type()) {
        case simdjson::dom::element_type::STRING:
            return toQString(std::string_view(value));
        case simdjson::dom::element_type::INT64:
            return QString::number(int64_t(value));
        case simdjson::dom::element_type::UINT64:
            return QString::number(uint64_t(value));
        case simdjson::dom::element_type::DOUBLE:
            return numbers::formatDouble(double(value));
        case simdjson::dom::element_type::BOOL:
            return bool(value) ? QStringLiteral("true") : QStringLiteral("false");
        case simdjson::dom::element_type::NULL_VALUE:
            return QStringLiteral("null");
        case simdjson::dom::element_type::ARRAY:
        case simdjson::dom::element_type::OBJECT:
            return toQString(simdjson::minify(value));
    }
    return QStringLiteral("null");
}

ObjectReader::ObjectReader(Element value) {
    if (value.type() != simdjson::dom::element_type::OBJECT) throw ReadError("expected a JSON object");
    m_object = simdjson::dom::object(value);
}

std::optional<Element> ObjectReader::find(std::string_view key) const {
    Element value;
    if (m_object.at_key(key).get(value) != simdjson::SUCCESS) return std::nullopt;
    if (value.is_null()) return std::nullopt;
    return value;
}

std::optional<qint64> ObjectReader::integer(std::string_view key) const {
    const auto value = find(key);
    if (!value) return std::nullopt;
    if (value->type() != simdjson::dom::element_type::INT64) fail(key, "an integer");
    return int64_t(*value);
}

std::optional<QString> ObjectReader::text(std::string_view key) const {
    const auto value = find(key);
    if (!value) return std::nullopt;
    if (value->type() != simdjson::dom::element_type::STRING) fail(key, "a text");
    return toQString(std::string_view(*value));
}

QString ObjectReader::textOfValue(std::string_view key) const {
    const auto value = find(key);
    return value ? json::textOfValue(*value) : QStringLiteral("null");
}

simdjson::dom::array ObjectReader::asArray(Element value, std::string_view key) {
    if (value.type() != simdjson::dom::element_type::ARRAY) fail(key, "a list");
    return simdjson::dom::array(value);
}

}  // namespace json
