/*
 * Reads the restaurant's product categories and adds one. The addition sends a form with the
 * restaurant id, name and description, and reads the answer in two layers: 404 and 422 take the
 * backend's own text, and every other status falls through to the record-with-message mapping
 * under "category".
 */
#include "services/product/product_category_service.h"

#include "services/api_request.h"

namespace product_category_service {

QCoro::Task<ApiResponse<QList<ProductCategorie>>> getCategories() {
    return api::restaurantList<ProductCategorie>(QStringLiteral("/api/products/categories"), "categories");
}

QCoro::Task<ApiResponse<ProductCategorie>> addProductCategory(QString name, QString description,
                                                              QString submissionId) {
    return api::perform<ProductCategorie>(
        api::Needs::TokenAndRestaurant,
        [name, description, submissionId](const api::Session& session) {
            HttpRequest request =
                api::postForm(QStringLiteral("/api/products/categories"), setHeadersToken(session.token),
                              {{QStringLiteral("restaurant_id"), QString::number(session.restaurantId)},
                               {QStringLiteral("name"), name},
                               {QStringLiteral("description"), description}});
            api::addSubmissionId(request, submissionId);
            return request;
        },
        [](int status, api::AnswerBody& body, ApiResponse<ProductCategorie>& response) {
            if (status == 404) {
                response.error = api::backendErrorText(body, "error");
            } else if (status == 422) {
                // For 422 the text is read from "errors", not from "error" as for 404.
                response.error = api::backendErrorText(body, "errors");
            } else {
                api::recordWithMessage<ProductCategorie>("category")(status, body, response);
            }
        });
}

}  // namespace product_category_service
