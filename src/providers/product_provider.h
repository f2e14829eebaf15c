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

    using ListNotifier::reloadWhole;

    // Records a product or service; `submissionId` is the same for every send of one product. The
    // list reloads after it; after a write whose answer never came, it is read whole before the answer
    // is handed back, for the form to look in.
    QCoro::Task<ApiResponse<Product>> saveProduct(qint64 categoryId, QString name, QString description,
                                                  QString type, double price, double stock,
                                                  QString submissionId = {});
};

[[nodiscard]] ProductNotifier& productProvider();
