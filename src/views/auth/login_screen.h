#pragma once
#include "models/user.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class BusyButton;
class FormField;

// Sign-in with a username and a password; on success the session is stored and the main screen
// takes the place of the whole stack.
class LoginScreen : public QWidget {
    Q_OBJECT
public:
    explicit LoginScreen(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onLoginPressed();
    [[nodiscard]] bool validate();
    void setBusy(bool busy);
    QCoro::Task<> _loginUser();
    QCoro::Task<> _saveAndRedirectToHome(User user);

    FormField* _username = nullptr;
    FormField* _password = nullptr;
    BusyButton* _loginButton = nullptr;
    bool _busy = false;
    bool _focusGiven = false;
    // The token of the last sign-in answer, handed to the session store and then dropped.
    QString _token;
};
