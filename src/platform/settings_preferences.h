#pragma once

#include "services/preferences.h"

#include <QSettings>

#include <memory>

// Preferences in QSettings: the registry on Windows, an ini file elsewhere.
class SettingsPreferences : public Preferences {
public:
    // The application's own settings location.
    SettingsPreferences();
    // A given ini file (tests).
    explicit SettingsPreferences(const QString& iniFile);

    [[nodiscard]] std::optional<QString> text(const QString& key) const override;
    [[nodiscard]] std::optional<qint64> integer(const QString& key) const override;
    void setText(const QString& key, const QString& value) override;
    void setInteger(const QString& key, qint64 value) override;
    void remove(const QString& key) override;
    void clear() override;

private:
    void write(const QString& key, const QVariant& value);

    std::unique_ptr<QSettings> m_settings;
};
