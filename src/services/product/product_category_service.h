#pragma once

#include "models/api_response.h"
#include "models/product_categorie.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

namespace product_category_service {

QCoro::Task<ApiResponse<QList<ProductCategorie>>> getCategories();
// A refused category (404, 422) carries the backend's own text.
QCoro::Task<ApiResponse<ProductCategorie>> addProductCategory(QString name, QString description,
                                                              QString submissionId = {});

}  // namespace product_category_service
