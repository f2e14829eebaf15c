/*
 * Posts one free-text "message" form field with the plain headers from setHeaders, needing no
 * session. The answer goes through accountOutcome with 401 as the only status handed to it.
 */
#include "services/utilities/send_mail_service.h"

#include "services/account_outcome.h"
#include "services/api_request.h"

namespace send_mail_service {

QCoro::Task<ApiResponse<std::monostate>> sendMailRegistForgot(QString message) {
    return api::perform<std::monostate>(
        api::Needs::Nothing,
        [message](const api::Session&) {
            return api::postForm(QStringLiteral("/api/sent-register-info"), setHeaders(),
                                 {{QStringLiteral("message"), message}});
        },
        api::accountOutcome({401}));
}

}  // namespace send_mail_service
