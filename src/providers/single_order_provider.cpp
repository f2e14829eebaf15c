/*
 * Gives each order id a holder that mirrors that order in OrderNotifier's list. Every change of
 * the list rebuilds and re-announces it.
 */
#include "providers/single_order_provider.h"

#include "providers/order_provider.h"
#include "providers/provider_container.h"

SingleOrderNotifier::SingleOrderNotifier(Order order)
    : m_state(RemoteState<Order>::fromData(std::move(order))) {}

void SingleOrderNotifier::rebuild(Order order) {
    m_state = RemoteState<Order>::fromData(std::move(order));
    emit changed();
}

// Asking the container here stores the order list before this family, so the container, which
// empties from the back, drops the family first.
SingleOrderFamily::SingleOrderFamily(ProviderContainer& container)
    : m_orders(container.get<OrderNotifier>()) {
    connect(&m_orders, &Notifier::changed, this, &SingleOrderFamily::rebuildAll);
}

SingleOrderFamily::~SingleOrderFamily() = default;

SingleOrderNotifier& SingleOrderFamily::member(qint64 id) {
    auto& slot = m_members[id];
    // Made on first request from the list as it is now; later changes reach it through rebuildAll.
    if (!slot) slot = std::make_unique<SingleOrderNotifier>(orderFor(id));
    return *slot;
}

Order SingleOrderFamily::orderFor(qint64 id) const {
    const auto& state = m_orders.state();
    const OrderIndex* index = m_orders.index();
    // Without data or an index the result is the empty order, the same as for an id the index
    // lacks.
    if (!state.hasData() || !index) return Order::empty();
    const auto row = index->rowOf(id);
    return row ? state.data()[*row] : Order::empty();
}

void SingleOrderFamily::rebuildAll() {
    for (auto& [id, member] : m_members) member->rebuild(orderFor(id));
}

SingleOrderNotifier& singleOrderProvider(qint64 id) {
    return ProviderContainer::current().get<SingleOrderFamily>().member(id);
}
