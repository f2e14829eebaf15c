/*
 * Declares the awaitable fetch of the restaurant's address list.
 */
#pragma once

#include "models/addresse.h"
#include "models/api_response.h"

#include <QList>

#include <QCoro/QCoroTask>

namespace address_service {

QCoro::Task<ApiResponse<QList<Addresse>>> getAddresses();

}  // namespace address_service
