/*
 * Holds three FormFields and a busy-aware save button. Enter in any field and a press on the
 * button both reach onSavePressed. That method validates the fields, then asks for confirmation in
 * a dialog. On "oui" the trimmed texts go to userProvider().changePassword. On success the fields
 * are cleared, a success bar appears, and sign-out starts through a Window taken from this screen.
 * _confirming covers the dialog and the change, and _busy covers the request, so repeated presses
 * start nothing new.
 */
#include "views/account/change_password_screen.h"

#include "providers/user_provider.h"
#include "views/account/sign_out.h"
#include "views/components/choice_dialog.h"
#include "views/components/form_field.h"
#include "views/components/icons.h"
#include "views/components/primary_button.h"
#include "views/components/screen_frame.h"
#include "views/components/snack_bar.h"
#include "views/constants.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// Shared by the current and new password fields, the two with a length rule.
const QString kTooShort = QStringLiteral("Au moins 6 caractères exigé");

// Built outside the coroutines: GCC 12 cannot take a braced list of records inside one.
QList<DialogButton> confirmationButtons() {
    return {{QStringLiteral("Non"), constants::kDarkGrey, QStringLiteral("non")},
            {QStringLiteral("Oui"), constants::kOrange, QStringLiteral("oui")}};
}
}  // namespace

ChangePasswordScreen::ChangePasswordScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ChangePasswordScreen"));
    QVBoxLayout* layout = screen_frame::screenLayout(this);
    screen_frame::addTopBar(this, layout, {.title = QStringLiteral("Changer le mot de passe"), .back = true});
    QVBoxLayout* column =
        screen_frame::addScrollingColumn(layout, QMargins(20, 16, 20, 16), screen_frame::kFormMaxWidth);

    // Every field is made the same way, with an object name, the hint and the grey fill.
    const auto field = [](const char* name, const QString& hint) {
        auto* created = new FormField(hint, true);
        created->setObjectName(QLatin1String(name));
        created->setFillColor(constants::kFieldGrey);
        return created;
    };
    _current = field("currentField", QStringLiteral("Mot de passe actuel"));
    _newPassword = field("newPasswordField", QStringLiteral("Nouveau mot de passe"));
    _confirmation = field("confirmationField", QStringLiteral("Confirmer le nouveau mot de passe"));

    _saveButton = new BusyButton(new PrimaryButton(materialIcon(QStringLiteral("save"), constants::kWhite),
                                                   QStringLiteral("Enregistrer"), 18, 600));
    _saveButton->setObjectName(QStringLiteral("saveButton"));

    column->addWidget(_current);
    screen_frame::addGap(column, 15);
    column->addWidget(_newPassword);
    screen_frame::addGap(column, 15);
    column->addWidget(_confirmation);
    screen_frame::addGap(column, 40);
    column->addWidget(_saveButton);
    column->addStretch(1);

    for (FormField* each : {_current, _newPassword, _confirmation})
        connect(each, &FormField::submitted, this, &ChangePasswordScreen::onSavePressed);
    // The order runs current, new, confirmation, then save. It is set on the inner line edits,
    // which are the widgets that actually take focus.
    setTabOrder(_current->lineEdit(), _newPassword->lineEdit());
    setTabOrder(_newPassword->lineEdit(), _confirmation->lineEdit());
    setTabOrder(_confirmation->lineEdit(), _saveButton->button());
    connect(_saveButton, &BusyButton::clicked, this, &ChangePasswordScreen::onSavePressed);
    // Focus given to the screen itself is passed on to the current-password field.
    setFocusProxy(_current);
}

void ChangePasswordScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // std::exchange returns the old value, so only the first show places focus; later show events
    // leave focus where the user put it.
    if (!std::exchange(_focusGiven, true)) _current->setFocus(Qt::OtherFocusReason);
}

bool ChangePasswordScreen::validate() {
    // size counts UTF-16 code units: "abc12" has 5 and fails with kTooShort, "abc123" passes. The
    // confirmation has no length rule of its own; it only has to equal the new one.
    const bool currentOk = _current->text().size() >= 6;
    const bool newOk = _newPassword->text().size() >= 6;
    // Compared as typed: a blank more on one side fails, though both would be trimmed when sent.
    const bool confirmationOk = _confirmation->text() == _newPassword->text();
    // Every field's error is set or cleared on each call, so a corrected field loses its old
    // message.
    _current->setError(currentOk ? QString() : kTooShort);
    _newPassword->setError(newOk ? QString() : kTooShort);
    _confirmation->setError(confirmationOk ? QString() : QStringLiteral("Mot de passe ne correspond pas"));
    return currentOk && newOk && confirmationOk;
}

void ChangePasswordScreen::onSavePressed() {
    // The flags are tested before validate, so a press during the request or the dialog neither
    // re-validates nor shows errors.
    if (_busy || _confirming || !validate()) return;
    _confirmLogout();
}

void ChangePasswordScreen::setBusy(bool busy) {
    _busy = busy;
    _saveButton->setBusy(busy);
}

QCoro::Task<> ChangePasswordScreen::_confirmLogout() {
    // Set before the dialog is awaited, so Enter pressed meanwhile returns early in onSavePressed.
    _confirming = true;
    QPointer<ChangePasswordScreen> self(this);
    const std::optional<QString> answer = co_await showChoiceDialog(
        this, QStringLiteral("Déconnexion"),
        QStringLiteral("Cette opération va vous deconnecter de votre compte et vous serez demandé de vous "
                       "connecter avec votre nouveau mot de passe. \nVoulez-vous vraiment continer ??"),
        confirmationButtons());
    // If the screen was destroyed while the dialog was open, nothing more is done, and the flag is
    // not touched.
    if (!self) co_return;
    if (answer == QStringLiteral("oui")) co_await _changeUserPassword();
    if (self) _confirming = false;
}

QCoro::Task<> ChangePasswordScreen::_changeUserPassword() {
    QPointer<ChangePasswordScreen> self(this);
    setBusy(true);
    // The texts are trimmed here only, after validation compared them untrimmed.
    const auto response = co_await userProvider().changePassword(
        _current->text().trimmed(), _newPassword->text().trimmed(), _confirmation->text().trimmed());
    if (!self) co_return;
    // On failure the typed values stay for another try, the button becomes usable again and the
    // error is shown.
    if (response.error) {
        setBusy(false);
        showError(this, *response.error);
        co_return;
    }
    for (FormField* each : {_current, _newPassword, _confirmation}) each->clear();
    setBusy(false);
    // The success bar goes through the same Window that sign-out receives. _logoutUser is started
    // without co_await, so this coroutine ends here while sign-out goes on.
    const sign_out::Window window(this);
    // The backend's own message is shown when it sends one; otherwise the fixed text stands in.
    window.showBar(successBar(response.message.value_or(QStringLiteral("Mot de passe modifié."))));
    _logoutUser(window);
}

QCoro::Task<> ChangePasswordScreen::_logoutUser(sign_out::Window window) {
    co_await sign_out::signOut(std::move(window), false);
}
