/*
 * Gathers messages per field in a JSON object; check throws a 422 reply whose message is the first
 * entry's first text.
 */
#include "validation.h"

void Validation::fail(const std::string& field, const QString& message) {
    m_errors[field].push_back(message.toStdString());
}

bool Validation::failed(const std::string& field) const {
    return m_errors.contains(field);
}

void Validation::check() const {
    if (ok()) return;
    const Json& first = m_errors.begin().value().front();
    throw ReplyException{jsonReply(422, Json{{"message", first}, {"errors", m_errors}})};
}
