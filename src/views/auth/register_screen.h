#pragma once
#include <QWidget>

#include <QCoro/QCoroTask>

class BusyButton;
class FormField;

// Asks for an account: the fields travel as one text that the backend mails on; the account is
// opened after study.
class RegisterScreen : public QWidget {
    Q_OBJECT
public:
    explicit RegisterScreen(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onRegisterPressed();
    [[nodiscard]] bool validate();
    [[nodiscard]] QString requestText() const;
    void setBusy(bool busy);
    QCoro::Task<> _sendMailInfo();

    FormField* _restaurant = nullptr;
    FormField* _name = nullptr;
    FormField* _phone = nullptr;
    FormField* _username = nullptr;
    FormField* _password = nullptr;
    FormField* _confirmation = nullptr;
    BusyButton* _registerButton = nullptr;
    bool _busy = false;
    bool _focusGiven = false;
};
