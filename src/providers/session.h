#pragma once

#include "models/api_response.h"
#include "models/user.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>
#include <variant>

// What the screens ask of the session before and around the user holder: whether a session is
// stored, the sign-in request, the mail asking for an account or a password, and the few
// preferences a screen keeps. The user holder is not made here: it would ask the backend for a user
// that is not signed in yet.
namespace session {

// Whether a token is stored from an earlier sign-in.
QCoro::Task<bool> hasStoredToken();
// The sign-in request; the screen checks the user and then hands it to UserNotifier::signIn.
QCoro::Task<ApiResponse<User>> login(QString username, QString password);
QCoro::Task<ApiResponse<std::monostate>> sendMailRequest(QString message);

// A preference of the session's store; none without a client.
[[nodiscard]] std::optional<QString> preference(const QString& key);
void setPreference(const QString& key, const QString& value);

// Whether the backend has shown that it honours Idempotency-Key (it echoes the key); none before its
// first answer to a write that carried one.
[[nodiscard]] std::optional<bool> backendHonoursKeys();
// The backend's clock less this computer's, from the Date of its last answer.
[[nodiscard]] std::optional<qint64> backendClockOffsetMs();

}  // namespace session
