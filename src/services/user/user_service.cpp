/*
 * Asks the backend for the signed-in user and sends a password change, both carrying the session
 * token. The user is read from the "user" object of a standard answer. The password change carries
 * no data back, and its answer is judged by accountOutcome with 401 and 403 as the statuses handed
 * to it.
 */
#include "services/user/user_service.h"

#include "services/account_outcome.h"
#include "services/api_request.h"

namespace user_service {

QCoro::Task<ApiResponse<User>> getUserDetails() {
    return api::perform<User>(
        api::Needs::Token,
        [](const api::Session& session) {
            return api::get(QStringLiteral("/api/user"), setHeadersToken(session.token));
        },
        [](int status, api::AnswerBody& body, ApiResponse<User>& response) {
            // standardOutcome handles the status and body, and the lambda only fills data from the
            // answer object's "user" key.
            api::standardOutcome(status, body, response,
                                 [](const json::ObjectReader& object, ApiResponse<User>& r) {
                                     r.data = api::objectAt<User>(object, "user");
                                 });
        });
}

QCoro::Task<ApiResponse<std::monostate>> changePassword(QString current, QString newPassword,
                                                        QString confirmation) {
    // Needs::Token only: this call sends no restaurant id, unlike the purchase and list calls.
    return api::perform<std::monostate>(
        api::Needs::Token,
        [current, newPassword, confirmation](const api::Session& session) {
            // The backend names the third key with a blank, not an underscore.
            return api::postForm(QStringLiteral("/api/user/change-password"), setHeadersToken(session.token),
                                 {{QStringLiteral("current_password"), current},
                                  {QStringLiteral("new_password"), newPassword},
                                  {QStringLiteral("new_password confirmation"), confirmation}});
        },
        api::accountOutcome({401, 403}));
}

}  // namespace user_service
