/*
 * Keeps preferences in a QHash for as long as the object lives, with nothing written to disk;
 * setting a key again replaces its value, and removing an absent key does nothing.
 */
#pragma once

#include "services/preferences.h"

#include <QHash>
#include <QVariant>

// Preferences kept for the lifetime of the object.
class MemoryPreferences : public Preferences {
public:
    [[nodiscard]] std::optional<QString> text(const QString& key) const override;
    [[nodiscard]] std::optional<qint64> integer(const QString& key) const override;
    void setText(const QString& key, const QString& value) override;
    void setInteger(const QString& key, qint64 value) override;
    void remove(const QString& key) override { m_values.remove(key); }
    void clear() override { m_values.clear(); }

private:
    // Holds text and integers alike, so a key has one value, whichever setter wrote it last.
    QHash<QString, QVariant> m_values;
};
