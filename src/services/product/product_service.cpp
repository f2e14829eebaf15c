/*
 * Reads the restaurant's products and creates one. Creation sends every field as form text, the
 * two numbers through numbers::formatDouble, with the token header and the submission id when
 * given, then reads the new product under "product" with the backend's message, mapping 401 and
 * other statuses the standard way.
 */
#include "services/product/product_service.h"

#include "core/number_text.h"
#include "services/api_request.h"

namespace product_service {

QCoro::Task<ApiResponse<QList<Product>>> getProducts() {
    return api::restaurantList<Product>(QStringLiteral("/api/products"), "products");
}

QCoro::Task<ApiResponse<Product>> creatProduct(qint64 categoryId, QString name, QString description,
                                               QString type, double price, double stock,
                                               QString submissionId) {
    return api::perform<Product>(
        api::Needs::TokenAndRestaurant,
        [categoryId, name, description, type, price, stock, submissionId](const api::Session& session) {
            HttpRequest request =
                api::postForm(QStringLiteral("/api/products"), setHeadersToken(session.token),
                              {{QStringLiteral("restaurant_id"), QString::number(session.restaurantId)},
                               {QStringLiteral("product_category_id"), QString::number(categoryId)},
                               {QStringLiteral("name"), name},
                               {QStringLiteral("description"), description},
                               {QStringLiteral("type"), type},
                               {QStringLiteral("unit"), QString()},
                               {QStringLiteral("price"), numbers::formatDouble(price)},
                               {QStringLiteral("stock"), numbers::formatDouble(stock)}});
            api::addSubmissionId(request, submissionId);
            return request;
        },
        api::recordWithMessage<Product>("product"));
}

}  // namespace product_service
