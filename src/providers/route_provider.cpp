/*
 * Holds the bus route list in the current container, loaded by route_service::getRoutes unless
 * another loader is given.
 */
#include "providers/route_provider.h"

#include "providers/provider_container.h"
#include "services/utilities/route_service.h"

RouteNotifier::RouteNotifier(Loader loader) : ListNotifier(std::move(loader)) {}

RouteNotifier::Loader RouteNotifier::defaultLoader() {
    return &route_service::getRoutes;
}

RouteNotifier& routeProvider() {
    return ProviderContainer::current().get<RouteNotifier>();
}
