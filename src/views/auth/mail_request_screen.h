#pragma once
#include <QList>
#include <QString>
#include <QWidget>

#include <QCoro/QCoroTask>

class BusyButton;
class FormField;
class QVBoxLayout;

// The form the requests made before signing in share: fields in a column, one button that
// validates them and sends their text for the backend to mail on, and the bars that follow.
class MailRequestScreen : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString objectName;
        QString title;
        bool back = false;
        QString buttonText;
        QString buttonName;
        // Shown in green when the backend has taken the request; the fields are then emptied.
        QString successText;
    };

protected:
    MailRequestScreen(const Options& options, QWidget* parent);

    // Adds a field under the previous one; Enter in it presses the button.
    FormField* addField(const char* name, const QString& hint, bool hidden = false);
    // Adds the button under the fields, then `below` (if any) under the button.
    void finishForm(QWidget* below = nullptr);

    [[nodiscard]] virtual bool validate() = 0;
    [[nodiscard]] virtual QString requestText() const = 0;

    void showEvent(QShowEvent* event) override;

private:
    void onButtonPressed();
    void setBusy(bool busy);
    QCoro::Task<> _sendMailInfo();

    QString _successText;
    QVBoxLayout* _column = nullptr;
    QList<FormField*> _fields;
    BusyButton* _button = nullptr;
    bool _busy = false;
    bool _focusGiven = false;
};
