/*
 * Sign-out flow of the account screens. `Window` records the screen's top-level window and
 * navigator as guarded pointers when it is built, and every later step checks those instead of the
 * screen. `signOut` awaits the backend. On success it shows a bar and replaces the stack with the
 * login screen. On failure it shows an error bar, and it ends the session locally only when asked
 * to and the error is exactly "Unauthenticated.".
 */
#include "views/account/sign_out.h"

#include "providers/user_provider.h"
#include "views/components/snack_bar.h"
#include "views/constants.h"
#include "views/navigator.h"
#include "views/routes.h"

#include <QWidget>

namespace sign_out {

// Both are taken while the screen is still alive; each QPointer turns null once its widget is
// destroyed.
Window::Window(const QWidget* screen) : m_window(screen->window()), m_navigator(Navigator::of(screen)) {}

void Window::showBar(const SnackBar& bar) const {
    if (m_window) showSnackBar(m_window, bar);
}

QCoro::Task<> Window::endSession() const {
    // Copied: the caller may be gone when the store has been cleared.
    const QPointer<Navigator> navigator = m_navigator;
    co_await userProvider().logoutUser();
    // Checked after the await, since the window may have closed while the store was cleared.
    if (navigator) navigator->replaceAll(routes::loginScreen());
}

QCoro::Task<> signOut(Window window, bool endOnUnauthenticated) {
    const auto response = co_await userProvider().signOut();
    if (!response.error) {
        window.showBar(
            simpleSnackBarMethod(response.message.value_or(QStringLiteral("Vous êtes déconnecté.")),
                                 constants::kBlack, constants::kGreen));
        // Reads the navigator directly through the friend declaration.
        if (window.m_navigator) window.m_navigator->replaceAll(routes::loginScreen());
        co_return;
    }
    window.showBar(errorBar(*response.error));
    // Exact string match, so a different case or a missing final period keeps the session.
    if (endOnUnauthenticated && *response.error == QLatin1String("Unauthenticated."))
        co_await window.endSession();
}

}  // namespace sign_out
