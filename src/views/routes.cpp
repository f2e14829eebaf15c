/*
 * Factory functions for the app's screens, one per destination. Each returns a new widget with no
 * parent, so whoever shows it must give it a parent or delete it. CompaniesScreen serves two
 * routes: browsing companies under a fixed title, and picking a vehicle under the caller's title.
 * The bus order detail route takes the id of the order to show.
 */
#include "views/routes.h"

#include "views/account/account_screen.h"
#include "views/auth/login_screen.h"
#include "views/companies/companies_screen.h"
#include "views/master_app.h"
#include "views/menus/menus_screen.h"
#include "views/order_taking/bus_cmd_screen.h"
#include "views/order_taking/perso_cmd_screen.h"
#include "views/orders/commande_bus_detail_screen.h"
#include "views/orders/commandes_screen.h"
#include "views/stats/stats_screen.h"
#include "views/stock/add_purchase_screen.h"
#include "views/stock/products_screen.h"
#include "views/stock/transactions_screen.h"

namespace routes {

QWidget* loginScreen() {
    return new LoginScreen;
}

QWidget* masterAppScreen() {
    return new MasterAppScreen;
}

QWidget* commandesScreen() {
    return new CommandesScreen;
}

QWidget* statsScreen() {
    return new StatsScreen;
}

QWidget* menusScreen() {
    return new MenusScreen;
}

QWidget* accountScreen() {
    return new AccountScreen;
}

QWidget* busCmdScreen() {
    return new BusCmdScreen;
}

QWidget* persoCmdScreen() {
    return new PersoCmdScreen;
}

QWidget* addPurchaseScreen() {
    return new AddPurchaseScreen;
}

QWidget* companiesScreen() {
    // Browse mode with a fixed title; vehiculePickerScreen below builds the same screen in Select
    // mode.
    return new CompaniesScreen(QStringLiteral("Compagnies"), CompaniesScreen::Mode::Browse);
}

QWidget* vehiculePickerScreen(const QString& title) {
    return new CompaniesScreen(title, CompaniesScreen::Mode::Select);
}

QWidget* productsScreen() {
    return new ProductsScreen;
}

QWidget* transactionsScreen() {
    return new TransactionsScreen;
}

// The screen receives only the order id, not the order itself.
QWidget* commandeBusDetailScreen(qint64 orderId) {
    return new CommandeBusDetailScreen(orderId);
}

}  // namespace routes
