/*
 * Registers four token-checked GET routes. Each handler takes the restaurant id from the path,
 * lets the request context check it, and wraps one catalog view in a 200 JSON reply under a single
 * key.
 */
#include "catalog_views.h"
#include "router.h"

namespace {

// The restaurant of a list path must be the signed-in user's.
qint64 pathRestaurant(const RequestContext& context) {
    // Uses the first path id; each route below has exactly one {id} segment.
    const qint64 restaurantId = context.ids.front();
    context.requireRestaurant(restaurantId);
    return restaurantId;
}

Reply menuCategories(RequestContext& context) {
    // Loads the whole catalog with its five queries, even though only the category tree is sent.
    const MenuCatalog catalog = MenuCatalog::load(context.db, pathRestaurant(context));
    return jsonReply(200, Json{{"menu_categories", catalog.categories()}});
}

Reply routes(RequestContext& context) {
    return jsonReply(200, Json{{"routes", catalog_views::routes(context.db, pathRestaurant(context))}});
}

Reply addresses(RequestContext& context) {
    return jsonReply(200, Json{{"addresses", catalog_views::addresses(context.db, pathRestaurant(context))}});
}

Reply companies(RequestContext& context) {
    const qint64 restaurantId = pathRestaurant(context);
    return jsonReply(
        200, Json{{"companies", catalog_views::companies(context.db, restaurantId, context.origin())}});
}

}  // namespace

void addCatalogRoutes(Router& router) {
    using Method = QHttpServerRequest::Method;
    router.add(Method::Get, "/api/menus/categories/{id}", Access::Token, menuCategories);
    router.add(Method::Get, "/api/routes/{id}", Access::Token, routes);
    router.add(Method::Get, "/api/addresses/{id}", Access::Token, addresses);
    router.add(Method::Get, "/api/companies/{id}", Access::Token, companies);
}
