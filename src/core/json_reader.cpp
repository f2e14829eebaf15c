#include "core/json_reader.h"

#include "core/number_text.h"

#include <bit>
#include <string>
#include <unordered_map>

namespace json {

struct ReadScope::Tables {
    struct RecordKey {
        const void* tag;
        qint64 id;
        bool operator==(const RecordKey&) const = default;
    };
    struct RecordKeyHash {
        std::size_t operator()(const RecordKey& key) const noexcept {
            return std::hash<qint64>{}(key.id) * 31 + std::hash<const void*>{}(key.tag);
        }
    };
    // The first object read for a type and id; record stays null while that object is being read.
    struct SharedRecord {
        Element json;
        std::shared_ptr<const void> record;
    };

    // Keys are views into the parsed document, which outlives the scope.
    std::unordered_map<std::string_view, QString> texts;
    std::unordered_map<RecordKey, SharedRecord, RecordKeyHash> records;
};

namespace {

thread_local ReadScope::Tables* t_tables = nullptr;

[[noreturn]] void fail(std::string_view key, const char* expected) {
    throw ReadError(std::string("\"") + std::string(key) + "\": expected " + expected);
}

QString internedText(std::string_view utf8) {
    if (!t_tables) return toQString(utf8);
    auto [it, inserted] = t_tables->texts.try_emplace(utf8);
    if (inserted) it->second = toQString(utf8);
    return it->second;
}

// Equal JSON values read into equal records: same types, same keys in the same order, same
// numbers bit for bit (2 and 2.0 print differently, so they differ here too).
bool sameJson(Element a, Element b) {
    using Type = simdjson::dom::element_type;
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case Type::OBJECT: {
            const simdjson::dom::object left(a);
            const simdjson::dom::object right(b);
            auto l = left.begin();
            auto r = right.begin();
            for (; l != left.end() && r != right.end(); ++l, ++r) {
                if (l.key() != r.key() || !sameJson(l.value(), r.value())) return false;
            }
            return l == left.end() && r == right.end();
        }
        case Type::ARRAY: {
            const simdjson::dom::array left(a);
            const simdjson::dom::array right(b);
            auto l = left.begin();
            auto r = right.begin();
            for (; l != left.end() && r != right.end(); ++l, ++r) {
                if (!sameJson(*l, *r)) return false;
            }
            return l == left.end() && r == right.end();
        }
        case Type::STRING:
            return std::string_view(a) == std::string_view(b);
        case Type::INT64:
            return int64_t(a) == int64_t(b);
        case Type::UINT64:
            return uint64_t(a) == uint64_t(b);
        case Type::DOUBLE:
            return std::bit_cast<uint64_t>(double(a)) == std::bit_cast<uint64_t>(double(b));
        case Type::BOOL:
            return bool(a) == bool(b);
        case Type::NULL_VALUE:
            return true;
    }
    return false;
}

}  // namespace

ReadScope::ReadScope() {
    if (t_tables) return;
    m_tables = std::make_unique<Tables>();
    t_tables = m_tables.get();
}

ReadScope::~ReadScope() {
    if (m_tables) t_tables = nullptr;
}

namespace detail {

std::shared_ptr<const void> readShared(const void* tag, Element value, ErasedRead read) {
    if (!t_tables || value.type() != simdjson::dom::element_type::OBJECT) return read(value);
    Element id;
    if (simdjson::dom::object(value).at_key("id").get(id) != simdjson::SUCCESS ||
        id.type() != simdjson::dom::element_type::INT64) {
        return read(value);
    }
    const ReadScope::Tables::RecordKey key{tag, int64_t(id)};
    auto [it, inserted] = t_tables->records.try_emplace(key);
    // A reference, not the iterator: nested reads may grow the table.
    auto& entry = it->second;
    if (!inserted) {
        if (entry.record && sameJson(entry.json, value)) return entry.record;
        return read(value);
    }
    try {
        auto record = read(value);
        entry = {value, record};
        return record;
    } catch (...) {
        t_tables->records.erase(key);
        throw;
    }
}

}  // namespace detail

QString toQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString textOfValue(Element value) {
    switch (value.type()) {
        case simdjson::dom::element_type::STRING:
            return internedText(std::string_view(value));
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
    const simdjson::dom::object object(value);
    m_begin = object.begin();
    m_end = object.end();
    m_cursor = m_begin;
}

std::optional<Element> ObjectReader::find(std::string_view key) const {
    auto found = m_end;
    for (auto it = m_cursor; it != m_end; ++it) {
        if (it.key_equals(key)) {
            found = it;
            break;
        }
    }
    if (found == m_end) {
        for (auto it = m_begin; it != m_cursor; ++it) {
            if (it.key_equals(key)) {
                found = it;
                break;
            }
        }
    }
    if (found == m_end) return std::nullopt;
    m_cursor = found;
    ++m_cursor;
    const Element value = found.value();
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
    return internedText(std::string_view(*value));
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
