/*
 * Declares the two awaitable user calls, both answering with an ApiResponse. The password change's
 * std::monostate means it brings back no data.
 */
#pragma once

#include "models/api_response.h"
#include "models/user.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <variant>

namespace user_service {

QCoro::Task<ApiResponse<User>> getUserDetails();
QCoro::Task<ApiResponse<std::monostate>> changePassword(QString current, QString newPassword,
                                                        QString confirmation);

}  // namespace user_service
