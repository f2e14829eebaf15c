#pragma once

#include "platform/memory_secret_store.h"
#include "platform/settings_preferences.h"
#include "services/api_client.h"
#include "support/fake_server.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

// A FakeServer and an ApiClient speaking to it, with an in-memory secret store and a temporary
// settings file; the client is ApiClient::current() (and the server the one testing::settle()
// watches) for the lifetime of the fixture, and the ones before them are put back afterwards.
class TestBackend {
public:
    TestBackend();
    ~TestBackend();
    TestBackend(const TestBackend&) = delete;
    TestBackend& operator=(const TestBackend&) = delete;

    [[nodiscard]] FakeServer& server() { return *m_server; }
    [[nodiscard]] ApiClient& client() { return *m_client; }
    [[nodiscard]] MemorySecretStore& secrets() { return *m_secrets; }
    [[nodiscard]] Preferences& preferences() { return *m_preferences; }
    // The settings file, for checking what reached the disk.
    [[nodiscard]] QString settingsFile() const { return m_settingsFile; }

    // Session presets, written through the session store as a sign-in would.
    void setToken(const QString& token);
    void setRestaurantId(qint64 id);
    void setUser(const QString& userJson);
    void setUserId(qint64 id);
    // Where this fixture's drafts go (a folder of its own, gone with it).
    [[nodiscard]] QString draftRoot() const { return m_dir.filePath(QStringLiteral("drafts")); }

private:
    QTemporaryDir m_dir;
    QString m_settingsFile;
    std::unique_ptr<FakeServer> m_server;
    MemorySecretStore* m_secrets = nullptr;
    SettingsPreferences* m_preferences = nullptr;
    std::unique_ptr<ApiClient> m_client;
    ApiClient* m_previous = nullptr;
    FakeServer* m_previousServer = nullptr;
    QString m_previousDraftRoot;
};
