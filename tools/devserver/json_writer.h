#pragma once

#include <QByteArray>
#include <QVariant>

#include <nlohmann/json.hpp>

#include <functional>

#include <string_view>
#include <vector>

// Appends JSON text to a buffer with the exact bytes nlohmann's dump() gives for the same tree
// (compact, UTF-8 kept as is, the same escapes), so that long lists are written without building
// a tree first. Column values are converted as row_values.h converts them.
class JsonWriter {
public:
    explicit JsonWriter(QByteArray& out) : m_out(out) {}

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The next value belongs to this key; keys are plain ASCII literals.
    JsonWriter& key(std::string_view name);

    void null();
    void integer(qint64 value);
    void string(QByteArrayView utf8);
    // Already serialised JSON (a record dumped once and nested many times).
    void raw(QByteArrayView json);

    void integer(const QVariant& value);
    void text(const QVariant& value);
    void decimal(const QVariant& value);
    void quantity(const QVariant& value);

    [[nodiscard]] qsizetype size() const { return m_out.size(); }

private:
    void separate();

    QByteArray& m_out;
    std::vector<bool> m_hasItems;  // one per open array or object
    bool m_afterKey = false;
};

using WriteArray = std::function<void(JsonWriter&)>;

// A list answer's body: {"<name>": <the array written>}.
[[nodiscard]] QByteArray listBody(std::string_view name, const WriteArray& write);
// The first record of the array written, read back; null when the array is empty.
[[nodiscard]] nlohmann::ordered_json firstRecord(const WriteArray& write);
