#pragma once

#include <QList>
#include <QString>

#include <simdjson.h>

#include <optional>
#include <stdexcept>
#include <string_view>

namespace json {

using Element = simdjson::dom::element;

// The one failure of every record reader: a JSON value of a type the record does not allow.
class ReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Text of any JSON value: a string unchanged, an integer as written, a real number in its
// shortest form with at least one decimal (2.0, 2.5), null as the four letters "null".
[[nodiscard]] QString textOfValue(Element value);

[[nodiscard]] QString toQString(std::string_view utf8);

// Strict reading of one JSON object. An absent key and a null value are the same: no value.
class ObjectReader {
public:
    explicit ObjectReader(Element value);

    // Absent or null gives no value.
    [[nodiscard]] std::optional<Element> find(std::string_view key) const;

    [[nodiscard]] std::optional<qint64> integer(std::string_view key) const;
    [[nodiscard]] std::optional<QString> text(std::string_view key) const;
    // Any JSON value; absent or null gives "null".
    [[nodiscard]] QString textOfValue(std::string_view key) const;

    template <typename Record>
    [[nodiscard]] std::optional<Record> object(std::string_view key) const {
        const auto value = find(key);
        if (!value) return std::nullopt;
        return Record::fromJson(*value);
    }

    // Absent or null gives an empty list; every element must be an object.
    template <typename Record>
    [[nodiscard]] QList<Record> list(std::string_view key) const {
        QList<Record> records;
        const auto value = find(key);
        if (!value) return records;
        const auto array = asArray(*value, key);
        records.reserve(static_cast<qsizetype>(array.size()));
        for (Element element : array) records.append(Record::fromJson(element));
        return records;
    }

    // Keys that are type-tested but not kept.
    void checkInteger(std::string_view key) const { (void)integer(key); }
    void checkText(std::string_view key) const { (void)text(key); }
    template <typename Record>
    void checkObject(std::string_view key) const {
        (void)object<Record>(key);
    }

private:
    static simdjson::dom::array asArray(Element value, std::string_view key);

    simdjson::dom::object m_object;
};

}  // namespace json
