#pragma once
#include <QWidget>

#include <QCoro/QCoroTask>

class BusyButton;
class FormField;

// Asks for a new password: the fields travel as one text that the backend mails on.
class ForgotPassScreen : public QWidget {
    Q_OBJECT
public:
    explicit ForgotPassScreen(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onRequestPressed();
    [[nodiscard]] bool validate();
    [[nodiscard]] QString requestText() const;
    void setBusy(bool busy);
    QCoro::Task<> _sendMailInfo();

    FormField* _restaurant = nullptr;
    FormField* _name = nullptr;
    FormField* _username = nullptr;
    BusyButton* _requestButton = nullptr;
    bool _busy = false;
    bool _focusGiven = false;
};
