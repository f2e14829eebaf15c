#include "views/routes.h"

#include "views/account/account_screen.h"
#include "views/auth/login_screen.h"
#include "views/command/commandes_screen.h"
#include "views/composants/placeholder_screen.h"
#include "views/master_app.h"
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
    return new PlaceholderScreen(QStringLiteral("Statistiques"), PlaceholderScreen::Kind::Tab);
}

QWidget* menusScreen() {
    return new PlaceholderScreen(QStringLiteral("Menus"), PlaceholderScreen::Kind::Tab);
}

QWidget* accountScreen() {
    return new AccountScreen;
}

QWidget* busCmdScreen() {
    return new PlaceholderScreen(QStringLiteral("Commande Bus"), PlaceholderScreen::Kind::Pushed);
}

QWidget* persoCmdScreen() {
    return new PlaceholderScreen(QStringLiteral("Commande individuelle"), PlaceholderScreen::Kind::Pushed);
}

QWidget* addPurchaseScreen() {
    return new AddPurchaseScreen;
}

QWidget* companiesScreen() {
    return new PlaceholderScreen(QStringLiteral("Compagnies"), PlaceholderScreen::Kind::Pushed);
}

QWidget* productsScreen() {
    return new ProductsScreen;
}

QWidget* transactionsScreen() {
    return new TransactionsScreen;
}

QWidget* commandeBusDetailScreen(qint64) {
    return new PlaceholderScreen(QStringLiteral("Détails Commande"), PlaceholderScreen::Kind::Pushed);
}

} // namespace routes
