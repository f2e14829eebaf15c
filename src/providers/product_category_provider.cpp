#include "providers/product_category_provider.h"

#include "providers/provider_container.h"
#include "services/product/product_category_service.h"

ProdutCategoryNotifier::ProdutCategoryNotifier(Loader loader) : ListNotifier(std::move(loader)) {}

ProdutCategoryNotifier::Loader ProdutCategoryNotifier::defaultLoader() {
    return &product_category_service::getCategories;
}

ProdutCategoryNotifier& productCategoryProvider() {
    return ProviderContainer::current().get<ProdutCategoryNotifier>();
}
