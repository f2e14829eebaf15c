#include "views/routes.h"

#include "views/account/account_screen.h"
#include "views/auth/login_screen.h"
#include "views/command/commande_bus_detail_screen.h"
#include "views/command/commandes_screen.h"
#include "views/composants/placeholder_screen.h"
#include "views/master_app.h"
#include "views/stats/stats_screen.h"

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
    return new PlaceholderScreen(QStringLiteral("Ajouter un achat"), PlaceholderScreen::Kind::Pushed);
}

QWidget* companiesScreen() {
    return new PlaceholderScreen(QStringLiteral("Compagnies"), PlaceholderScreen::Kind::Pushed);
}

QWidget* productsScreen() {
    return new PlaceholderScreen(QStringLiteral("Produits"), PlaceholderScreen::Kind::Pushed);
}

QWidget* transactionsScreen() {
    return new PlaceholderScreen(QStringLiteral("Transactions"), PlaceholderScreen::Kind::Pushed);
}

QWidget* commandeBusDetailScreen(qint64 orderId) {
    return new CommandeBusDetailScreen(orderId);
}

} // namespace routes
