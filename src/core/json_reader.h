#pragma once

#include <QList>
#include <QString>

#include <simdjson.h>

#include <memory>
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

// While a scope is open on a thread, the reads on that thread share what repeats in one answer:
// a text equal to a recent one gets its QString buffer (a small cache, so texts that repeat share
// and unique ones cost nothing to keep), and equal nested objects that carry an integer "id" get
// one record (see ObjectReader::shared). A big order list repeats its menus, vehicles and
// statuses thousands of times. Scopes nest (an inner one uses the outer one); each thread has its own, so
// reads in parallel workers never share a table. The scope remembers views into the parsed
// document: it must close before that document is destroyed or its parser reused.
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
    [[nodiscard]] simdjson::dom::object::iterator lastOccurrence(std::string_view key) const;

    simdjson::dom::object::iterator m_begin;
    simdjson::dom::object::iterator m_end;
    // Readers ask for keys in about the order the backend writes them: searching from just after
    // the last key found makes each look-up one comparison in the usual case.
    mutable simdjson::dom::object::iterator m_cursor;
    // A key written twice reads as its last occurrence, as common JSON decoders do; objects without
    // a repeated key (nearly all) keep the quick search.
    bool m_repeatsKeys = false;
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

}  // namespace json
