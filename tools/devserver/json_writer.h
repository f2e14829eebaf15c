#pragma once

#include "sqlite_rows.h"

#include <QByteArray>
#include <QVariant>

#include <nlohmann/json.hpp>

#include <cstring>
#include <functional>

#include <string_view>
#include <vector>

// Appends JSON text to a buffer with the exact bytes nlohmann's dump() gives for the same tree
// (compact, UTF-8 kept as is, the same escapes), so that long lists are written without building
// a tree first. Column values are converted as row_values.h converts them.
class JsonWriter {
public:
    explicit JsonWriter(QByteArray& out) : m_out(out), m_size(out.size()) {}
    // The buffer holds exactly what was written once the writer is gone.
    ~JsonWriter() { m_out.resize(m_size); }
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The next value belongs to this key; keys are plain ASCII literals.
    JsonWriter& key(std::string_view name);

    // Forgets the arrays and objects still open and the key just written, so that the next value
    // starts a new piece of the buffer; whoever copies the piece closes them.
    void leaveOpen() {
        m_hasItems.clear();
        m_afterKey = false;
    }

    void null();
    void integer(qint64 value);
    void string(QByteArrayView utf8);
    // Already serialised JSON (a record dumped once and nested many times).
    void raw(QByteArrayView json);
    // More of the value raw() began, when it is copied from several pieces.
    void append(QByteArrayView json) { put(json.data(), json.size()); }

    void integer(const QVariant& value);
    void text(const QVariant& value);
    void decimal(const QVariant& value);
    void quantity(const QVariant& value);

    // The same from a column read directly; the usual storage classes skip the QVariant.
    void integer(const sql::Cell& cell);
    void text(const sql::Cell& cell);
    void decimal(const sql::Cell& cell);
    void quantity(const sql::Cell& cell);

    [[nodiscard]] qsizetype size() const { return m_size; }

private:
    // Bytes are copied straight into the buffer's spare room: a QByteArray::append per token was a
    // good part of a long list's time.
    void put(char byte) {
        if (m_size == m_out.size()) grow(1);
        m_data[m_size++] = byte;
    }
    void put(const char* bytes, qsizetype count) {
        if (m_out.size() - m_size < count) grow(count);
        std::memcpy(m_data + m_size, bytes, static_cast<std::size_t>(count));
        m_size += count;
    }
    void grow(qsizetype count);
    void separate();
    void decimal(double value);
    void quantity(double value);

    QByteArray& m_out;  // sized to its capacity while writing; the bytes past m_size are spare
    char* m_data = nullptr;
    qsizetype m_size = 0;
    std::vector<bool> m_hasItems;  // one per open array or object
    bool m_afterKey = false;
};

using WriteArray = std::function<void(JsonWriter&)>;

// A list answer's body: {"<name>": <the array written>}.
[[nodiscard]] QByteArray listBody(std::string_view name, const WriteArray& write);
// The first record of the array written, read back; null when the array is empty.
[[nodiscard]] nlohmann::ordered_json firstRecord(const WriteArray& write);
