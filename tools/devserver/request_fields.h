#pragma once

#include "reply.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The body of a request as one ordered object, whether it came form-encoded ('+' = blank, every
// value a string) or as JSON. A body that does not parse reads as empty, so validation names the
// missing fields instead of failing on the syntax.
class RequestFields {
public:
    RequestFields() = default;
    explicit RequestFields(Json object);

    [[nodiscard]] static RequestFields parse(const QByteArray& contentType, const QByteArray& body);
    [[nodiscard]] static RequestFields fromForm(const QByteArray& body);

    // Present with a value a user typed: not null, not an empty or blank text, not an empty list.
    [[nodiscard]] bool filled(const char* key) const;
    [[nodiscard]] const Json* value(const char* key) const;

    // A string, or a number as its text; nothing for other types.
    [[nodiscard]] std::optional<QString> text(const char* key) const;
    // A JSON number, or a string that reads wholly as one.
    [[nodiscard]] std::optional<double> number(const char* key) const;
    // A JSON integer, or a string of decimal digits.
    [[nodiscard]] std::optional<qint64> integer(const char* key) const;

    [[nodiscard]] static std::optional<QString> textOf(const Json& value);
    [[nodiscard]] static std::optional<double> numberOf(const Json& value);
    [[nodiscard]] static std::optional<qint64> integerOf(const Json& value);

private:
    Json m_object = Json::object();
};
