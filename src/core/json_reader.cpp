#include "core/json_reader.h"

#include "core/memory_release.h"
#include "core/number_text.h"
#include "core/work_pool.h"

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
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

// The first object read for a type and id, kept as its stretch of the parse tape and of the parse's
// text buffer: the parse that held it may be gone (a list read parses each element on its own),
// and these two are a fraction of the object's text. Equal stretches read into equal records:
// same types, same keys in the same order, same numbers bit for bit (2 and 2.0 print differently,
// so they differ here too).
struct SharedEntry {
    std::vector<std::uint64_t> tape;
    // The bits of each word that must match: all of a number, only the type of a bracket or a text
    // (where a bracket's partner stands and where a text lies change from one place to the next).
    std::vector<std::uint64_t> masks;
    std::size_t firstText = 0;  // where on the stretch its first and last texts stand, if any
    std::size_t lastText = 0;
    std::string texts;
    std::shared_ptr<const void> record;
};

// What the kept copies of one scope may hold. The records that repeat (menus, categories, products)
// come first in a list and take a few hundred kilobytes; without a bound, a list of large objects
// that never repeat (every order nested in a transaction) would keep a copy of each, a few
// kilobytes apiece, until the read ends.
constexpr std::size_t kKeptBytes = std::size_t{4} << 20;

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
    static constexpr std::size_t kMaxSlots = 1024;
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

}  // namespace

}  // namespace json

namespace json::detail {
struct Tape;
}

// The parse keeps every value as words on one tape, and every text, length first, in one buffer,
// both in document order. simdjson opens them to this one class of its own: a record read walks
// them directly rather than through an iterator per key and per value.
template <>
class simdjson::internal::string_builder<json::detail::Tape> {
public:
    static const dom::document* document(const dom::element& value) { return value.tape.doc; }
    static std::size_t index(const dom::element& value) { return value.tape.json_index; }
    static std::size_t after(const dom::element& value) { return value.tape.after_element(); }
    static dom::element at(const dom::document* document, std::size_t index) {
        return dom::element(tape_ref(document, index));
    }
    static std::size_t after(const dom::document* document, std::size_t index) {
        return tape_ref(document, index).after_element();
    }
};

namespace json {

namespace {

using Tape = simdjson::internal::string_builder<detail::Tape>;
using TapeType = simdjson::internal::tape_type;

constexpr std::uint64_t kTypeOnly = 0xFFull << 56;

TapeType typeOf(std::uint64_t word) {
    return static_cast<TapeType>(word >> 56);
}

// The text a string word of the tape stands for.
std::string_view tapeText(const simdjson::dom::document* document, std::uint64_t word) {
    const auto* at = document->string_buf.get() + (word & simdjson::internal::JSON_VALUE_MASK);
    std::uint32_t length = 0;
    std::memcpy(&length, at, sizeof length);
    return {reinterpret_cast<const char*>(at) + sizeof length, length};
}

bool isNumber(TapeType type) {
    return type == TapeType::INT64 || type == TapeType::UINT64 || type == TapeType::DOUBLE;
}

// Where the texts of a value lie in the text buffer, lengths included: from its first text to the
// end of its last one, given by their tape words.
std::string_view textsBetween(const simdjson::dom::document* document, std::uint64_t first,
                              std::uint64_t last) {
    if (typeOf(first) != TapeType::STRING) return {};
    const auto* texts = reinterpret_cast<const char*>(document->string_buf.get());
    const std::size_t begin = first & simdjson::internal::JSON_VALUE_MASK;
    const std::size_t end = (last & simdjson::internal::JSON_VALUE_MASK) + sizeof(std::uint32_t) +
                            tapeText(document, last).size() + 1;
    return {texts + begin, end - begin};
}

void keep(SharedEntry& entry, Element value) {
    const simdjson::dom::document* document = Tape::document(value);
    const std::uint64_t* tape = document->tape.get() + Tape::index(value);
    const std::size_t size = Tape::after(value) - Tape::index(value);
    entry.tape.assign(tape, tape + size);
    entry.masks.assign(size, kTypeOnly);
    entry.firstText = entry.lastText = size;
    for (std::size_t i = 0; i < size; ++i) {
        const TapeType type = typeOf(tape[i]);
        if (isNumber(type)) {
            entry.masks[i] = entry.masks[i + 1] = ~std::uint64_t{0};
            ++i;
        } else if (type == TapeType::STRING) {
            if (entry.firstText == size) entry.firstText = i;
            entry.lastText = i;
        }
    }
    entry.texts.clear();
    if (entry.firstText < size)
        entry.texts.assign(textsBetween(document, tape[entry.firstText], tape[entry.lastText]));
}

// Compares every word under its mask without telling numbers from the rest: where the kept words
// agree, the value has its numbers at the same places, since each number is announced by a word
// whose type matched.
bool sameValue(const SharedEntry& entry, Element value) {
    const simdjson::dom::document* document = Tape::document(value);
    const std::uint64_t* tape = document->tape.get() + Tape::index(value);
    const std::size_t size = Tape::after(value) - Tape::index(value);
    if (size != entry.tape.size()) return false;
    const std::uint64_t* kept = entry.tape.data();
    const std::uint64_t* masks = entry.masks.data();
    std::uint64_t differ = 0;
    for (std::size_t i = 0; i < size; ++i) differ |= (tape[i] ^ kept[i]) & masks[i];
    if (differ != 0) return false;
    if (entry.firstText == size) return true;
    return textsBetween(document, tape[entry.firstText], tape[entry.lastText]) == entry.texts;
}

}  // namespace

struct ReadScope::Tables {
    TextCache texts;
    // Null for an id whose first object was not kept: its read failed, or the copies had reached
    // their bound.
    FlatTable<RecordKey, std::unique_ptr<SharedEntry>, RecordKeyHash> records;
    std::size_t keptBytes = 0;
    // Texts of 0 to 255, the quantities and counts that every line repeats; built on first use.
    std::vector<QString> smallIntegers;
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
    if (!added) return *entry && sameValue(**entry, value) ? (*entry)->record : read(value);
    auto record = read(value);
    if (t_tables->keptBytes < kKeptBytes) {
        auto kept = std::make_unique<SharedEntry>();
        keep(*kept, value);
        kept->record = record;
        t_tables->keptBytes += kept->tape.size() * 2 * sizeof(std::uint64_t) + kept->texts.size();
        // Nested reads may have grown the table: look the entry up again.
        *t_tables->records.findOrAdd(key).first = std::move(kept);
    }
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

// A word that equal keys share: a key of up to 7 bytes whole, its length in the top byte; a
// longer one, its length with its first and last 8 bytes mixed.
std::uint64_t keyWord(std::string_view key) {
    const char* p = key.data();
    const std::size_t n = key.size();
    if (n < 8) {
        std::uint64_t word = std::uint64_t{n} << 56;
        for (std::size_t i = 0; i < n; ++i) word |= std::uint64_t{std::uint8_t(p[i])} << (8 * i);
        return word;
    }
    return (std::uint64_t{std::min<std::size_t>(n, 255)} << 56) ^
           ((load64(p) ^ std::rotl(load64(p + n - 8), 29)) & ~kTypeOnly);
}

// Whether two keys with the same word are the same.
bool sameKey(std::string_view a, std::string_view b) {
    const std::size_t n = a.size();
    if (n < 8) return true;  // the word holds the whole key
    if (n != b.size()) return false;
    if (n <= 16)
        return load64(a.data()) == load64(b.data()) && load64(a.data() + n - 8) == load64(b.data() + n - 8);
    return a == b;
}

// Where the value that starts at `at` on the tape ends.
std::size_t afterValue(const std::uint64_t* tape, std::size_t at) {
    const std::uint64_t word = tape[at];
    switch (typeOf(word)) {
        case TapeType::START_ARRAY:
        case TapeType::START_OBJECT:
            return static_cast<std::uint32_t>(word);
        case TapeType::INT64:
        case TapeType::UINT64:
        case TapeType::DOUBLE:
            return at + 2;
        default:
            return at + 1;
    }
}

// Keys this many or fewer are checked for repeats pair by pair; more are hashed and sorted, so that
// a huge object costs n log n and keys made to share a word cost no more.
constexpr std::size_t kPairwiseKeys = 64;

}  // namespace

std::string_view ObjectReader::keyText(const Key& key) const {
    return tapeText(m_document, m_document->tape[key.at]);
}

std::optional<Element> ObjectReader::valueOf(const Key& key) const {
    if (typeOf(m_document->tape[key.at + 1]) == TapeType::NULL_VALUE) return std::nullopt;
    return Tape::at(m_document, key.at + 1);
}

ObjectReader::ObjectReader(Element value) {
    if (value.type() != simdjson::dom::element_type::OBJECT) throw ReadError("expected a JSON object");
    m_document = Tape::document(value);
    const std::size_t count = simdjson::dom::object(value).size();
    if (count > kInlineKeys) m_heapKeys.resize(count);
    Key* keys = m_heapKeys.empty() ? m_inlineKeys : m_heapKeys.data();
    const std::uint64_t* tape = m_document->tape.get();
    const std::size_t end = Tape::after(value) - 1;  // the closing brace
    std::uint64_t seen = 0;  // one bit per key word: keys whose bit is new cannot repeat one before
    for (std::size_t at = Tape::index(value) + 1; at < end; at = afterValue(tape, at + 1)) {
        Key& key = keys[m_count++];
        key = {keyWord(tapeText(m_document, tape[at])), static_cast<std::uint32_t>(at)};
        if (count > kPairwiseKeys || m_repeatsKeys) continue;
        const std::uint64_t bit = std::uint64_t{1} << ((key.word * 0x9E3779B97F4A7C15ull) >> 58);
        if (seen & bit) {
            for (std::size_t j = 0; j + 1 < m_count; ++j) {
                if (keys[j].word == key.word && sameKey(keyText(keys[j]), keyText(key))) m_repeatsKeys = true;
            }
        }
        seen |= bit;
    }
    if (count > kPairwiseKeys) {
        std::vector<std::pair<std::uint64_t, std::size_t>> hashes(m_count);
        for (std::size_t i = 0; i < m_count; ++i) hashes[i] = {TextHash{}(keyText(keys[i])), i};
        std::sort(hashes.begin(), hashes.end());
        for (std::size_t i = 1; i < m_count && !m_repeatsKeys; ++i) {
            m_repeatsKeys = hashes[i].first == hashes[i - 1].first &&
                            keyText(keys[hashes[i].second]) == keyText(keys[hashes[i - 1].second]);
        }
    }
}

std::optional<Element> ObjectReader::find(std::string_view key) const {
    const std::uint64_t word = keyWord(key);
    const Key* keys = this->keys();
    const auto matches = [&](std::size_t i) {
        return keys[i].word == word && sameKey(key, keyText(keys[i]));
    };
    if (m_repeatsKeys) {
        for (std::size_t i = m_count; i-- > 0;) {
            if (matches(i)) return valueOf(keys[i]);
        }
        return std::nullopt;
    }
    for (std::size_t i = m_cursor; i < m_count; ++i) {
        if (matches(i)) {
            m_cursor = i + 1;
            return valueOf(keys[i]);
        }
    }
    for (std::size_t i = 0; i < m_cursor; ++i) {
        if (matches(i)) {
            m_cursor = i + 1;
            return valueOf(keys[i]);
        }
    }
    return std::nullopt;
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

// Without the POPCNT instruction (not in the x86-64 baseline) std::popcount is a library call per
// block; this is a dozen instructions inline.
int bitCount(std::uint64_t bits) {
#if defined(__POPCNT__) || defined(_MSC_VER) || !(defined(__x86_64__) || defined(__i386__))
    return std::popcount(bits);
#else
    bits -= (bits >> 1) & 0x5555555555555555ull;
    bits = (bits & 0x3333333333333333ull) + ((bits >> 2) & 0x3333333333333333ull);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int>((bits * 0x0101010101010101ull) >> 56);
#endif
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
        const int closeCount = bitCount(closes);
        if (depth > closeCount) {  // even with all its closes first, the block cannot end the value
            depth += bitCount(opens) - closeCount;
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
// Elements are parsed a few dozen at a time, as one list: a parse has a fixed cost that one
// element per parse pays a hundred thousand times, and a batch this size stays in the caches.
constexpr std::size_t kBytesPerBatch = std::size_t{128} << 10;

// Parses consecutive elements of a list as one JSON list of their own, copied with brackets
// around them: the elements lie in the answer separated by commas that ListTexts has checked.
class BatchParser {
public:
    // The list's brackets take one level of nesting, as the enclosing object's and list's would.
    BatchParser() : m_parser(1) {}

    simdjson::dom::array parse(const std::string_view* first, const std::string_view* last) {
        const char* begin = first->data();
        const auto size = static_cast<std::size_t>(last->data() + last->size() - begin);
        m_text.resize(size + 2 + simdjson::SIMDJSON_PADDING);
        m_text[0] = '[';
        std::memcpy(m_text.data() + 1, begin, size);
        m_text[size + 1] = ']';
        return simdjson::dom::array(m_parser.parse(std::string_view(m_text.data(), size + 2)));
    }

private:
    ElementParser m_parser;
    std::vector<char> m_text;
};

}  // namespace

void readElements(const ListTexts& list, ReadElement read, void* records, TextUse use) {
    const std::vector<std::string_view>& elements = list.elements();
    const std::size_t count = elements.size();
    if (count == 0) return;
    const auto bytes =
        static_cast<std::size_t>(elements.back().data() + elements.back().size() - elements.front().data());
    QThreadPool* pool = &workPool();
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
            BatchParser parser;
            for (std::size_t run = nextRun++; run < runs && !failed; run = nextRun++) {
                const std::size_t end = (run + 1) * count / runs;
                const char* unreleased = elements[run * count / runs].data();
                for (std::size_t i = run * count / runs; i < end;) {
                    std::size_t last = i;
                    const char* const batchEnd = elements[i].data() + kBytesPerBatch;
                    while (last + 1 < end &&
                           elements[last + 1].data() + elements[last + 1].size() <= batchEnd)
                        ++last;
                    const simdjson::dom::array batch = parser.parse(&elements[i], &elements[last]);
                    // The batch is the parser's own copy now.
                    if (use == TextUse::Release)
                        unreleased = releasePages(unreleased, elements[last].data() + elements[last].size());
                    for (Element element : batch) read(element, i++, records);
                }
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
