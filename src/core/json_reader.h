#pragma once

#include <QList>
#include <QString>

#include <simdjson.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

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

// While a scope is open on a thread, the reads on that thread share what repeats in one answer:
// a text equal to a recent one gets its QString buffer (a small cache, so texts that repeat share
// and unique ones cost nothing to keep), and equal nested objects that carry an integer "id" get
// one record (see ObjectReader::shared). A big order list repeats its menus, vehicles and
// statuses thousands of times. Scopes nest (an inner one uses the outer one); each thread has its own, so
// reads in parallel workers never share a table. The scope keeps no view into a parsed document,
// so one scope can span many small parses.
class ReadScope {
public:
    ReadScope();
    ~ReadScope();
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

    struct Tables;

private:
    std::unique_ptr<Tables> m_tables;  // null when an outer scope already serves this thread
};

namespace detail {

using ErasedRead = std::shared_ptr<const void> (*)(Element);

template <typename Record>
std::shared_ptr<const void> readErased(Element value) {
    return std::make_shared<const Record>(Record::fromJson(value));
}

// One address per record type, to tell the record types apart in the scope's table.
template <typename Record>
inline constexpr char kRecordTag = 0;

std::shared_ptr<const void> readShared(const void* tag, Element value, ErasedRead read);

}  // namespace detail

// A nested record, read once per scope for equal objects; null when the value is absent or null.
template <typename Record>
[[nodiscard]] std::shared_ptr<const Record> readShared(Element value) {
    return std::static_pointer_cast<const Record>(
        detail::readShared(&detail::kRecordTag<Record>, value, &detail::readErased<Record>));
}

// A JSON array (not null) whose elements are all objects of one record, in array order.
template <typename Record>
[[nodiscard]] QList<Record> readList(Element value);

// Strict reading of one JSON object. An absent key and a null value are the same: no value. A key
// that stands twice has the value of its last occurrence.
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

    // Like object(), but an object equal to one already read in the open scope gives that record.
    template <typename Record>
    [[nodiscard]] std::shared_ptr<const Record> shared(std::string_view key) const {
        const auto value = find(key);
        if (!value) return nullptr;
        return readShared<Record>(*value);
    }

    // Absent or null gives an empty list; every element must be an object.
    template <typename Record>
    [[nodiscard]] QList<Record> list(std::string_view key) const {
        const auto value = find(key);
        if (!value) return {};
        (void)asArray(*value, key);
        return readList<Record>(*value);
    }

    // Keys that are type-tested but not kept.
    void checkInteger(std::string_view key) const { (void)integer(key); }
    void checkText(std::string_view key) const { (void)text(key); }
    template <typename Record>
    void checkObject(std::string_view key) const {
        (void)object<Record>(key);
    }

    static simdjson::dom::array asArray(Element value, std::string_view key);

private:
    // A key of the object: a word that equal keys share (its length, first and last bytes), and
    // where it stands on the parse's tape, its value just after it.
    struct Key {
        std::uint64_t word;
        std::uint32_t at;
    };
    static constexpr std::size_t kInlineKeys = 24;

    [[nodiscard]] const Key* keys() const { return m_heapKeys.empty() ? m_inlineKeys : m_heapKeys.data(); }
    [[nodiscard]] std::string_view keyText(const Key& key) const;
    [[nodiscard]] std::optional<Element> valueOf(const Key& key) const;

    const simdjson::dom::document* m_document = nullptr;
    std::size_t m_count = 0;
    // Readers ask for keys in about the order the backend writes them: searching from just after
    // the last key found makes each look-up one comparison in the usual case.
    mutable std::size_t m_cursor = 0;
    // A key written twice reads as its last occurrence, as common JSON decoders do; objects without
    // a repeated key (nearly all) keep the quick search.
    bool m_repeatsKeys = false;
    Key m_inlineKeys[kInlineKeys];  // the keys of a record-sized object, left unset past m_count
    std::vector<Key> m_heapKeys;    // the keys of a larger one
};

template <typename Record>
QList<Record> readList(Element value) {
    const auto array = ObjectReader::asArray(value, "list");
    const ReadScope scope;
    QList<Record> records;
    records.reserve(static_cast<qsizetype>(array.size()));
    for (Element element : array) records.append(Record::fromJson(element));
    return records;
}

// The texts of the elements of the list under one key of a JSON object, found without a parse tree
// of the whole text: a list answer can be hundreds of megabytes, and a tree of it three times that.
// The object's keys and its other values are parsed and checked on the spot, so a text is refused
// exactly when a full parse would refuse it; the elements are only delimited here and must each
// go through an ElementParser. A key that stands twice has its last value; null or absent throws.
class ListTexts {
public:
    // `utf8` must stay readable simdjson::SIMDJSON_PADDING bytes past its end, and alive while the
    // element texts are used.
    ListTexts(std::string_view utf8, std::string_view key);

    [[nodiscard]] const std::vector<std::string_view>& elements() const { return m_elements; }

private:
    std::vector<std::string_view> m_elements;
};

// Parses one element text of a ListTexts at a time, in place. Its memory grows to the largest
// element and goes with it.
class ElementParser {
public:
    // `enclosing`: how many objects and arrays enclose the element in the whole text; they count
    // against the nesting limit that a parse of the whole text would apply.
    explicit ElementParser(int enclosing = 2);
    // Valid until the next call.
    [[nodiscard]] Element parse(std::string_view element);

private:
    simdjson::dom::parser m_parser;
};

// What a list read may do with the text it reads: leave it as it is, or hand its pages back to the
// system as it goes, for a text in a block of its caller's own that is not read again (a large
// answer's body, which would otherwise be held whole until the last record is read).
enum class TextUse { Keep, Release };

namespace detail {

using ReadElement = void (*)(Element element, std::size_t index, void* records);

// Calls read for every element of the list, parsed a batch of elements at a time, in scopes of its own. A
// long list is cut into runs read in parallel on the thread pool (the calling thread reads one), so records
// of two runs share nothing. Throws what a read threw.
void readElements(const ListTexts& list, ReadElement read, void* records, TextUse use);

}  // namespace detail

// The list under `key` of the JSON object `utf8` (see ListTexts), each element read by the record
// from a small parse of its batch, in array order. Gives the same records as readList() on a full parse, and
// fails on the same texts.
template <typename Record>
QList<Record> readListIn(std::string_view utf8, std::string_view key, TextUse use = TextUse::Keep) {
    const ListTexts list(utf8, key);
    QList<Record> records(static_cast<qsizetype>(list.elements().size()));
    detail::readElements(
        list,
        [](Element element, std::size_t index, void* out) {
            static_cast<Record*>(out)[index] = Record::fromJson(element);
        },
        records.data(), use);
    return records;
}

}  // namespace json
