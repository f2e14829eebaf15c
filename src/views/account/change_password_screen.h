#pragma once
#include <QWidget>

#include "views/account/sign_out.h"

#include <QCoro/QCoroTask>

class BusyButton;
class FormField;

// Changes the password on the backend, then signs out so that the next sign-in uses the new one.
class ChangePasswordScreen : public QWidget {
    Q_OBJECT
public:
    explicit ChangePasswordScreen(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onSavePressed();
    [[nodiscard]] bool validate();
    void setBusy(bool busy);
    QCoro::Task<> _confirmLogout();
    QCoro::Task<> _changeUserPassword();
    // Static: it runs on after the screen has closed.
    static QCoro::Task<> _logoutUser(sign_out::Window window);

    FormField* _current = nullptr;
    FormField* _newPassword = nullptr;
    FormField* _confirmation = nullptr;
    BusyButton* _saveButton = nullptr;
    bool _busy = false;
    // From the confirmation dialog to the end of the change, so Enter cannot open a second dialog.
    bool _confirming = false;
    bool _focusGiven = false;
};
