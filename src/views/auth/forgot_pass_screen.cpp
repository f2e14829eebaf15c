/*
 * Password-renewal request built on the shared mail-request form. It adds three required fields in
 * order, and on a valid press sends the mail header followed by one labelled line per field.
 */
#include "views/auth/forgot_pass_screen.h"

#include "views/auth/mail_request_text.h"
#include "views/components/form_field.h"

ForgotPassScreen::ForgotPassScreen(QWidget* parent)
    : MailRequestScreen({.objectName = QStringLiteral("ForgotPassScreen"),
                         .title = QStringLiteral("Mot de passe oublié"),
                         .back = true,
                         .buttonText = QStringLiteral("Demander un renouvellement"),
                         .buttonName = QStringLiteral("requestButton"),
                         .successText = QStringLiteral("Demande prise en compte. Votre renouvellement du mot "
                                                       "de passe sera activé après étude.")},
                        parent) {
    _restaurant = addField("restaurantField", QStringLiteral("Nom du restaurant"));
    _name = addField("nameField", QStringLiteral("Votre nom"));
    _username = addField("usernameField", QStringLiteral("Nom d'utilisateur"));
    // Called after the last field so that the tab order runs from the last field to the button.
    finishForm();
}

bool ForgotPassScreen::validate() {
    bool valid = true;
    for (FormField* field : {_restaurant, _name, _username}) {
        const bool ok = !field->text().isEmpty();
        field->setError(ok ? QString() : QStringLiteral("Champ requis"));
        // `ok` is computed and its error set before the `&&`, so every empty field shows "Champ
        // requis" at once, not only the first one.
        valid = valid && ok;
    }
    return valid;
}

QString ForgotPassScreen::requestText() const {
    // Line order is the header, then restaurant, name and username, each as "Label: value".
    return mail_request_text::build({
        mail_request_text::kHeader,
        QStringLiteral("Restaurant: ") + _restaurant->text(),
        QStringLiteral("Nom: ") + _name->text(),
        QStringLiteral("Nom utilisateur: ") + _username->text(),
    });
}
