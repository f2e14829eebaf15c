#pragma once
#include <QWidget>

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
    QCoro::Task<> _logoutUser();

    FormField* _current = nullptr;
    FormField* _newPassword = nullptr;
    FormField* _confirmation = nullptr;
    BusyButton* _saveButton = nullptr;
    bool _busy = false;
    // From the confirmation dialog to the end of the change, so Enter cannot open a second dialog.
    bool _confirming = false;
    bool _focusGiven = false;
};
