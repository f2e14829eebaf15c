#include "views/auth/register_screen.h"

#include "services/utilities/send_mail_service.h"
#include "views/account/screen_frame.h"
#include "views/auth/login_screen.h"
#include "views/auth/mail_request_text.h"
#include "views/composants/form_field.h"
#include "views/composants/primary_button.h"
#include "views/composants/snack_bar.h"
#include "views/constants.h"
#include "views/navigator.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {
const QString kRequired = QStringLiteral("Champ requis");
}  // namespace

RegisterScreen::RegisterScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("RegisterScreen"));
    QVBoxLayout* layout = screen_frame::screenLayout(this);
    screen_frame::addTopBar(this, layout, {.title = QStringLiteral("Créer un compte")});
    QVBoxLayout* column = screen_frame::addScrollingColumn(layout, QMargins(16, 16, 16, 16), screen_frame::kFormMaxWidth);

    const auto field = [](const char* name, const QString& hint, bool hidden = false) {
        auto* created = new FormField(hint, hidden);
        created->setObjectName(QLatin1String(name));
        return created;
    };
    _restaurant = field("restaurantField", QStringLiteral("Nom du restaurant"));
    _name = field("nameField", QStringLiteral("Votre nom"));
    _phone = field("phoneField", QStringLiteral("Téléphone"));
    _username = field("usernameField", QStringLiteral("Nom d'utilisateur"));
    _password = field("passwordField", QStringLiteral("Mot de passe"), true);
    _confirmation = field("confirmationField", QStringLiteral("Confirmez le mot de passe"), true);

    _registerButton = new BusyButton(new PrimaryButton(QStringLiteral("S\u2019enregistrer")));
    _registerButton->setObjectName(QStringLiteral("registerButton"));

    QWidget* loginHint = constants::kLoginRegisterHint(
        QStringLiteral("Vous avez déjà un compte? "), QStringLiteral("Se connecter"), [this] {
            if (auto* navigator = Navigator::of(this)) navigator->replaceAll(new LoginScreen);
        });
    loginHint->setObjectName(QStringLiteral("loginHint"));

    const QList<FormField*> fields{_restaurant, _name, _phone, _username, _password, _confirmation};
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0) screen_frame::addGap(column, 16);
        column->addWidget(fields[i]);
        connect(fields[i], &FormField::submitted, this, &RegisterScreen::onRegisterPressed);
        if (i > 0) setTabOrder(fields[i - 1]->lineEdit(), fields[i]->lineEdit());
    }
    setTabOrder(_confirmation->lineEdit(), _registerButton->button());
    screen_frame::addGap(column, 20);
    column->addWidget(_registerButton);
    screen_frame::addGap(column, 16);
    column->addWidget(loginHint);
    column->addStretch(1);

    connect(_registerButton, &BusyButton::clicked, this, &RegisterScreen::onRegisterPressed);
    setFocusProxy(_restaurant);
}

void RegisterScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!std::exchange(_focusGiven, true)) _restaurant->setFocus(Qt::OtherFocusReason);
}

bool RegisterScreen::validate() {
    bool valid = true;
    const auto check = [&valid](FormField* field, bool ok, const QString& message) {
        field->setError(ok ? QString() : message);
        valid = valid && ok;
    };
    check(_restaurant, !_restaurant->text().isEmpty(), kRequired);
    check(_name, !_name->text().isEmpty(), kRequired);
    check(_phone, !_phone->text().isEmpty(), kRequired);
    check(_username, !_username->text().isEmpty(), kRequired);
    check(_password, _password->text().size() >= 6, QStringLiteral("Min 6 caractères"));
    check(_confirmation, _confirmation->text() == _password->text(), QStringLiteral("Mots de passe différents"));
    return valid;
}

// The backend needs the chosen password to open the account, so it travels in the text; the
// confirmation stays here.
QString RegisterScreen::requestText() const {
    return mail_request_text::build({
        mail_request_text::kHeader,
        QStringLiteral("Restaurant: ") + _restaurant->text(),
        QStringLiteral("Nom: ") + _name->text(),
        QStringLiteral("Téléphone: ") + _phone->text(),
        QStringLiteral("Nom utilisateur: ") + _username->text(),
        QStringLiteral("Mot de passe: ") + _password->text(),
    });
}

void RegisterScreen::onRegisterPressed() {
    if (_busy || !validate()) return;
    _sendMailInfo();
}

void RegisterScreen::setBusy(bool busy) {
    _busy = busy;
    _registerButton->setBusy(busy);
}

QCoro::Task<> RegisterScreen::_sendMailInfo() {
    QPointer<RegisterScreen> self(this);
    setBusy(true);
    const auto response = co_await send_mail_service::sendMailRegistForgot(requestText());
    if (!self) co_return;
    setBusy(false);
    if (response.error) {
        showSnackBar(this, simpleSnackBarMethod(*response.error, constants::kRed, constants::kBlack));
        co_return;
    }
    showSnackBar(this, simpleSnackBarMethod(
                           QStringLiteral("Enregistrement pris en compte. Votre compte sera activé après étude."),
                           constants::kGreen, constants::kBlack));
    for (FormField* field : {_restaurant, _name, _phone, _username, _password, _confirmation}) field->clear();
}
