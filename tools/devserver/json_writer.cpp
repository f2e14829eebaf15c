#include "json_writer.h"

#include "reply.h"
#include "timestamps.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <unordered_map>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

// A list's buffer runs to hundreds of megabytes, written once: faulting it in 2 MB pages rather
// than 4 KB ones took about a third off the time of the longest lists.
void preferHugePages([[maybe_unused]] char* data, [[maybe_unused]] qsizetype size) {
#ifdef __linux__
    constexpr quintptr kHugePage = 2 * 1024 * 1024;
    if (size < qsizetype(4 * kHugePage)) return;
    const quintptr begin = (reinterpret_cast<quintptr>(data) + kHugePage - 1) & ~(kHugePage - 1);
    const quintptr end = (reinterpret_cast<quintptr>(data) + static_cast<quintptr>(size)) & ~(kHugePage - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

}  // namespace

void JsonWriter::grow(qsizetype count) {
    const qsizetype needed = m_size + count;
    if (needed > m_out.capacity()) {
        m_out.resize(m_size);  // a reallocation copies only what was written
        // Past a megabyte the buffer grows eightfold: room not yet written is never touched, so it
        // costs address space only, and a first long list is copied a few times instead of a dozen.
        const qsizetype factor = m_out.capacity() >= qsizetype(1024 * 1024) ? 8 : 2;
        m_out.reserve(std::max({needed, factor * m_out.capacity(), qsizetype(4096)}));
        preferHugePages(m_out.data(), m_out.capacity());
    }
    m_out.resize(m_out.capacity());
    m_data = m_out.data();
}

void JsonWriter::separate() {
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_hasItems.empty()) return;
    if (m_hasItems.back()) put(',');
    m_hasItems.back() = true;
}

void JsonWriter::beginObject() {
    separate();
    put('{');
    m_hasItems.push_back(false);
}

void JsonWriter::endObject() {
    m_hasItems.pop_back();
    put('}');
}

void JsonWriter::beginArray() {
    separate();
    put('[');
    m_hasItems.push_back(false);
}

void JsonWriter::endArray() {
    m_hasItems.pop_back();
    put(']');
}

JsonWriter& JsonWriter::key(std::string_view name) {
    // Keys are most of the tokens written: one room check and one copy for the lot.
    const auto length = static_cast<qsizetype>(name.size());
    if (m_out.size() - m_size < length + 4) grow(length + 4);
    char* at = m_data + m_size;
    if (m_hasItems.back()) *at++ = ',';
    m_hasItems.back() = true;
    *at++ = '"';
    std::memcpy(at, name.data(), name.size());
    at += length;
    *at++ = '"';
    *at++ = ':';
    m_size = at - m_data;
    m_afterKey = true;
    return *this;
}

void JsonWriter::null() {
    separate();
    put("null", 4);
}

void JsonWriter::integer(qint64 value) {
    separate();
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    put(digits, end - digits);
}

void JsonWriter::string(QByteArrayView utf8) {
    separate();
    static constexpr char kHex[] = "0123456789abcdef";
    put('"');
    const char* data = utf8.data();
    const qsizetype size = utf8.size();
    qsizetype plain = 0;  // start of the run not yet copied
    for (qsizetype i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        if (byte >= 0x20 && byte != '"' && byte != '\\') continue;
        put(data + plain, i - plain);
        plain = i + 1;
        switch (byte) {
            case '"':
                put("\\\"", 2);
                break;
            case '\\':
                put("\\\\", 2);
                break;
            case '\b':
                put("\\b", 2);
                break;
            case '\f':
                put("\\f", 2);
                break;
            case '\n':
                put("\\n", 2);
                break;
            case '\r':
                put("\\r", 2);
                break;
            case '\t':
                put("\\t", 2);
                break;
            default: {
                const char escape[] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]};
                put(escape, 6);
            }
        }
    }
    put(data + plain, size - plain);
    put('"');
}

void JsonWriter::raw(QByteArrayView json) {
    separate();
    put(json.data(), json.size());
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
    decimal(value.toDouble());
}

void JsonWriter::decimal(double value) {
    // Most amounts are the double nearest to a whole number of cents: their two-digit form is those
    // cents. The rest (huge values, -0, NaN) takes the general path.
    if (value == 0 && !std::signbit(value)) return string("0.00");
    if (std::isfinite(value) && std::abs(value) < 1e12 && value != 0) {
        const qint64 cents = std::llround(value * 100);
        if (static_cast<double>(cents) / 100 == value) {
            const qint64 whole = cents < 0 ? -cents : cents;
            char text[32];
            char* end = text;
            if (cents < 0) *end++ = '-';
            end = std::to_chars(end, std::end(text), whole / 100).ptr;
            *end++ = '.';
            *end++ = static_cast<char>('0' + whole / 10 % 10);
            *end++ = static_cast<char>('0' + whole % 10);
            return string(QByteArrayView(text, end - text));
        }
    }
    string(decimalText(value).toLatin1());
}

void JsonWriter::quantity(const QVariant& value) {
    if (value.isNull()) return null();
    quantity(value.toDouble());
}

void JsonWriter::quantity(double number) {
    if (number == std::floor(number) && std::abs(number) < 9e15) return integer(static_cast<qint64>(number));
    // Rare; the library's shortest round-trip form is the one to match.
    raw(QByteArray::fromStdString(Json(number).dump()));
}

void JsonWriter::integer(const sql::Cell& cell) {
    switch (cell.type()) {
        case sql::Cell::Type::Null:
            return null();
        case sql::Cell::Type::Integer:
            return integer(cell.integer());
        default:
            return integer(cell.variant());
    }
}

void JsonWriter::text(const sql::Cell& cell) {
    switch (cell.type()) {
        case sql::Cell::Type::Null:
            return null();
        case sql::Cell::Type::Text:
            return string(cell.utf8());
        default:
            return text(cell.variant());
    }
}

void JsonWriter::decimal(const sql::Cell& cell) {
    switch (cell.type()) {
        case sql::Cell::Type::Null:
            return null();
        case sql::Cell::Type::Integer:
            return decimal(static_cast<double>(cell.integer()));
        case sql::Cell::Type::Float:
            return decimal(cell.real());
        default:
            return decimal(cell.variant());
    }
}

void JsonWriter::quantity(const sql::Cell& cell) {
    switch (cell.type()) {
        case sql::Cell::Type::Null:
            return null();
        case sql::Cell::Type::Integer:
            return quantity(static_cast<double>(cell.integer()));
        case sql::Cell::Type::Float:
            return quantity(cell.real());
        default:
            return quantity(cell.variant());
    }
}

QByteArray listBody(std::string_view name, const WriteArray& write) {
    // Lists only grow between two reloads: what this one took last time spares the re-allocations
    // (and their copies) of a buffer of hundreds of megabytes.
    static std::unordered_map<std::string, qsizetype> lastSizes;
    qsizetype& lastSize = lastSizes[std::string(name)];
    const qsizetype wanted = lastSize + lastSize / 16;
    // The last list's buffer is written again once the socket has let go of it: faulting in
    // hundreds of megabytes of fresh pages was about a tenth of a long list's time. The server
    // keeps that much memory between requests in exchange.
    static QByteArray spare;
    QByteArray body;
    if (spare.isDetached() && spare.capacity() >= wanted) {
        body = std::move(spare);
        body.resize(0);
    } else {
        spare = QByteArray();
        body.reserve(wanted);
        preferHugePages(body.data(), body.capacity());
    }
    {
        JsonWriter out(body);
        out.beginObject();
        write(out.key(name));
        out.endObject();
    }
    lastSize = body.size();
    spare = body;
    return body;
}

Json firstRecord(const WriteArray& write) {
    QByteArray text;
    {
        JsonWriter out(text);
        write(out);
    }
    Json list = Json::parse(text.constData(), text.constData() + text.size());
    return list.empty() ? Json(nullptr) : list.front();
}
