#include "providers/product_provider.h"

#include "providers/provider_container.h"
#include "services/product/product_service.h"

ProductNotifier::ProductNotifier(Loader loader) : ListNotifier(std::move(loader)) {}

ProductNotifier::Loader ProductNotifier::defaultLoader() {
    return &product_service::getProducts;
}

ProductNotifier& productProvider() {
    return ProviderContainer::current().get<ProductNotifier>();
}
