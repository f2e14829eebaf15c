/*
 * Turns values and outcomes into JSON answers: text and textOrNull map Qt strings to JSON,
 * jsonReply serialises a body into a Reply with the JSON content type, and the fixed error answers
 * all go through messageReply as {"message": …} with their status.
 */
#include "reply.h"

#include <QDebug>

Json text(const QString& value) {
    return value.toStdString();
}

Json textOrNull(const QString& value) {
    // A null QString gives JSON null, while an empty but non-null one gives "".
    return value.isNull() ? Json(nullptr) : Json(value.toStdString());
}

Reply jsonReply(int status, const Json& body) {
    return Reply{status, "application/json", QByteArray::fromStdString(body.dump())};
}

Reply messageReply(int status, const QString& message) {
    return jsonReply(status, Json{{"message", text(message)}});
}

Reply unauthenticated() {
    return messageReply(401, QStringLiteral("Unauthenticated."));
}

Reply forbidden() {
    return messageReply(403, QStringLiteral("Cette action n'est pas autorisée."));
}

Reply notFound(const QString& message) {
    return messageReply(404, message);
}

Reply internalError(const std::exception& failure) {
    qWarning().noquote() << "request failed:" << failure.what();
    return messageReply(500, QStringLiteral("Erreur interne du serveur."));
}
