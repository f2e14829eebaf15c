#include "providers/user_provider.h"

#include "models/error_texts.h"
#include "providers/provider_container.h"
#include "services/auth_service.h"
#include "services/base_service.h"
#include "services/user/user_service.h"

#include <QPointer>

#include <simdjson.h>

namespace {

User readStoredUser(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    simdjson::dom::parser parser;
    const simdjson::dom::element root = parser.parse(utf8.constData(), static_cast<size_t>(utf8.size()));
    return User::fromJson(root);
}

}  // namespace

UserNotifier::UserNotifier() {
    build();
}

QCoro::Task<> UserNotifier::build() {
    QPointer<Notifier> self(this);
    m_building = true;
    const std::optional<QString> stored = co_await base_service::getUser();
    if (!self) co_return;
    if (stored) {
        try {
            setState(State::fromData(readStoredUser(*stored)));
        } catch (const std::exception& failure) {
            m_building = false;
            setState(State::fromError(QString::fromUtf8(failure.what())));
            co_return;
        }
    }
    // Without a token nobody is signed in yet (the sign-in stores it after handing over the user):
    // asking the backend could only be refused, and its answer would overwrite the new user.
    const QString token = co_await base_service::getToken();
    if (!self) co_return;
    if (token.isEmpty()) {
        m_building = false;
        setState(State::fromData(m_userSetWhileBuilding));
        co_return;
    }
    const std::optional<User> fetched = co_await fetchUser();
    if (!self) co_return;
    m_building = false;
    if (!fetched && m_userSetWhileBuilding) {
        setState(State::fromData(*m_userSetWhileBuilding));
        co_return;
    }
    // Otherwise the build's own result comes last, whatever was published meanwhile.
    setState(State::fromData(fetched));
}

QCoro::Task<std::optional<User>> UserNotifier::fetchUser() {
    QPointer<Notifier> self(this);
    ApiResponse<User> response = co_await user_service::getUserDetails();
    if (!self) co_return response.error ? std::nullopt : response.data;
    if (!response.error) {
        setState(State::fromData(response.data));
        co_return response.data;
    }
    // A backend out of reach says nothing about who is signed in: the restaurant's name, address
    // and the agent's filters stay. Only a refused token ends what is known.
    const bool known = m_state.hasData() && m_state.data().has_value();
    if (known && *response.error != errors::kUnauthorized) {
        m_refreshFailure = *response.error;
        emit changed();
        co_return m_state.data();
    }
    setState(State::fromError(*response.error));
    co_return std::nullopt;
}

void UserNotifier::setUser(User user) {
    if (m_building) m_userSetWhileBuilding = user;
    setState(State::fromData(std::move(user)));
}

QCoro::Task<> UserNotifier::logoutUser() {
    QPointer<Notifier> self(this);
    co_await base_service::logout();
    if (self) setState(State::fromData(std::nullopt));
}

QCoro::Task<> UserNotifier::signIn(User user, QString token) {
    setUser(user);
    // Only the values copied here are needed: the holder may go meanwhile.
    co_await base_service::setToken(std::move(token));
    co_await base_service::setUserId(user.id.value_or(0));
    co_await base_service::setRestaurantId(user.restaurant ? user.restaurant->id.value_or(0) : 0);
    co_await base_service::setUser(QString::fromStdString(user.toJson().dump()));
}

QCoro::Task<ApiResponse<std::monostate>> UserNotifier::signOut() {
    QPointer<UserNotifier> self(this);
    auto response = co_await auth_service::logoutUser();
    if (self && !response.error) logoutUser();
    co_return response;
}

QCoro::Task<ApiResponse<std::monostate>> UserNotifier::changePassword(QString current, QString newPassword,
                                                                      QString confirmation) {
    return user_service::changePassword(std::move(current), std::move(newPassword), std::move(confirmation));
}

void UserNotifier::setState(State state) {
    m_state = std::move(state);
    emit changed();
}

UserNotifier& userProvider() {
    return ProviderContainer::current().get<UserNotifier>();
}
