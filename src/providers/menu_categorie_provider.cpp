/*
 * Ties the menu-category list holder to the menu service's category fetch, and returns the holder
 * kept by the current provider container.
 */
#include "providers/menu_categorie_provider.h"

#include "providers/provider_container.h"
#include "services/menu/menu_service.h"

MenuCategorieNotifier::MenuCategorieNotifier(Loader loader) : ListNotifier(std::move(loader)) {}

MenuCategorieNotifier::Loader MenuCategorieNotifier::defaultLoader() {
    return &menu_service::getMenuCategories;
}

MenuCategorieNotifier& menuCategorieProvider() {
    return ProviderContainer::current().get<MenuCategorieNotifier>();
}
