#pragma once

#include <QString>

#include <optional>

namespace errors {

// Any failure while sending, receiving or reading an answer.
inline const QString kConnection = QStringLiteral("Erreur de connexion/communication avec server");
// No answer in time: a read can simply be tried again.
inline const QString kTimeout =
    QStringLiteral("Le serveur ne répond pas. Vérifiez la connexion puis réessayez.");
// No answer in time to a write, which may have been carried out all the same: the screen reloads
// what it changed and never sends it again by itself.
inline const QString kUnconfirmed = QStringLiteral(
    "Le serveur ne répond pas : l'enregistrement n'a pas pu être confirmé. Vérifiez la liste avant de "
    "recommencer.");
[[nodiscard]] inline bool isUnconfirmed(const std::optional<QString>& error) {
    return error == kUnconfirmed;
}
inline const QString kUnauthorized = QStringLiteral("Autorisation requi\u00e8re");
// Any status the request does not expect.
inline const QString kGeneric =
    QStringLiteral("Une erreur s'est produite, assurez-vous des informations saisies et réessayez!");

}  // namespace errors
