#pragma once

#include "services/preferences.h"
#include "services/secret_store.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

// The signed-in session: "userId", "restaurantId" and "user" in the preferences, the token in the
// secret store. The token read or written last in this run is kept in memory, so a read never waits
// for a write and a secret store that does not answer keeps the session for the run only.
class SessionStore {
public:
    SessionStore(std::unique_ptr<Preferences> preferences, std::unique_ptr<SecretStore> secrets);

    QCoro::Task<QString> token();
    QCoro::Task<> setToken(QString token);

    [[nodiscard]] std::optional<qint64> restaurantId() const;
    void setRestaurantId(qint64 id);
    [[nodiscard]] std::optional<qint64> userId() const;
    void setUserId(qint64 id);
    [[nodiscard]] std::optional<QString> user() const;
    void setUser(const QString& userJson);

    // Removes every preference and the stored token. When the secret store cannot remove the token,
    // one preference remains, which makes the stored token void until a new one is written.
    QCoro::Task<> clear();

    [[nodiscard]] Preferences& preferences() { return *m_preferences; }

    // Moves on at every clear(), so that what was tied to a session ended by a sign-out never
    // matches a later one, even under a token the backend hands out again.
    [[nodiscard]] quint64 generation() const { return m_generation; }

private:
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<SecretStore> m_secrets;
    std::optional<QString> m_token;
    quint64 m_generation = 0;
};
