#pragma once

#include <QSqlDatabase>

class QRandomGenerator;

// Adds count orders of the first restaurant spread over the last 30 days, in every status, bus and
// personal; delivered ones record their sale. Needs the demo catalogue (menus, vehicles, routes).
// Throws sql::Error when the catalogue is missing.
void generateOrders(const QSqlDatabase& db, int count, QRandomGenerator& random);
