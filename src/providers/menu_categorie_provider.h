#pragma once

#include "models/menu_categorie.h"
#include "providers/list_notifier.h"

// The restaurant's menu categories with their menus, read once per run.
class MenuCategorieNotifier : public ListNotifier<MenuCategorie> {
public:
    explicit MenuCategorieNotifier(Loader loader = defaultLoader());

    // Completes once this load has published its outcome.
    QCoro::Task<> getAllMenuCategories() { return load(); }

    [[nodiscard]] static Loader defaultLoader();
};

[[nodiscard]] MenuCategorieNotifier& menuCategorieProvider();
