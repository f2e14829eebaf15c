#pragma once

#include <QSqlDatabase>
#include <QString>

// Fills an empty database with one demo restaurant: users "admin" and "agent" (both with
// demoPassword), menus, routes, addresses, partner companies, products, purchases and 30 days of
// orders. Returns false, changing nothing, when the database already holds a restaurant.
bool seedDemo(const QSqlDatabase& db, const QString& demoPassword);
