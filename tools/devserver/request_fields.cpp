/*
 * Reads a request body into one JSON object and hands out typed values from it. parse picks JSON
 * or form decoding from the content type, and both paths end in the constructor, which replaces
 * anything that is not an object with an empty one. The static textOf, numberOf and integerOf do
 * the conversions, and text, number and integer apply them to a looked-up key, giving nothing when
 * the key is absent.
 */
#include "request_fields.h"

#include <QList>

#include <cmath>

RequestFields::RequestFields(Json object)
    : m_object(object.is_object() ? std::move(object) : Json::object()) {}

RequestFields RequestFields::parse(const QByteArray& contentType, const QByteArray& body) {
    // Prefix test on the trimmed, lower-cased type, so "application/json; charset=utf-8" matches
    // too.
    if (contentType.trimmed().toLower().startsWith("application/json")) {
        // With exceptions off, bad syntax yields a discarded value, which is not an object and so
        // reads as empty.
        return RequestFields(Json::parse(body.toStdString(), nullptr, false));
    }
    return fromForm(body);
}

RequestFields RequestFields::fromForm(const QByteArray& body) {
    Json object = Json::object();
    for (const QByteArray& pair : body.split('&')) {
        if (pair.isEmpty()) continue;
        const qsizetype equals = pair.indexOf('=');
        QByteArray key = equals < 0 ? pair : pair.left(equals);
        QByteArray value = equals < 0 ? QByteArray() : pair.mid(equals + 1);
        // '+' becomes a blank before percent decoding, so an encoded "%2B" still decodes to a
        // literal plus.
        key.replace('+', ' ');
        value.replace('+', ' ');
        // A repeated key keeps its last value, and a key with no '=' gets an empty string.
        object[QString::fromUtf8(QByteArray::fromPercentEncoding(key)).toStdString()] =
            QString::fromUtf8(QByteArray::fromPercentEncoding(value)).toStdString();
    }
    return RequestFields(std::move(object));
}

const Json* RequestFields::value(const char* key) const {
    const auto found = m_object.find(key);
    return found == m_object.end() ? nullptr : &*found;
}

bool RequestFields::filled(const char* key) const {
    const Json* found = value(key);
    if (found == nullptr || found->is_null()) return false;
    if (found->is_string()) return !QString::fromStdString(found->get<std::string>()).trimmed().isEmpty();
    if (found->is_array() || found->is_object()) return !found->empty();
    return true;
}

std::optional<QString> RequestFields::textOf(const Json& value) {
    if (value.is_string()) return QString::fromStdString(value.get<std::string>());
    if (value.is_number()) return QString::fromStdString(value.dump());
    return std::nullopt;
}

std::optional<double> RequestFields::numberOf(const Json& value) {
    if (value.is_number()) return value.get<double>();
    if (!value.is_string()) return std::nullopt;
    bool ok = false;
    // Text such as "inf" or "nan" is refused by the finiteness check.
    const double number = QString::fromStdString(value.get<std::string>()).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number)) return std::nullopt;
    return number;
}

std::optional<qint64> RequestFields::integerOf(const Json& value) {
    // A JSON 2.0 is stored as a float, not an integer, so it gives nothing.
    if (value.is_number_integer()) return value.get<qint64>();
    if (!value.is_string()) return std::nullopt;
    const QString digits = QString::fromStdString(value.get<std::string>()).trimmed();
    bool ok = false;
    const qint64 number = digits.toLongLong(&ok);
    // "-5" is accepted but "+5" is refused, as is any text toLongLong cannot read whole, such as a
    // value out of range.
    if (!ok || digits.startsWith('+')) return std::nullopt;
    return number;
}

std::optional<QString> RequestFields::text(const char* key) const {
    const Json* found = value(key);
    return found == nullptr ? std::nullopt : textOf(*found);
}

std::optional<double> RequestFields::number(const char* key) const {
    const Json* found = value(key);
    return found == nullptr ? std::nullopt : numberOf(*found);
}

std::optional<qint64> RequestFields::integer(const char* key) const {
    const Json* found = value(key);
    return found == nullptr ? std::nullopt : integerOf(*found);
}
