/*
 * Holds the product list and records new products. After a write it reloads the list.
 * productProvider reaches the holder in the current container and makes it on first use.
 */
#include "providers/product_provider.h"

#include "models/error_texts.h"
#include "providers/provider_container.h"
#include "providers/session.h"
#include "services/product/product_service.h"

#include <QPointer>

ProductNotifier::ProductNotifier(Loader loader) : ListNotifier(std::move(loader)) {}

ProductNotifier::Loader ProductNotifier::defaultLoader() {
    return &product_service::getProducts;
}

QCoro::Task<ApiResponse<Product>> ProductNotifier::saveProduct(qint64 categoryId, QString name,
                                                               QString description, QString type,
                                                               double price, double stock,
                                                               QString submissionId) {
    // The notifier may be destroyed while the request is out; self then turns null and nothing
    // below touches it.
    QPointer<ProductNotifier> self(this);
    auto response =
        co_await product_service::creatProduct(categoryId, std::move(name), std::move(description),
                                               std::move(type), price, stock, std::move(submissionId));
    // The reload is started but not awaited, so the answer returns before the list refreshes.
    if (self && !response.error) getAllProducts();
    // Where the backend honours ids the form resends at once; otherwise it looks in this list.
    if (self && errors::isUnconfirmed(response.error)) {
        // A backend not yet known counts as not honouring keys, so the caller waits for the full
        // list.
        if (session::backendHonoursKeys().value_or(false))
            reloadWhole();
        else
            co_await reloadWhole();
    }
    co_return response;
}

ProductNotifier& productProvider() {
    return ProviderContainer::current().get<ProductNotifier>();
}
