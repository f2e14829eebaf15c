#include "providers/route_provider.h"

#include "services/utilities/route_service.h"
#include "providers/provider_container.h"

RouteNotifier::RouteNotifier(Loader loader) : ListNotifier(std::move(loader)) {}

RouteNotifier::Loader RouteNotifier::defaultLoader() { return &route_service::getRoutes; }

RouteNotifier& routeProvider() { return ProviderContainer::current().get<RouteNotifier>(); }
