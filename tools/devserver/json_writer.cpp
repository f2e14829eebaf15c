#include "json_writer.h"

#include "reply.h"
#include "timestamps.h"

#include <charconv>
#include <cmath>
#include <string>
#include <unordered_map>

void JsonWriter::separate() {
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_hasItems.empty()) return;
    if (m_hasItems.back()) m_out.append(',');
    m_hasItems.back() = true;
}

void JsonWriter::beginObject() {
    separate();
    m_out.append('{');
    m_hasItems.push_back(false);
}

void JsonWriter::endObject() {
    m_hasItems.pop_back();
    m_out.append('}');
}

void JsonWriter::beginArray() {
    separate();
    m_out.append('[');
    m_hasItems.push_back(false);
}

void JsonWriter::endArray() {
    m_hasItems.pop_back();
    m_out.append(']');
}

JsonWriter& JsonWriter::key(std::string_view name) {
    separate();
    m_out.append('"').append(name.data(), static_cast<qsizetype>(name.size())).append("\":", 2);
    m_afterKey = true;
    return *this;
}

void JsonWriter::null() {
    separate();
    m_out.append("null", 4);
}

void JsonWriter::integer(qint64 value) {
    separate();
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    m_out.append(digits, end - digits);
}

void JsonWriter::string(QByteArrayView utf8) {
    separate();
    static constexpr char kHex[] = "0123456789abcdef";
    m_out.append('"');
    const char* data = utf8.data();
    const qsizetype size = utf8.size();
    qsizetype plain = 0;  // start of the run not yet copied
    for (qsizetype i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        if (byte >= 0x20 && byte != '"' && byte != '\\') continue;
        m_out.append(data + plain, i - plain);
        plain = i + 1;
        switch (byte) {
            case '"':
                m_out.append("\\\"", 2);
                break;
            case '\\':
                m_out.append("\\\\", 2);
                break;
            case '\b':
                m_out.append("\\b", 2);
                break;
            case '\f':
                m_out.append("\\f", 2);
                break;
            case '\n':
                m_out.append("\\n", 2);
                break;
            case '\r':
                m_out.append("\\r", 2);
                break;
            case '\t':
                m_out.append("\\t", 2);
                break;
            default: {
                const char escape[] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]};
                m_out.append(escape, 6);
            }
        }
    }
    m_out.append(data + plain, size - plain);
    m_out.append('"');
}

void JsonWriter::raw(QByteArrayView json) {
    separate();
    m_out.append(json);
}

void JsonWriter::integer(const QVariant& value) {
    if (value.isNull()) return null();
    integer(value.toLongLong());
}

void JsonWriter::text(const QVariant& value) {
    if (value.isNull()) return null();
    string(value.toString().toUtf8());
}

void JsonWriter::decimal(const QVariant& value) {
    if (value.isNull()) return null();
    string(decimalText(value.toDouble()).toLatin1());
}

void JsonWriter::quantity(const QVariant& value) {
    if (value.isNull()) return null();
    const double number = value.toDouble();
    if (number == std::floor(number) && std::abs(number) < 9e15) return integer(static_cast<qint64>(number));
    // Rare; the library's shortest round-trip form is the one to match.
    raw(QByteArray::fromStdString(Json(number).dump()));
}

QByteArray listBody(std::string_view name, const WriteArray& write) {
    // Lists only grow between two reloads: what this one took last time spares the re-allocations
    // (and their copies) of a buffer of hundreds of megabytes.
    static std::unordered_map<std::string, qsizetype> lastSizes;
    qsizetype& lastSize = lastSizes[std::string(name)];
    QByteArray body;
    body.reserve(lastSize + lastSize / 16);
    JsonWriter out(body);
    out.beginObject();
    write(out.key(name));
    out.endObject();
    lastSize = body.size();
    return body;
}

Json firstRecord(const WriteArray& write) {
    QByteArray text;
    JsonWriter out(text);
    write(out);
    Json list = Json::parse(text.constData(), text.constData() + text.size());
    return list.empty() ? Json(nullptr) : list.front();
}
