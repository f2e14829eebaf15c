/*
 * Declares the awaitable fetch of the restaurant's company list.
 */
#pragma once

#include "models/api_response.h"
#include "models/company.h"

#include <QList>

#include <QCoro/QCoroTask>

namespace company_service {

QCoro::Task<ApiResponse<QList<Company>>> getCompanies();

}  // namespace company_service
