#include "providers/order_provider.h"

#include "providers/provider_container.h"
#include "services/order_service.h"

OrderNotifier::OrderNotifier(Loader loader) : ListNotifier(std::move(loader), &OrderIndex::build) {}

bool OrderNotifier::patchOrder(const Order& order) {
    if (!state().hasData() || !index() || !order.id) return false;
    const auto row = index()->rowOf(*order.id);
    if (!row) return false;
    replaceItem(*row, order, index()->patched(*row, order));
    return true;
}

OrderNotifier::Loader OrderNotifier::defaultLoader() {
    return &order_service::getOrders;
}

OrderNotifier& orderProvider() {
    return ProviderContainer::current().get<OrderNotifier>();
}
