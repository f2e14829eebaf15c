#include "providers/order_provider.h"

#include "providers/provider_container.h"
#include "services/order_service.h"

OrderNotifier::OrderNotifier(Loader loader) : ListNotifier(std::move(loader), &OrderIndex::build) {}

OrderNotifier::Loader OrderNotifier::defaultLoader() {
    return &order_service::getOrders;
}

OrderNotifier& orderProvider() {
    return ProviderContainer::current().get<OrderNotifier>();
}
