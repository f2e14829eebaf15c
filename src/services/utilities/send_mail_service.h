#pragma once

#include "models/api_response.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <variant>

namespace send_mail_service {

// A registration or password-renewal request, sent before signing in: no token travels.
QCoro::Task<ApiResponse<std::monostate>> sendMailRegistForgot(QString message);

}  // namespace send_mail_service
