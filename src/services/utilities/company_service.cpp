/*
 * Fetches the restaurant's companies from "/api/companies", read from the answer's "companies"
 * key.
 */
#include "services/utilities/company_service.h"

#include "services/api_request.h"

namespace company_service {

QCoro::Task<ApiResponse<QList<Company>>> getCompanies() {
    return api::restaurantList<Company>(QStringLiteral("/api/companies"), "companies");
}

}  // namespace company_service
