/*
 * Loads the restaurant's menu categories from the list under "menu_categories" through
 * api::restaurantList.
 */
#include "services/menu/menu_service.h"

#include "services/api_request.h"

namespace menu_service {

QCoro::Task<ApiResponse<QList<MenuCategorie>>> getMenuCategories() {
    return api::restaurantList<MenuCategorie>(QStringLiteral("/api/menus/categories"), "menu_categories");
}

}  // namespace menu_service
