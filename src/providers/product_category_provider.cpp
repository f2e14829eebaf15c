#include "providers/product_category_provider.h"

#include "models/error_texts.h"
#include "providers/provider_container.h"
#include "services/product/product_category_service.h"

#include <QPointer>

ProdutCategoryNotifier::ProdutCategoryNotifier(Loader loader) : ListNotifier(std::move(loader)) {}

ProdutCategoryNotifier::Loader ProdutCategoryNotifier::defaultLoader() {
    return &product_category_service::getCategories;
}

QCoro::Task<ApiResponse<ProductCategorie>> ProdutCategoryNotifier::saveCategory(QString name,
                                                                                QString description) {
    QPointer<ProdutCategoryNotifier> self(this);
    auto response =
        co_await product_category_service::addProductCategory(std::move(name), std::move(description));
    if (self && (!response.error || errors::isUnconfirmed(response.error))) getAllCategories();
    co_return response;
}

ProdutCategoryNotifier& productCategoryProvider() {
    return ProviderContainer::current().get<ProdutCategoryNotifier>();
}
