#pragma once

#include "models/user.h"
#include "providers/notifier.h"
#include "providers/remote_state.h"

#include <QCoro/QCoroTask>

#include <optional>

// The signed-in user. On creation it shows the user stored at sign-in, then asks the backend and
// settles on what the backend said, or on no user when it could not be asked.
class UserNotifier : public Notifier {
public:
    using State = RemoteState<std::optional<User>>;

    UserNotifier();

    [[nodiscard]] const State& state() const { return m_state; }

    // Publishes the backend's user, or its error text; completes with the user or nothing.
    QCoro::Task<std::optional<User>> fetchUser();
    void setUser(User user);
    // Clears the session store, then publishes no user. The backend is not told.
    QCoro::Task<> logoutUser();

private:
    QCoro::Task<> build();
    void setState(State state);

    State m_state = State::loading();
    bool m_building = false;
    // A sign-in that lands while the first fetch is still out (it went without a token) must not
    // be undone by that fetch's failure.
    std::optional<User> m_userSetWhileBuilding;
};

[[nodiscard]] UserNotifier& userProvider();
