/*
 * Declares the product requests: the list of the current restaurant's products and the creation of
 * one, whose write may carry a submission id.
 */
#pragma once

#include "models/api_response.h"
#include "models/product.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

namespace product_service {

QCoro::Task<ApiResponse<QList<Product>>> getProducts();
// `type` is "product" or "service".
QCoro::Task<ApiResponse<Product>> creatProduct(qint64 categoryId, QString name, QString description,
                                               QString type, double price, double stock,
                                               QString submissionId = {});

}  // namespace product_service
