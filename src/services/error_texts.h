#pragma once

#include <QString>

namespace errors {

// Any failure while sending, receiving or reading an answer.
inline const QString kConnection = QStringLiteral("Erreur de connexion/communication avec server");
inline const QString kUnauthorized = QStringLiteral("Autorisation requi\u00e8re");
// Any status the request does not expect.
inline const QString kGeneric =
    QStringLiteral("Une erreur s'est produite, assurez-vous des informations saisies et réessayez!");

}  // namespace errors
