/*
 * Declares the awaitable fetch of the restaurant's route list.
 */
#pragma once

#include "models/api_response.h"
#include "models/bus_route.h"

#include <QList>

#include <QCoro/QCoroTask>

namespace route_service {

QCoro::Task<ApiResponse<QList<BusRoute>>> getRoutes();

}  // namespace route_service
