#pragma once

#include "models/order.h"
#include "providers/list_notifier.h"

// The restaurant's orders, watched by every order screen; reloaded after each change made to them.
class OrderNotifier : public ListNotifier<Order> {
public:
    explicit OrderNotifier(Loader loader = defaultLoader());

    // Completes once this load has published its outcome.
    QCoro::Task<> getAllOrders() { return load(); }

    [[nodiscard]] static Loader defaultLoader();
};

[[nodiscard]] OrderNotifier& orderProvider();
