#pragma once

#include "models/order.h"
#include "models/order_item.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

// An order as a form sent it, to find it again in the order list when the backend's answer was
// lost: was it recorded after all, or not at all?
struct SentOrder {
    QString type;  // order_type::kBus or kPersonal
    qint64 vehiculeId = 0;
    QString customerName;
    QString customerPhone;
    QList<OrderItem> lines;
    // When the user pressed: the backend stamps the order later, on its own clock.
    QDateTime pressedAt;
    // The orders the list held at the press: an identical order among them is an earlier one.
    QSet<qint64> knownIds;
};

namespace sent_order {

// How far the backend's clock may be behind this computer's and the order still count as created
// after the press. Wide enough for an unsynchronised office PC, narrow enough that an identical
// order of the same bus or customer made minutes before is not taken for this one.
inline constexpr qint64 kClockSkewMs = 2 * 60 * 1000;

// Same type, same vehicle (bus) or customer name and phone (personal), the same lines (menu,
// quantity and, on a bus, the seats, in any order) and the same total, created no earlier than the
// press less the skew, and not among the known orders. An order without a readable creation stamp
// never matches: a question to the user is better than an order dropped as if saved.
[[nodiscard]] bool matches(const SentOrder& sent, const Order& order);

// The first order of the list that matches, or null.
[[nodiscard]] const Order* find(const SentOrder& sent, const QList<Order>& orders);

}  // namespace sent_order
