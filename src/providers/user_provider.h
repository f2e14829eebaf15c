#pragma once

#include "models/api_response.h"
#include "models/user.h"
#include "providers/notifier.h"
#include "providers/remote_state.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <utility>
#include <variant>

// The signed-in user. On creation it shows the user stored at sign-in, then asks the backend and
// settles on what the backend said. A refresh that fails keeps the user already known, unless the
// backend refused the token; without a known user the failure is the state.
class UserNotifier : public Notifier {
public:
    using State = RemoteState<std::optional<User>>;

    UserNotifier();

    [[nodiscard]] const State& state() const { return m_state; }

    // Publishes the backend's user and completes with it. On a failure it keeps and completes with
    // the known user (see refreshFailure), or publishes the error text and completes with nothing.
    QCoro::Task<std::optional<User>> fetchUser();
    // The failure of the last refresh that kept the known user, handed out once so that it is shown
    // once; changed() announces it.
    [[nodiscard]] std::optional<QString> takeRefreshFailure() { return std::exchange(m_refreshFailure, {}); }
    void setUser(User user);
    // Clears the session store, then publishes no user. The backend is not told.
    QCoro::Task<> logoutUser();

    // Actions.
    // Publishes the user just signed in and stores the session; completes once it is stored.
    QCoro::Task<> signIn(User user, QString token);
    // Tells the backend the session ends; once it agrees, clears the session as logoutUser does.
    QCoro::Task<ApiResponse<std::monostate>> signOut();
    QCoro::Task<ApiResponse<std::monostate>> changePassword(QString current, QString newPassword,
                                                            QString confirmation);

private:
    QCoro::Task<> build();
    void setState(State state);

    State m_state = State::loading();
    bool m_building = false;
    // A sign-in that lands while the first fetch is still out (it went without a token) must not
    // be undone by that fetch's failure.
    std::optional<User> m_userSetWhileBuilding;
    std::optional<QString> m_refreshFailure;
};

[[nodiscard]] UserNotifier& userProvider();
