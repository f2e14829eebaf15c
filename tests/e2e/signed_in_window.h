#pragma once
// A window of its own (client, holders, navigator) signed in to the reference backend through the
// login screen, as a user gets there.
#include "platform/draft_store.h"
#include "platform/memory_secret_store.h"
#include "platform/settings_preferences.h"
#include "providers/provider_container.h"
#include "services/api_client.h"
#include "services/session_store.h"
#include "views/auth/login_screen.h"
#include "views/components/form_field.h"
#include "views/constants.h"
#include "views/master_app.h"
#include "views/navigator.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest/QtTest>

#include <memory>

class SignedInWindow {
public:
    SignedInWindow(const QString& baseUrl, const QString& username) {
        auto preferences =
            std::make_unique<SettingsPreferences>(m_dir.filePath(QStringLiteral("session.ini")));
        m_preferences = preferences.get();
        m_client = ApiClient::create(
            baseUrl,
            std::make_unique<SessionStore>(std::move(preferences), std::make_unique<MemorySecretStore>()));
        ApiClient::setCurrent(m_client.get());
        // Drafts of this window stay in its folder: none reaches the user's own, or the next test.
        m_previousDraftRoot = DraftStore::setRoot(m_dir.filePath(QStringLiteral("drafts")));
        m_providers = std::make_unique<ProviderScope>();
        m_window.resize(constants::kWindowWidth, constants::kWindowHeight);
        navigator = new Navigator(&m_window);
        auto* login = new LoginScreen;
        navigator->replaceAll(login);
        m_window.show();
        QApplication::setActiveWindow(&m_window);
        QTest::keyClicks(login->findChild<FormField*>(QStringLiteral("usernameField"))->lineEdit(), username);
        QLineEdit* password = login->findChild<FormField*>(QStringLiteral("passwordField"))->lineEdit();
        QTest::keyClicks(password, QStringLiteral("demo1234"));
        QTest::keyClick(password, Qt::Key_Return);
    }

    // Waits for the main screen; false when it did not come.
    bool signedIn() {
        return QTest::qWaitFor([&] { return qobject_cast<MasterAppScreen*>(navigator->top()) != nullptr; },
                               15000);
    }
    [[nodiscard]] QWidget& window() { return m_window; }
    [[nodiscard]] ApiClient& client() { return *m_client; }
    // The session's stored settings, as the session store wrote them.
    [[nodiscard]] SettingsPreferences& preferences() { return *m_preferences; }

    Navigator* navigator = nullptr;

private:
    // Members go in reverse order: the window and its screens first, then the holders, then the client.
    struct ResetCurrent {
        ~ResetCurrent() { ApiClient::setCurrent(nullptr); }
    } m_resetCurrent;
    QTemporaryDir m_dir;
    QString m_previousDraftRoot;
    struct ResetDrafts {
        QString* previous;
        ~ResetDrafts() {
            DraftStore::waitForDisk();
            DraftStore::setRoot(*previous);
        }
    } m_resetDrafts{&m_previousDraftRoot};
    std::unique_ptr<ApiClient> m_client;
    SettingsPreferences* m_preferences = nullptr;
    std::unique_ptr<ProviderScope> m_providers;
    QWidget m_window;
};
