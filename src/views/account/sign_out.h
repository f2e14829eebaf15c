#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>

class Navigator;
class QWidget;
struct SnackBar;

// The sign-out of the account screens. Its second half belongs to the session, not to the screen
// that started it: once the backend has answered, the session is cleared and the login screen shown
// even if that screen was closed meanwhile (tab change, Esc, back arrow).
namespace sign_out {

// The window a flow started in, which outlives the screen that started it.
class Window {
public:
    explicit Window(const QWidget* screen);

    // On the window's snack bar host; nothing when the window is gone.
    void showBar(const SnackBar& bar) const;
    // Clears the session, waits for the store, and replaces every screen by the login screen.
    QCoro::Task<> endSession() const;

private:
    QPointer<QWidget> m_window;
    QPointer<Navigator> m_navigator;
    friend QCoro::Task<> signOut(Window window, bool endOnUnauthenticated);
};

// Asks the backend to end the session. On success: a black-on-green bar with its message, the
// session cleared (not awaited) and the login screen. On failure: a red bar; the session stays,
// except on "Unauthenticated." when `endOnUnauthenticated` (the backend has forgotten the token).
QCoro::Task<> signOut(Window window, bool endOnUnauthenticated);

}  // namespace sign_out
