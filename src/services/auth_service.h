#pragma once

#include "models/api_response.h"
#include "models/user.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <variant>

namespace auth_service {

// Sign-in: the user and the bearer token on success; the backend's own text for refused
// credentials.
QCoro::Task<ApiResponse<User>> login(QString username, QString password);
// Ends the session on the backend; a token it no longer knows gives its "Unauthenticated." text.
QCoro::Task<ApiResponse<std::monostate>> logoutUser();

}  // namespace auth_service
