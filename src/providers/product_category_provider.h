#pragma once

#include "models/product_categorie.h"
#include "providers/list_notifier.h"

// The product categories.
class ProdutCategoryNotifier : public ListNotifier<ProductCategorie> {
public:
    explicit ProdutCategoryNotifier(Loader loader = defaultLoader());

    // Completes once this load has published its outcome.
    QCoro::Task<> getAllCategories() { return load(); }

    [[nodiscard]] static Loader defaultLoader();

    using ListNotifier::reloadWhole;

    // Records a category; `submissionId` is the same for every send of one category. The list
    // reloads after it; after a write whose answer never came, it is read whole before the answer is
    // handed back, for the form to look in.
    QCoro::Task<ApiResponse<ProductCategorie>> saveCategory(QString name, QString description,
                                                            QString submissionId = {});
};

[[nodiscard]] ProdutCategoryNotifier& productCategoryProvider();
