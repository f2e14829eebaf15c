#pragma once

#include "models/order.h"
#include "providers/list_notifier.h"
#include "providers/order_index.h"

#include <memory>

// The restaurant's orders, watched by every order screen; reloaded after each change made to them.
// Each received list comes with its OrderIndex, which the screens filter, count and search with.
class OrderNotifier : public ListNotifier<Order, std::shared_ptr<const OrderIndex>> {
public:
    explicit OrderNotifier(Loader loader = defaultLoader());

    // The index of the list of state(); null unless it holds data.
    [[nodiscard]] const OrderIndex* index() const { return extra().get(); }

    // Completes once this load has published its outcome.
    QCoro::Task<> getAllOrders() { return load(); }

    [[nodiscard]] static Loader defaultLoader();
};

[[nodiscard]] OrderNotifier& orderProvider();
