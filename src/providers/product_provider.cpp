#include "providers/product_provider.h"

#include "services/product/product_service.h"
#include "providers/provider_container.h"

ProductNotifier::ProductNotifier(Loader loader) : ListNotifier(std::move(loader)) {}

ProductNotifier::Loader ProductNotifier::defaultLoader() { return &product_service::getProducts; }

ProductNotifier& productProvider() { return ProviderContainer::current().get<ProductNotifier>(); }
