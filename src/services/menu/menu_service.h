/*
 * Declares the one request that reads the current restaurant's menu categories.
 */
#pragma once

#include "models/api_response.h"
#include "models/menu_categorie.h"

#include <QList>

#include <QCoro/QCoroTask>

namespace menu_service {

QCoro::Task<ApiResponse<QList<MenuCategorie>>> getMenuCategories();

}  // namespace menu_service
