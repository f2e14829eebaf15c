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
    // A reload that keeps the shown list until its answer replaces it: after a change made here.
    QCoro::Task<> reconcile() { return load(true); }

    // Puts `order` in place of the shown order with its id, in the list and its index, without a
    // reload; false when the shown list does not hold that id.
    bool patchOrder(const Order& order);

    [[nodiscard]] static Loader defaultLoader();
};

[[nodiscard]] OrderNotifier& orderProvider();
