/*
 * Fetches the restaurant's addresses from "/api/addresses", read from the answer's "addresses"
 * key.
 */
#include "services/utilities/address_service.h"

#include "services/api_request.h"

namespace address_service {

QCoro::Task<ApiResponse<QList<Addresse>>> getAddresses() {
    return api::restaurantList<Addresse>(QStringLiteral("/api/addresses"), "addresses");
}

}  // namespace address_service
