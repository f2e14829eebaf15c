#include "core/json_reader.h"

#include "core/number_text.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace json {

namespace {

std::uint64_t mix(std::uint64_t value) {
    value ^= value >> 31;
    value *= 0x94D049BB133111EBull;
    value ^= value >> 29;
    return value;
}

struct TextHash {
    std::uint64_t operator()(std::string_view text) const noexcept {
        std::uint64_t hash = text.size() * 0x9E3779B97F4A7C15ull;
        const char* data = text.data();
        std::size_t left = text.size();
        while (left >= 8) {
            std::uint64_t word;
            std::memcpy(&word, data, 8);
            hash = mix(hash ^ word) * 0xBF58476D1CE4E5B9ull;
            data += 8;
            left -= 8;
        }
        std::uint64_t word = 0;
        if (left) std::memcpy(&word, data, left);
        return mix(hash ^ word);
    }
};

struct RecordKey {
    const void* tag;
    qint64 id;
    bool operator==(const RecordKey&) const = default;
};

struct RecordKeyHash {
    std::uint64_t operator()(const RecordKey& key) const noexcept {
        return mix(static_cast<std::uint64_t>(key.id) * 0x9E3779B97F4A7C15ull ^
                   reinterpret_cast<std::uintptr_t>(key.tag));
    }
};

// Open addressing with linear probing: one block of memory, no node per entry. Entries are never
// removed; the table doubles at half load, which moves the values (pointers do not survive an add).
template <typename Key, typename Value, typename Hash>
class FlatTable {
public:
    // The value for the key, and whether it was just added (then default-built).
    std::pair<Value*, bool> findOrAdd(const Key& key) {
        if ((m_count + 1) * 2 > m_slots.size()) grow();
        const std::uint64_t hash = Hash{}(key);
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = m_slots[i];
            if (!slot.used) {
                slot = {hash, key, Value{}, true};
                ++m_count;
                return {&slot.value, true};
            }
            if (slot.hash == hash && slot.key == key) return {&slot.value, false};
        }
    }

private:
    struct Slot {
        std::uint64_t hash = 0;
        Key key{};
        Value value{};
        bool used = false;
    };

    void grow() {
        std::vector<Slot> old =
            std::exchange(m_slots, std::vector<Slot>(std::max<std::size_t>(64, m_slots.size() * 2)));
        const std::size_t mask = m_slots.size() - 1;
        for (Slot& slot : old) {
            if (!slot.used) continue;
            std::size_t i = slot.hash & mask;
            while (m_slots[i].used) i = (i + 1) & mask;
            m_slots[i] = std::move(slot);
        }
    }

    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
};

// The first object read for a type and id; record stays null while that object is being read.
struct SharedEntry {
    Element json;
    std::shared_ptr<const void> record;
};

constexpr int kSmallIntegers = 256;

// Remembers recent texts by hash, one text per slot: a later equal text gets the same QString.
// Bounded and small so that it stays in cache: an answer's unique texts (references, phone
// numbers) only evict, while the texts that repeat (statuses, names, prices) keep finding theirs.
class TextCache {
public:
    QString intern(std::string_view utf8) {
        const std::uint64_t hash = TextHash{}(utf8);
        if (++m_misses > m_slots.size() && m_slots.size() < kMaxSlots) grow();
        Slot& slot = m_slots[hash & (m_slots.size() - 1)];
        if (slot.hash == hash && slot.key == utf8 && !slot.text.isNull()) {
            --m_misses;
            return slot.text;
        }
        slot = {hash, utf8, toQString(utf8)};
        return slot.text;
    }

private:
    static constexpr std::size_t kMaxSlots = 4096;
    struct Slot {
        std::uint64_t hash = 0;
        std::string_view key;  // a view into the parsed document, which outlives the scope
        QString text;
    };

    // Starts small, for scopes that read one order, and grows with the texts it misses.
    void grow() {
        std::vector<Slot> old =
            std::exchange(m_slots, std::vector<Slot>(std::max<std::size_t>(64, m_slots.size() * 4)));
        for (Slot& slot : old) {
            if (!slot.text.isNull()) m_slots[slot.hash & (m_slots.size() - 1)] = std::move(slot);
        }
        m_misses = 0;
    }

    std::vector<Slot> m_slots;
    std::size_t m_misses = 0;
};

}  // namespace

struct ReadScope::Tables {
    TextCache texts;
    FlatTable<RecordKey, SharedEntry, RecordKeyHash> records;
    // Texts of 0 to 255, the quantities and counts that every line repeats; built on first use.
    std::vector<QString> smallIntegers;
};

namespace {

thread_local ReadScope::Tables* t_tables = nullptr;

[[noreturn]] void fail(std::string_view key, const char* expected) {
    throw ReadError(std::string("\"") + std::string(key) + "\": expected " + expected);
}

QString internedText(std::string_view utf8) {
    if (!t_tables) return toQString(utf8);
    return t_tables->texts.intern(utf8);
}

QString integerText(int64_t value) {
    if (!t_tables || value < 0 || value >= kSmallIntegers) return QString::number(value);
    auto& texts = t_tables->smallIntegers;
    if (texts.empty()) texts.resize(kSmallIntegers);
    QString& text = texts[static_cast<std::size_t>(value)];
    if (text.isNull()) text = QString::number(value);
    return text;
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
    const RecordKey key{tag, int64_t(id)};
    auto [entry, added] = t_tables->records.findOrAdd(key);
    if (!added) {
        if (entry->record && sameJson(entry->json, value)) return entry->record;
        return read(value);
    }
    entry->json = value;
    auto record = read(value);
    // Nested reads may have grown the table: look the entry up again. A read that failed leaves
    // the entry without record, so that id is never shared (the whole read fails anyway).
    t_tables->records.findOrAdd(key).first->record = record;
    return record;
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
            return integerText(int64_t(value));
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

namespace {

// Whether two keys of the object are equal. Compares hashes first: a record object has a few dozen
// keys, and this runs once per object read.
bool repeatsKeys(const simdjson::dom::object& object) {
    constexpr std::size_t kInline = 64;
    std::uint64_t inlineHashes[kInline];
    std::vector<std::uint64_t> heapHashes;
    std::uint64_t* hashes = inlineHashes;
    const std::size_t count = object.size();
    if (count > kInline) {
        heapHashes.resize(count);
        hashes = heapHashes.data();
    }
    std::size_t n = 0;
    for (auto it = object.begin(); it != object.end(); ++it) hashes[n++] = TextHash{}(it.key());
    for (std::size_t i = 1; i < n; ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (hashes[i] == hashes[j]) return true;  // an equal hash is taken as a repeat: only slower
        }
    }
    return false;
}

}  // namespace

ObjectReader::ObjectReader(Element value) {
    if (value.type() != simdjson::dom::element_type::OBJECT) throw ReadError("expected a JSON object");
    const simdjson::dom::object object(value);
    m_begin = object.begin();
    m_end = object.end();
    m_cursor = m_begin;
    m_repeatsKeys = repeatsKeys(object);
}

simdjson::dom::object::iterator ObjectReader::lastOccurrence(std::string_view key) const {
    auto found = m_end;
    for (auto it = m_begin; it != m_end; ++it) {
        if (it.key_equals(key)) found = it;
    }
    return found;
}

std::optional<Element> ObjectReader::find(std::string_view key) const {
    if (m_repeatsKeys) {
        const auto found = lastOccurrence(key);
        if (found == m_end || found.value().is_null()) return std::nullopt;
        return found.value();
    }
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
