#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;

// Factories of the screens that the shell and the account tab open, so that they need not include
// each other. Each returns a new screen owned by the caller (usually handed to the Navigator).
namespace routes {

[[nodiscard]] QWidget* loginScreen();
[[nodiscard]] QWidget* masterAppScreen();

// Tab screens.
[[nodiscard]] QWidget* commandesScreen();
[[nodiscard]] QWidget* statsScreen();
[[nodiscard]] QWidget* menusScreen();
[[nodiscard]] QWidget* accountScreen();

// Screens opened on top of the main screen.
[[nodiscard]] QWidget* busCmdScreen();
[[nodiscard]] QWidget* persoCmdScreen();
[[nodiscard]] QWidget* addPurchaseScreen();
[[nodiscard]] QWidget* companiesScreen();
// The companies to pick a vehicle from: the screen is popped with the Vehicule picked.
[[nodiscard]] QWidget* vehiculePickerScreen(const QString& title);
[[nodiscard]] QWidget* productsScreen();
[[nodiscard]] QWidget* transactionsScreen();
// The details of the order with that id (0 for an order without id).
[[nodiscard]] QWidget* commandeBusDetailScreen(qint64 orderId);

}  // namespace routes
