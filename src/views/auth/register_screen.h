#pragma once
#include "views/auth/mail_request_screen.h"

// Asks for an account: the fields travel as one text that the backend mails on; the account is
// opened after study.
class RegisterScreen : public MailRequestScreen {
    Q_OBJECT
public:
    explicit RegisterScreen(QWidget* parent = nullptr);

protected:
    [[nodiscard]] bool validate() override;
    [[nodiscard]] QString requestText() const override;

private:
    FormField* _restaurant = nullptr;
    FormField* _name = nullptr;
    FormField* _phone = nullptr;
    FormField* _username = nullptr;
    FormField* _password = nullptr;
    FormField* _confirmation = nullptr;
};
