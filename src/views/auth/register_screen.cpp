/*
 * Builds the account-request form on MailRequestScreen. The constructor gives the base the
 * screen's names and texts, adds six fields in display order, and ends the form with a link to the
 * login screen. validate marks each field that fails its rule with an error and reports whether
 * all passed. requestText joins the entered values, behind a shared header, into one text.
 */
#include "views/auth/register_screen.h"

#include "views/auth/login_screen.h"
#include "views/auth/mail_request_text.h"
#include "views/components/form_field.h"
#include "views/constants.h"
#include "views/navigator.h"

namespace {
// Shared error for the four fields whose only rule is to be non-empty.
const QString kRequired = QStringLiteral("Champ requis");
}  // namespace

RegisterScreen::RegisterScreen(QWidget* parent)
    : MailRequestScreen({.objectName = QStringLiteral("RegisterScreen"),
                         .title = QStringLiteral("Créer un compte"),
                         .buttonText = QStringLiteral("S\u2019enregistrer"),
                         .buttonName = QStringLiteral("registerButton"),
                         .successText = QStringLiteral(
                             "Enregistrement pris en compte. Votre compte sera activé après étude.")},
                        parent) {
    _restaurant = addField("restaurantField", QStringLiteral("Nom du restaurant"));
    _name = addField("nameField", QStringLiteral("Votre nom"));
    _phone = addField("phoneField", QStringLiteral("Téléphone"));
    _username = addField("usernameField", QStringLiteral("Nom d'utilisateur"));
    _password = addField("passwordField", QStringLiteral("Mot de passe"), true);
    _confirmation = addField("confirmationField", QStringLiteral("Confirmez le mot de passe"), true);

    QWidget* loginHint = constants::kLoginRegisterHint(QStringLiteral("Vous avez déjà un compte? "),
                                                       QStringLiteral("Se connecter"), [this] {
                                                           // Navigator::of can yield null, and then the link
                                                           // does nothing; otherwise replaceAll is given a
                                                           // fresh LoginScreen.
                                                           if (auto* navigator = Navigator::of(this))
                                                               navigator->replaceAll(new LoginScreen);
                                                       });
    loginHint->setObjectName(QStringLiteral("loginHint"));
    finishForm(loginHint);
}

bool RegisterScreen::validate() {
    bool valid = true;
    // Every check runs even after a failure, so all failing fields show their errors at once. A
    // passing field gets an empty string, which clears an earlier error. valid can only go from
    // true to false.
    const auto check = [&valid](FormField* field, bool ok, const QString& message) {
        field->setError(ok ? QString() : message);
        valid = valid && ok;
    };
    check(_restaurant, !_restaurant->text().isEmpty(), kRequired);
    check(_name, !_name->text().isEmpty(), kRequired);
    check(_phone, !_phone->text().isEmpty(), kRequired);
    check(_username, !_username->text().isEmpty(), kRequired);
    // QString::size counts UTF-16 units, so "abcde" (5) gets the length message and "abcdef" (6)
    // passes.
    check(_password, _password->text().size() >= 6, QStringLiteral("Min 6 caractères"));
    // An exact comparison, with case and spaces included. An empty confirmation matches only an
    // empty password, which the length check already rejects.
    check(_confirmation, _confirmation->text() == _password->text(),
          QStringLiteral("Mots de passe différents"));
    return valid;
}

// The backend needs the chosen password to open the account, so it travels in the text; the
// confirmation stays here.
QString RegisterScreen::requestText() const {
    // Each line pairs a French label with the raw field text, untrimmed, after the shared kHeader
    // line.
    return mail_request_text::build({
        mail_request_text::kHeader,
        QStringLiteral("Restaurant: ") + _restaurant->text(),
        QStringLiteral("Nom: ") + _name->text(),
        QStringLiteral("Téléphone: ") + _phone->text(),
        QStringLiteral("Nom utilisateur: ") + _username->text(),
        QStringLiteral("Mot de passe: ") + _password->text(),
    });
}
