/*
 * Base of the forms sent before sign-in. A subclass constructor calls `addField` once per field
 * and then `finishForm`. The button and Enter in any field lead to `onButtonPressed`, which asks
 * the subclass to validate and then sends its `requestText` through `session::sendMailRequest`. A
 * success shows `successText` and empties every field; a failure shows the backend's error.
 */
#include "views/auth/mail_request_screen.h"

#include "providers/session.h"
#include "views/components/form_field.h"
#include "views/components/primary_button.h"
#include "views/components/screen_frame.h"
#include "views/components/snack_bar.h"
#include "views/constants.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

MailRequestScreen::MailRequestScreen(const Options& options, QWidget* parent)
    : QWidget(parent), _successText(options.successText) {
    setObjectName(options.objectName);
    QVBoxLayout* layout = screen_frame::screenLayout(this);
    screen_frame::addTopBar(this, layout, {.title = options.title, .back = options.back});
    _column = screen_frame::addScrollingColumn(layout, QMargins(16, 16, 16, 16), screen_frame::kFormMaxWidth);
    _button = new BusyButton(new PrimaryButton(options.buttonText));
    _button->setObjectName(options.buttonName);
    // Connected here, but only placed in the column by `finishForm`, so the button stays out of
    // the form until that call.
    connect(_button, &BusyButton::clicked, this, &MailRequestScreen::onButtonPressed);
}

FormField* MailRequestScreen::addField(const char* name, const QString& hint, bool hidden) {
    auto* field = new FormField(hint, hidden);
    field->setObjectName(QLatin1String(name));
    // The first field becomes the focus proxy; each later one is chained after its predecessor in
    // the tab order, 16 pixels below it.
    if (!_fields.isEmpty()) {
        screen_frame::addGap(_column, 16);
        setTabOrder(_fields.last()->lineEdit(), field->lineEdit());
    } else {
        setFocusProxy(field);
    }
    _column->addWidget(field);
    connect(field, &FormField::submitted, this, &MailRequestScreen::onButtonPressed);
    _fields.append(field);
    return field;
}

void MailRequestScreen::finishForm(QWidget* below) {
    // With no fields the button keeps its default tab position.
    if (!_fields.isEmpty()) setTabOrder(_fields.last()->lineEdit(), _button->button());
    screen_frame::addGap(_column, 20);
    _column->addWidget(_button);
    if (below) {
        screen_frame::addGap(_column, 16);
        _column->addWidget(below);
    }
    _column->addStretch(1);
}

void MailRequestScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // `std::exchange` returns the old value, so only the first show moves focus to the first
    // field.
    if (!std::exchange(_focusGiven, true) && !_fields.isEmpty())
        _fields.first()->setFocus(Qt::OtherFocusReason);
}

void MailRequestScreen::onButtonPressed() {
    if (_busy || !validate()) return;
    _sendMailInfo();
}

void MailRequestScreen::setBusy(bool busy) {
    _busy = busy;
    _button->setBusy(busy);
}

QCoro::Task<> MailRequestScreen::_sendMailInfo() {
    QPointer<MailRequestScreen> self(this);
    setBusy(true);
    const auto response = co_await session::sendMailRequest(requestText());
    // A closed screen is left alone; the request itself has been answered either way.
    if (!self) co_return;
    setBusy(false);
    if (response.error) {
        showError(this, *response.error);
        co_return;
    }
    showSuccess(this, _successText);
    // Fields are emptied only on success, so a failed request keeps what was typed.
    for (FormField* field : _fields) field->clear();
}
