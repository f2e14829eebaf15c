/*
 * Fetches the restaurant's bus routes from "/api/routes", read from the answer's "routes" key.
 */
#include "services/utilities/route_service.h"

#include "services/api_request.h"

namespace route_service {

QCoro::Task<ApiResponse<QList<BusRoute>>> getRoutes() {
    return api::restaurantList<BusRoute>(QStringLiteral("/api/routes"), "routes");
}

}  // namespace route_service
