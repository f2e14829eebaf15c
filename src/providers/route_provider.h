#pragma once

#include "models/bus_route.h"
#include "providers/list_notifier.h"

// The bus routes a group order can go to.
class RouteNotifier : public ListNotifier<BusRoute> {
public:
    explicit RouteNotifier(Loader loader = defaultLoader());

    // Completes once this load has published its outcome.
    QCoro::Task<> getAllRoutes() { return load(); }

    [[nodiscard]] static Loader defaultLoader();
};

[[nodiscard]] RouteNotifier& routeProvider();
