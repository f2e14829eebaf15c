/*
 * Answers preference reads and writes from one in-memory hash of QVariant values, converting to
 * text or integer on read.
 */
#include "platform/memory_preferences.h"

std::optional<QString> MemoryPreferences::text(const QString& key) const {
    const auto it = m_values.constFind(key);
    if (it == m_values.cend()) return std::nullopt;
    // Any stored value reads as text: an integer 42 comes back as "42".
    return it->toString();
}

std::optional<qint64> MemoryPreferences::integer(const QString& key) const {
    const auto it = m_values.constFind(key);
    if (it == m_values.cend()) return std::nullopt;
    bool ok = false;
    const qint64 value = it->toLongLong(&ok);
    // Text that is not a number, such as "abc", gives nullopt, while "42" stored as text reads as
    // 42.
    if (!ok) return std::nullopt;
    return value;
}

void MemoryPreferences::setText(const QString& key, const QString& value) {
    m_values.insert(key, value);
}

void MemoryPreferences::setInteger(const QString& key, qint64 value) {
    m_values.insert(key, value);
}
