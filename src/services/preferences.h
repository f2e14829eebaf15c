#pragma once

#include <QString>

#include <optional>

// Persistent key-value store of text and integer values. Reads see every write made before them in
// the same run, whatever the state of the copy on disk.
class Preferences {
public:
    virtual ~Preferences() = default;

    [[nodiscard]] virtual std::optional<QString> text(const QString& key) const = 0;
    // No value when the key is absent or does not hold an integer.
    [[nodiscard]] virtual std::optional<qint64> integer(const QString& key) const = 0;
    virtual void setText(const QString& key, const QString& value) = 0;
    virtual void setInteger(const QString& key, qint64 value) = 0;
    virtual void remove(const QString& key) = 0;
    // Removes every key, also those this application does not know.
    virtual void clear() = 0;
};
