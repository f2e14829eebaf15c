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
    // The order list as it stood at the press, shared with its holder rather than copied: an
    // identical order in it is an earlier one. keepIdsOnly() trades it for its ids before the list
    // is loaded again, so that two lists are never held for one save.
    QList<Order> listedAtPress;
    QSet<qint64> listedIds;
};

namespace sent_order {

// How far the backend's clock may be behind this computer's and the order still count as created
// after the press. Wide enough for an unsynchronised office PC, narrow enough that an identical
// order of the same bus or customer made minutes before is not taken for this one.
inline constexpr qint64 kClockSkewMs = 2 * 60 * 1000;

// Gathers the ids of the orders listed at the press and lets that list go.
void keepIdsOnly(SentOrder& sent);

// The first order of `orders` that is the one sent: same type, same vehicle (bus) or customer name
// and phone (personal), the same lines (menu, quantity and, on a bus, the seats, in any order) and
// the same total, created no earlier than the press less the skew, and not listed at the press. An
// order without a readable creation stamp never matches: a question to the user is better than an
// order dropped as if saved. Null when none is.
[[nodiscard]] const Order* find(const SentOrder& sent, const QList<Order>& orders);

}  // namespace sent_order
