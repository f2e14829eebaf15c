#include "platform/settings_preferences.h"

SettingsPreferences::SettingsPreferences() : m_settings(std::make_unique<QSettings>()) {}

SettingsPreferences::SettingsPreferences(const QString& iniFile)
    : m_settings(std::make_unique<QSettings>(iniFile, QSettings::IniFormat)) {}

std::optional<QString> SettingsPreferences::text(const QString& key) const {
    if (!m_settings->contains(key)) return std::nullopt;
    return m_settings->value(key).toString();
}

std::optional<qint64> SettingsPreferences::integer(const QString& key) const {
    if (!m_settings->contains(key)) return std::nullopt;
    bool ok = false;
    const qint64 value = m_settings->value(key).toLongLong(&ok);
    if (!ok) return std::nullopt;
    return value;
}

void SettingsPreferences::setText(const QString& key, const QString& value) {
    write(key, value);
}

void SettingsPreferences::setInteger(const QString& key, qint64 value) {
    write(key, value);
}

void SettingsPreferences::remove(const QString& key) {
    m_settings->remove(key);
    m_settings->sync();
}

void SettingsPreferences::clear() {
    m_settings->clear();
    m_settings->sync();
}

// QSettings answers reads from memory at once; syncing here keeps the file in step if the
// application is killed before its event loop would have written it.
void SettingsPreferences::write(const QString& key, const QVariant& value) {
    m_settings->setValue(key, value);
    m_settings->sync();
}
