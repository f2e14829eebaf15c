#pragma once

#include "models/product.h"
#include "providers/list_notifier.h"

// The restaurant's stock products and services.
class ProductNotifier : public ListNotifier<Product> {
public:
    explicit ProductNotifier(Loader loader = defaultLoader());

    // Completes once this load has published its outcome.
    QCoro::Task<> getAllProducts() { return load(); }

    [[nodiscard]] static Loader defaultLoader();
};

[[nodiscard]] ProductNotifier& productProvider();
