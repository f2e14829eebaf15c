#pragma once

#include "core/money.h"
#include "models/addresse.h"
#include "models/bus_route.h"
#include "models/order_item.h"

#include <QList>
#include <QString>
#include <QStringList>

// The arithmetic and text rules of the two order forms, kept apart from the widgets.
namespace order_lines {

// The seats typed as "06, 07": split at commas, trimmed, empty pieces dropped; repeats are kept.
[[nodiscard]] QStringList splitSeats(const QString& text);

// One entry per route name (no name is a name of its own), in order of first appearance; a later
// route of the same name takes the place of the earlier one.
[[nodiscard]] QList<BusRoute> destinationItems(const QList<BusRoute>& routes);

// Price times quantity of one line; a price or quantity that does not read counts 0.
[[nodiscard]] Money lineAmount(const OrderItem& line);
[[nodiscard]] Money total(const QList<OrderItem>& lines);
// "5000.0", "2500.5", "12.25": the shortest text of the amount with at least one decimal.
[[nodiscard]] QString moneyText(Money amount);
// The same amount as the double the order requests take.
[[nodiscard]] double moneyValue(Money amount);

// The known addresses whose text contains `typed`, ignoring case, in list order; none for "".
[[nodiscard]] QList<Addresse> addressSuggestions(const QList<Addresse>& addresses, const QString& typed);

}  // namespace order_lines
