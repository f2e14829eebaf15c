/*
 * Signs in and out through api::perform. Sign-in needs no stored session values and sends the
 * credentials as a form; its reader takes the user and token from a 200, the backend's own text
 * under "error" for 401 and 403, and the first validation message for a 422. Sign-out sends the
 * stored token and leaves the status mapping to accountOutcome, given 401.
 */
#include "services/auth_service.h"

#include "services/account_outcome.h"
#include "services/api_request.h"

namespace auth_service {

QCoro::Task<ApiResponse<User>> login(QString username, QString password) {
    return api::perform<User>(
        api::Needs::Nothing,
        [username, password](const api::Session&) {
            HttpRequest request = api::postForm(
                QStringLiteral("/api/login"), setHeaders(),
                {{QStringLiteral("username"), username}, {QStringLiteral("password"), password}});
            // A second sign-in only gives another token.
            request.repeatable = true;
            return request;
        },
        [](int status, api::AnswerBody& body, ApiResponse<User>& response) {
            // Any status not listed, a 500 for one, gives the generic text, so a failure never
            // ends with an empty error.
            switch (status) {
                case 200: {
                    const json::ObjectReader& object = body.object();
                    response.data = api::objectAt<User>(object, "user");
                    // The token is only handed back in the response; nothing here stores it in the
                    // session.
                    response.token = object.text("token");
                    break;
                }
                case 401:
                case 403:
                    response.error = api::backendErrorText(body, "error");
                    break;
                case 422:
                    response.error = api::firstValidationMessage(body.object());
                    break;
                default:
                    response.error = errors::kGeneric;
            }
        });
}

QCoro::Task<ApiResponse<std::monostate>> logoutUser() {
    return api::perform<std::monostate>(
        api::Needs::Token,
        [](const api::Session& session) {
            HttpRequest request = api::post(QStringLiteral("/api/logout"), setHeadersToken(session.token));
            request.repeatable = true;
            return request;
        },
        api::accountOutcome({401}));
}

}  // namespace auth_service
