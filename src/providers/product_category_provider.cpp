/*
 * Binds the product-category list holder to the category service and records new categories
 * through it. After a successful save the list reloads without the caller waiting. After an answer
 * that never came, the whole list is reloaded. That reload is awaited before returning, unless the
 * session says the backend honours submission ids.
 */
#include "providers/product_category_provider.h"

#include "models/error_texts.h"
#include "providers/provider_container.h"
#include "providers/session.h"
#include "services/product/product_category_service.h"

#include <QPointer>

ProdutCategoryNotifier::ProdutCategoryNotifier(Loader loader) : ListNotifier(std::move(loader)) {}

ProdutCategoryNotifier::Loader ProdutCategoryNotifier::defaultLoader() {
    return &product_category_service::getCategories;
}

QCoro::Task<ApiResponse<ProductCategorie>> ProdutCategoryNotifier::saveCategory(QString name,
                                                                                QString description,
                                                                                QString submissionId) {
    QPointer<ProdutCategoryNotifier> self(this);
    auto response = co_await product_category_service::addProductCategory(
        std::move(name), std::move(description), std::move(submissionId));
    // This reload is started but not awaited, so the answer returns at once.
    if (self && !response.error) getAllCategories();
    // Where the backend honours ids the form resends at once; otherwise it looks in this list.
    if (self && errors::isUnconfirmed(response.error)) {
        // An unknown answer counts as false, so the whole list is read before the form gets the
        // answer.
        if (session::backendHonoursKeys().value_or(false))
            reloadWhole();
        else
            co_await reloadWhole();
    }
    co_return response;
}

ProdutCategoryNotifier& productCategoryProvider() {
    return ProviderContainer::current().get<ProdutCategoryNotifier>();
}
