#include "views/auth/forgot_pass_screen.h"

#include "services/utilities/send_mail_service.h"
#include "views/account/screen_frame.h"
#include "views/auth/mail_request_text.h"
#include "views/composants/form_field.h"
#include "views/composants/primary_button.h"
#include "views/composants/snack_bar.h"
#include "views/constants.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

ForgotPassScreen::ForgotPassScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ForgotPassScreen"));
    QVBoxLayout* layout = screen_frame::screenLayout(this);
    screen_frame::addTopBar(this, layout, {.title = QStringLiteral("Mot de passe oublié"), .back = true});
    QVBoxLayout* column =
        screen_frame::addScrollingColumn(layout, QMargins(16, 16, 16, 16), screen_frame::kFormMaxWidth);

    const auto field = [](const char* name, const QString& hint) {
        auto* created = new FormField(hint);
        created->setObjectName(QLatin1String(name));
        return created;
    };
    _restaurant = field("restaurantField", QStringLiteral("Nom du restaurant"));
    _name = field("nameField", QStringLiteral("Votre nom"));
    _username = field("usernameField", QStringLiteral("Nom d'utilisateur"));

    _requestButton = new BusyButton(new PrimaryButton(QStringLiteral("Demander un renouvellement")));
    _requestButton->setObjectName(QStringLiteral("requestButton"));

    column->addWidget(_restaurant);
    screen_frame::addGap(column, 16);
    column->addWidget(_name);
    screen_frame::addGap(column, 16);
    column->addWidget(_username);
    screen_frame::addGap(column, 20);
    column->addWidget(_requestButton);
    column->addStretch(1);

    for (FormField* field : {_restaurant, _name, _username})
        connect(field, &FormField::submitted, this, &ForgotPassScreen::onRequestPressed);
    setTabOrder(_restaurant->lineEdit(), _name->lineEdit());
    setTabOrder(_name->lineEdit(), _username->lineEdit());
    setTabOrder(_username->lineEdit(), _requestButton->button());
    connect(_requestButton, &BusyButton::clicked, this, &ForgotPassScreen::onRequestPressed);
    setFocusProxy(_restaurant);
}

void ForgotPassScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!std::exchange(_focusGiven, true)) _restaurant->setFocus(Qt::OtherFocusReason);
}

bool ForgotPassScreen::validate() {
    bool valid = true;
    for (FormField* field : {_restaurant, _name, _username}) {
        const bool ok = !field->text().isEmpty();
        field->setError(ok ? QString() : QStringLiteral("Champ requis"));
        valid = valid && ok;
    }
    return valid;
}

QString ForgotPassScreen::requestText() const {
    return mail_request_text::build({
        mail_request_text::kHeader,
        QStringLiteral("Restaurant: ") + _restaurant->text(),
        QStringLiteral("Nom: ") + _name->text(),
        QStringLiteral("Nom utilisateur: ") + _username->text(),
    });
}

void ForgotPassScreen::onRequestPressed() {
    if (_busy || !validate()) return;
    _sendMailInfo();
}

void ForgotPassScreen::setBusy(bool busy) {
    _busy = busy;
    _requestButton->setBusy(busy);
}

QCoro::Task<> ForgotPassScreen::_sendMailInfo() {
    QPointer<ForgotPassScreen> self(this);
    setBusy(true);
    const auto response = co_await send_mail_service::sendMailRegistForgot(requestText());
    if (!self) co_return;
    setBusy(false);
    if (response.error) {
        showSnackBar(this, simpleSnackBarMethod(*response.error, constants::kRed, constants::kBlack));
        co_return;
    }
    showSnackBar(this, simpleSnackBarMethod(QStringLiteral("Demande prise en compte. Votre renouvellement du mot "
                                                           "de passe sera activé après étude."),
                                            constants::kGreen, constants::kBlack));
    for (FormField* field : {_restaurant, _name, _username}) field->clear();
}
