#include "services/session_store.h"

namespace {

const QString kToken = QStringLiteral("token");
const QString kUserId = QStringLiteral("userId");
const QString kRestaurantId = QStringLiteral("restaurantId");
const QString kUser = QStringLiteral("user");
// Set while a token left in the secret store by a sign-out may still be there: it is then void.
const QString kStoredTokenVoid = QStringLiteral("storedTokenVoid");
constexpr int kRemovalAttempts = 2;

}  // namespace

SessionStore::SessionStore(std::unique_ptr<Preferences> preferences, std::unique_ptr<SecretStore> secrets)
    : m_preferences(std::move(preferences)), m_secrets(std::move(secrets)) {}

QCoro::Task<QString> SessionStore::token() {
    if (!m_token) {
        auto stored = co_await m_secrets->read(kToken);
        if (stored && m_preferences->integer(kStoredTokenVoid)) stored.reset();
        // A write made while the read was going on wins.
        if (!m_token) m_token = stored.value_or(QString());
    }
    // QCoro 0.8 moves from an lvalue given to co_return: hand it a copy.
    co_return QString(*m_token);
}

QCoro::Task<> SessionStore::setToken(QString token) {
    m_token = token;
    // When no secret store answers the token stays in memory only: it is never written in clear.
    // Awaited outside the condition: GCC 12 miscompiles a co_await inside an if.
    const bool stored = co_await m_secrets->write(kToken, token);
    if (stored) m_preferences->remove(kStoredTokenVoid);
}

std::optional<qint64> SessionStore::restaurantId() const {
    return m_preferences->integer(kRestaurantId);
}

void SessionStore::setRestaurantId(qint64 id) {
    m_preferences->setInteger(kRestaurantId, id);
}

std::optional<qint64> SessionStore::userId() const {
    return m_preferences->integer(kUserId);
}

void SessionStore::setUserId(qint64 id) {
    m_preferences->setInteger(kUserId, id);
}

std::optional<QString> SessionStore::user() const {
    return m_preferences->text(kUser);
}

void SessionStore::setUser(const QString& userJson) {
    m_preferences->setText(kUser, userJson);
}

QCoro::Task<> SessionStore::clear() {
    ++m_generation;
    m_token = QString();
    m_preferences->clear();
    // Marked before trying, so that a removal that fails, or never ends, cannot bring the signed-out
    // session back at the next start.
    m_preferences->setInteger(kStoredTokenVoid, 1);
    for (int attempt = 0; attempt < kRemovalAttempts; ++attempt) {
        const bool removed = co_await m_secrets->remove(kToken);
        if (removed) {
            m_preferences->remove(kStoredTokenVoid);
            co_return;
        }
    }
}
