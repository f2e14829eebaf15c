/*
 * Builds the answer reader shared by the account requests without payload.
 */
#include "services/account_outcome.h"

namespace api {

Reader<std::monostate> accountOutcome(QList<int> statusesWithMessage) {
    return [statusesWithMessage](int status, AnswerBody& body, ApiResponse<std::monostate>& response) {
        if (status == 200) {
            response.message = body.object().text("message");
        } else if (statusesWithMessage.contains(status)) {
            response.error = backendErrorText(body, "message");
        } else if (status == 422) {
            response.error = firstValidationMessage(body.object());
        } else {
            response.error = errors::kGeneric;
        }
    };
}

}  // namespace api
