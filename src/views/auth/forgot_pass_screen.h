#pragma once
#include "views/auth/mail_request_screen.h"

// Asks for a new password: the fields travel as one text that the backend mails on.
class ForgotPassScreen : public MailRequestScreen {
    Q_OBJECT
public:
    explicit ForgotPassScreen(QWidget* parent = nullptr);

protected:
    [[nodiscard]] bool validate() override;
    [[nodiscard]] QString requestText() const override;

private:
    FormField* _restaurant = nullptr;
    FormField* _name = nullptr;
    FormField* _username = nullptr;
};
