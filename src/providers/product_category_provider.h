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

    // Records a category; the list reloads after it, and after a write whose answer never came.
    QCoro::Task<ApiResponse<ProductCategorie>> saveCategory(QString name, QString description);
};

[[nodiscard]] ProdutCategoryNotifier& productCategoryProvider();
