#include "core/json_reader.h"

#include "core/number_text.h"

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <string>
#include <utility>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif
#if defined(_MSC_VER)
#include <intrin.h>
#endif

namespace json {

namespace {

std::uint64_t mix(std::uint64_t value) {
    value ^= value >> 31;
    value *= 0x94D049BB133111EBull;
    value ^= value >> 29;
    return value;
}

// The high and low halves of a 64 × 64-bit product, folded: one multiplication mixes 16 bytes.
std::uint64_t fold(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
    __extension__ using Wide = unsigned __int128;
    const Wide product = static_cast<Wide>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
#elif defined(_MSC_VER) && defined(_M_X64)
    std::uint64_t high = 0;
    const std::uint64_t low = _umul128(a, b, &high);
    return low ^ high;
#else
    const std::uint64_t aLow = a & 0xFFFFFFFFull, aHigh = a >> 32, bLow = b & 0xFFFFFFFFull, bHigh = b >> 32;
    const std::uint64_t lowLow = aLow * bLow, lowHigh = aLow * bHigh, highLow = aHigh * bLow;
    const std::uint64_t middle = (lowLow >> 32) + (lowHigh & 0xFFFFFFFFull) + (highLow & 0xFFFFFFFFull);
    const std::uint64_t low = (middle << 32) | (lowLow & 0xFFFFFFFFull);
    const std::uint64_t high = aHigh * bHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32);
    return low ^ high;
#endif
}

std::uint64_t load64(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, 8);
    return word;
}

std::uint64_t load32(const char* bytes) {
    std::uint32_t word;
    std::memcpy(&word, bytes, 4);
    return word;
}

// A fast 64-bit hash of bytes, seeded. Every byte counts: short texts are read as two overlapping
// words, and the length is mixed in, so no two different texts feed it the same input.
std::uint64_t hashBytes(std::string_view text, std::uint64_t seed) {
    constexpr std::uint64_t k0 = 0xA0761D6478BD642Full, k1 = 0xE7037ED1A0B428DBull,
                            k2 = 0x8EBC6AF09C88C6E3ull;
    const char* p = text.data();
    const std::size_t n = text.size();
    seed ^= fold(seed ^ k0, k1);
    std::uint64_t a = 0, b = 0;
    if (n <= 16) {
        if (n >= 4) {
            const std::size_t step = (n >> 3) << 2;
            a = (load32(p) << 32) | load32(p + step);
            b = (load32(p + n - 4) << 32) | load32(p + n - 4 - step);
        } else if (n > 0) {
            a = (std::uint64_t(std::uint8_t(p[0])) << 16) | (std::uint64_t(std::uint8_t(p[n >> 1])) << 8) |
                std::uint8_t(p[n - 1]);
        }
    } else {
        std::size_t left = n;
        while (left > 16) {
            seed = fold(load64(p) ^ k1, load64(p + 8) ^ seed);
            p += 16;
            left -= 16;
        }
        a = load64(p + left - 16);
        b = load64(p + left - 8);
    }
    return fold(k1 ^ n, fold(a ^ k1, b ^ seed) ^ k2);
}

struct TextHash {
    std::uint64_t operator()(std::string_view text) const noexcept { return hashBytes(text, 0); }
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

// A 128-bit digest of a JSON value, equal for values that read into equal records: same types,
// same keys in the same order, same numbers bit for bit (2 and 2.0 print differently, so they
// differ here too). Kept instead of the value itself because the parse that held the first object
// may be gone (a list read parses each element on its own) and a copy would cost a second answer.
struct Fingerprint {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    bool operator==(const Fingerprint&) const = default;
};

// The first object read for a type and id; record stays null while that object is being read.
struct SharedEntry {
    Fingerprint json;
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
        slot.hash = hash;
        slot.key.assign(utf8);
        slot.text = toQString(utf8);
        return slot.text;
    }

private:
    static constexpr std::size_t kMaxSlots = 4096;
    struct Slot {
        std::uint64_t hash = 0;
        std::string key;  // a copy: the parse the text came from may be reused before the scope ends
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

// Writes a JSON value out in a form where no two different values give the same bytes: every part
// is tagged with its type, every text and container with its length. Hashed twice, with two seeds.
class FingerprintBuilder {
public:
    void add(Element value) {
        using Type = simdjson::dom::element_type;
        const Type type = value.type();
        m_bytes.push_back(static_cast<char>(type));
        switch (type) {
            case Type::OBJECT: {
                const simdjson::dom::object object(value);
                count(object.size());
                for (auto it = object.begin(); it != object.end(); ++it) {
                    text(it.key());
                    add(it.value());
                }
                return;
            }
            case Type::ARRAY: {
                const simdjson::dom::array array(value);
                count(array.size());
                for (Element element : array) add(element);
                return;
            }
            case Type::STRING:
                text(std::string_view(value));
                return;
            case Type::INT64:
                word(static_cast<std::uint64_t>(int64_t(value)));
                return;
            case Type::UINT64:
                word(uint64_t(value));
                return;
            case Type::DOUBLE:
                word(std::bit_cast<std::uint64_t>(double(value)));
                return;
            case Type::BOOL:
                m_bytes.push_back(bool(value) ? 1 : 0);
                return;
            case Type::NULL_VALUE:
                return;
        }
    }

    [[nodiscard]] Fingerprint result() const {
        const std::string_view bytes(m_bytes);
        return {hashBytes(bytes, 0x243F6A8885A308D3ull), hashBytes(bytes, 0x13198A2E03707344ull)};
    }

    void clear() { m_bytes.clear(); }

private:
    void word(std::uint64_t value) { m_bytes.append(reinterpret_cast<const char*>(&value), sizeof value); }

    void count(std::size_t size) { word(size); }

    void text(std::string_view bytes) {
        count(bytes.size());
        m_bytes.append(bytes);
    }

    std::string m_bytes;
};

}  // namespace

struct ReadScope::Tables {
    TextCache texts;
    FlatTable<RecordKey, SharedEntry, RecordKeyHash> records;
    // Texts of 0 to 255, the quantities and counts that every line repeats; built on first use.
    std::vector<QString> smallIntegers;
    // Kept between values: a list read fingerprints every nested record.
    FingerprintBuilder fingerprints;
};

namespace {

// Static TLS: this library is linked into programs, never loaded later, and a read looks it up
// for every text.
#if defined(__GNUC__)
__attribute__((tls_model("initial-exec")))
#endif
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

// Only called within a read scope.
Fingerprint fingerprintOf(Element value) {
    FingerprintBuilder& builder = t_tables->fingerprints;
    builder.clear();
    builder.add(value);
    return builder.result();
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
        if (entry->record && entry->json == fingerprintOf(value)) return entry->record;
        return read(value);
    }
    entry->json = fingerprintOf(value);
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

namespace {

[[noreturn]] void notJson() {
    throw ReadError("body is not JSON");
}

constexpr bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Where a nested value ends, found 64 bytes at a time as bit masks, the way simdjson finds the
// structure: a list answer is hundreds of megabytes, and a byte at a time would cost more than
// parsing it. Bit i of a mask stands for byte i of the block.
struct BlockBits {
    std::uint64_t quote = 0;
    std::uint64_t backslash = 0;
    std::uint64_t open = 0;   // '{' or '['
    std::uint64_t close = 0;  // '}' or ']'
};

#if defined(__SSE2__) || defined(_M_X64)
BlockBits blockBits(const char* block) {
    BlockBits bits;
    const __m128i fold = _mm_set1_epi8(0x20);  // '[' and ']' fold onto '{' and '}'
    for (int lane = 0; lane < 4; ++lane) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * lane));
        const __m128i folded = _mm_or_si128(bytes, fold);
        const auto where = [lane](__m128i in, char c) {
            const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(in, _mm_set1_epi8(c)));
            return static_cast<std::uint64_t>(static_cast<std::uint16_t>(mask)) << (16 * lane);
        };
        bits.quote |= where(bytes, '"');
        bits.backslash |= where(bytes, '\\');
        bits.open |= where(folded, '{');
        bits.close |= where(folded, '}');
    }
    return bits;
}
#else
BlockBits blockBits(const char* block) {
    BlockBits bits;
    for (int i = 0; i < 64; ++i) {
        const std::uint64_t bit = std::uint64_t{1} << i;
        switch (block[i]) {
            case '"':
                bits.quote |= bit;
                break;
            case '\\':
                bits.backslash |= bit;
                break;
            case '{':
            case '[':
                bits.open |= bit;
                break;
            case '}':
            case ']':
                bits.close |= bit;
                break;
            default:
                break;
        }
    }
    return bits;
}
#endif

// The bytes escaped by a backslash; `escapedNext` carries a backslash that ends the block.
std::uint64_t escapedBytes(std::uint64_t backslash, std::uint64_t& escapedNext) {
    constexpr std::uint64_t kEvenBits = 0x5555555555555555ull;
    backslash &= ~escapedNext;
    const std::uint64_t followsEscape = backslash << 1 | escapedNext;
    // A run of backslashes escapes the byte after it when its length is odd: adding a run's start
    // to the run carries past its end, and the parity of start and end tells the length.
    const std::uint64_t oddRunStarts = backslash & ~kEvenBits & ~followsEscape;
    const std::uint64_t evenRunEnds = oddRunStarts + backslash;
    escapedNext = evenRunEnds < backslash ? 1 : 0;
    return (kEvenBits ^ (evenRunEnds << 1)) & followsEscape;
}

// Bit i is the parity of the bits 0 to i.
std::uint64_t prefixXor(std::uint64_t bits) {
    for (int shift = 1; shift < 64; shift *= 2) bits ^= bits << shift;
    return bits;
}

// The end (one past the closing bracket) of the object or list that opens at `start`. The text is
// readable 64 bytes past `size`.
std::size_t endOfNested(const char* text, std::size_t start, std::size_t size) {
    std::uint64_t escapedNext = 0;
    std::uint64_t inStringNext = 0;  // all ones when the next block starts inside a string
    std::int64_t depth = 0;
    for (std::size_t at = start; at < size; at += 64) {
        BlockBits bits = blockBits(text + at);
        if (size - at < 64) {
            const std::uint64_t valid = (std::uint64_t{1} << (size - at)) - 1;
            bits.quote &= valid;
            bits.backslash &= valid;
            bits.open &= valid;
            bits.close &= valid;
        }
        const std::uint64_t quotes = bits.quote & ~escapedBytes(bits.backslash, escapedNext);
        const std::uint64_t inString = prefixXor(quotes) ^ inStringNext;
        inStringNext = static_cast<std::uint64_t>(static_cast<std::int64_t>(inString) >> 63);
        const std::uint64_t opens = bits.open & ~inString;
        const std::uint64_t closes = bits.close & ~inString;
        const int closeCount = std::popcount(closes);
        if (depth > closeCount) {  // even with all its closes first, the block cannot end the value
            depth += std::popcount(opens) - closeCount;
            continue;
        }
        for (std::uint64_t both = opens | closes; both != 0; both &= both - 1) {
            const int bit = std::countr_zero(both);
            if (opens >> bit & 1) {
                ++depth;
            } else if (--depth == 0) {
                return at + static_cast<std::size_t>(bit) + 1;
            }
        }
    }
    notJson();
}

// Delimits JSON values without checking what is inside them: the parse of each value does that.
// Only the texts between the values (spaces, commas, colons, brackets) are checked here.
class Cursor {
public:
    explicit Cursor(std::string_view text) : m_text(text) {}

    [[nodiscard]] bool atEnd() const { return m_at == m_text.size(); }
    [[nodiscard]] char peek() const { return atEnd() ? '\0' : m_text[m_at]; }

    void skipSpace() {
        while (!atEnd() && isSpace(m_text[m_at])) ++m_at;
    }

    void expect(char c) {
        if (atEnd() || m_text[m_at] != c) notJson();
        ++m_at;
    }

    // The text of the value that starts here.
    std::string_view value() {
        const std::size_t start = m_at;
        const char first = peek();
        if (first == '"') {
            skipString();
        } else if (first == '{' || first == '[') {
            skipNested();
        } else {
            while (!atEnd() && !isSpace(m_text[m_at]) && m_text[m_at] != ',' && m_text[m_at] != '}' &&
                   m_text[m_at] != ']')
                ++m_at;
            if (m_at == start) notJson();
        }
        return m_text.substr(start, m_at - start);
    }

private:
    void skipString() {
        ++m_at;
        for (;;) {
            while (!atEnd() && m_text[m_at] != '"' && m_text[m_at] != '\\') ++m_at;
            if (atEnd()) notJson();
            if (m_text[m_at] == '"') {
                ++m_at;
                return;
            }
            m_at += 2;
            if (m_at > m_text.size()) notJson();
        }
    }

    // Brackets of either kind count alike: a value whose brackets do not match is refused by its
    // parse.
    void skipNested() { m_at = endOfNested(m_text.data(), m_at, m_text.size()); }

    std::string_view m_text;
    std::size_t m_at = 0;
};

std::vector<std::string_view> elementsOfList(Cursor& cursor) {
    std::vector<std::string_view> elements;
    cursor.expect('[');
    cursor.skipSpace();
    if (cursor.peek() == ']') {
        cursor.expect(']');
        return elements;
    }
    for (;;) {
        elements.push_back(cursor.value());
        cursor.skipSpace();
        if (cursor.peek() != ',') break;
        cursor.expect(',');
        cursor.skipSpace();
    }
    cursor.expect(']');
    return elements;
}

}  // namespace

ElementParser::ElementParser(int enclosing) {
    if (m_parser.allocate(4096, simdjson::DEFAULT_MAX_DEPTH - static_cast<std::size_t>(enclosing)) !=
        simdjson::SUCCESS)
        throw std::bad_alloc();
}

Element ElementParser::parse(std::string_view element) {
    Element root;
    if (m_parser.parse(element.data(), element.size(), false).get(root) != simdjson::SUCCESS) notJson();
    return root;
}

ListTexts::ListTexts(std::string_view utf8, std::string_view key) {
    enum class Found { Absent, Null, NotList, List };
    Found found = Found::Absent;
    // Keys and the other values of the object, each parsed on its own.
    ElementParser values(1);
    Cursor cursor(utf8);
    cursor.skipSpace();
    cursor.expect('{');
    cursor.skipSpace();
    if (cursor.peek() == '}') {
        cursor.expect('}');
    } else {
        for (;;) {
            if (cursor.peek() != '"') notJson();
            const Element name = values.parse(cursor.value());
            const bool wanted = std::string_view(name) == key;
            cursor.skipSpace();
            cursor.expect(':');
            cursor.skipSpace();
            // An earlier list under the same key is no longer read, but must still be JSON.
            if (wanted && found == Found::List) {
                ElementParser check;
                for (std::string_view element : m_elements) (void)check.parse(element);
                m_elements.clear();
            }
            if (wanted && cursor.peek() == '[') {
                m_elements = elementsOfList(cursor);
                found = Found::List;
            } else {
                const Element value = values.parse(cursor.value());
                if (wanted) found = value.is_null() ? Found::Null : Found::NotList;
            }
            cursor.skipSpace();
            if (cursor.peek() != ',') break;
            cursor.expect(',');
            cursor.skipSpace();
        }
        cursor.expect('}');
    }
    cursor.skipSpace();
    if (!cursor.atEnd()) notJson();
    switch (found) {
        case Found::Absent:
        case Found::Null:
            throw ReadError("expected a value");
        case Found::NotList:
            fail(key, "a list");
        case Found::List:
            break;
    }
}

namespace detail {

namespace {

// A list this long is read in runs on several threads; shorter ones on the calling thread only.
constexpr std::size_t kBytesPerRun = std::size_t{4} << 20;
// Runs per thread: more than one, so that a thread held up elsewhere leaves its share to others.
constexpr std::size_t kRunsPerThread = 4;

}  // namespace

void readElements(const ListTexts& list, ReadElement read, void* records) {
    const std::vector<std::string_view>& elements = list.elements();
    const std::size_t count = elements.size();
    if (count == 0) return;
    const auto bytes =
        static_cast<std::size_t>(elements.back().data() + elements.back().size() - elements.front().data());
    QThreadPool* pool = QThreadPool::globalInstance();
    const auto threads = static_cast<std::size_t>(std::max(1, pool->maxThreadCount()));
    const std::size_t runs = std::clamp<std::size_t>(bytes / kBytesPerRun, 1, threads * kRunsPerThread);

    std::atomic<std::size_t> nextRun{0};
    std::atomic<bool> failed{false};
    std::mutex failureMutex;
    std::exception_ptr failure;
    // Takes runs until none is left; one scope and one parser per thread, gone when it is done.
    const auto readRuns = [&] {
        try {
            const ReadScope scope;
            ElementParser parser;
            for (std::size_t run = nextRun++; run < runs && !failed; run = nextRun++) {
                const std::size_t end = (run + 1) * count / runs;
                for (std::size_t i = run * count / runs; i < end; ++i)
                    read(parser.parse(elements[i]), i, records);
            }
        } catch (...) {
            const std::lock_guard lock(failureMutex);
            if (!failure) failure = std::current_exception();
            failed = true;
        }
    };

    // Helpers that start after the calling thread has closed the gate find nothing to do; those
    // inside are waited for. The gate outlives this call for a helper that starts late.
    struct Gate {
        std::mutex mutex;
        std::condition_variable left;
        bool closed = false;
        int inside = 0;
    };
    const auto gate = std::make_shared<Gate>();
    for (std::size_t i = 1; i < std::min(threads, runs); ++i) {
        pool->start([gate, &readRuns] {
            {
                const std::lock_guard lock(gate->mutex);
                if (gate->closed) return;
                ++gate->inside;
            }
            readRuns();
            const std::lock_guard lock(gate->mutex);
            --gate->inside;
            gate->left.notify_all();
        });
    }
    readRuns();
    std::unique_lock lock(gate->mutex);
    gate->closed = true;
    gate->left.wait(lock, [&] { return gate->inside == 0; });
    if (failure) std::rethrow_exception(failure);
}

}  // namespace detail

}  // namespace json
