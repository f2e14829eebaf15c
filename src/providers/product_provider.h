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

    // Records a product or service; the list reloads after it, and after a write whose answer never
    // came, since it may have been recorded.
    QCoro::Task<ApiResponse<Product>> saveProduct(qint64 categoryId, QString name, QString description,
                                                  QString type, double price, double stock);
};

[[nodiscard]] ProductNotifier& productProvider();
