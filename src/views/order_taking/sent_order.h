#pragma once

#include "models/order.h"
#include "models/order_item.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// An order as a form sent it, to find it again in the order list when the backend's answer was
// lost and the backend does not tell a resend from a new order: was it recorded after all, or not?
struct SentOrder {
    QString type;  // order_type::kBus or kPersonal
    qint64 vehiculeId = 0;
    QString customerName;
    QString customerPhone;
    QList<OrderItem> lines;
    // The first press for this content, on this computer's clock.
    QDateTime pressedAt;
    // The order list as it stood at the press, shared with its holder rather than copied: an
    // identical order in it is an earlier one. keepIdsOnly() trades it for its ids before the list
    // is loaded again, so that two lists are never held for one save.
    QList<Order> listedAtPress;
    QSet<qint64> listedIds;
    std::optional<qint64> routeId;
    QString collector;
    QString place;
    QString notes;
    // Whether there was a list at the press: without one, an identical order could be an earlier one.
    bool listKnown = false;
};

namespace sent_order {

// How far the backend's clock may be behind this computer's and the order still count as created
// after the press, when the backend gave no Date to measure it by.
inline constexpr qint64 kClockSkewMs = 2 * 60 * 1000;
// With the backend's clock known: its Date has whole seconds, and the request takes its time.
inline constexpr qint64 kMeasuredSkewMs = 15 * 1000;

// Gathers the ids of the orders listed at the press and lets that list go.
void keepIdsOnly(SentOrder& sent);

// Orders of this run that the backend confirmed: never taken for another press's order.
void noteConfirmed(qint64 orderId);
[[nodiscard]] const QSet<qint64>& confirmedThisRun();

// What the list tells of a sent order.
struct Look {
    enum class Outcome {
        Absent,    // no order of the list can be it
        Recorded,  // exactly one can, and the list at the press rules out an earlier one
        Candidate  // one or more can, but it could be an earlier identical order: the user decides
    };
    Outcome outcome = Outcome::Absent;
    // The latest candidate; null when absent.
    const Order* order = nullptr;
};

// The orders of `orders` that can be the one sent: same type; same vehicle, route, collector and
// notes (bus) or customer name, phone, place and notes (personal); the same lines (menu, quantity,
// comment and, on a bus, the seats, in any order) and total; created no earlier than the press on
// the backend's clock (`clockOffsetMs`: the backend's less this computer's, when known); neither
// listed at the press nor confirmed to another press of this run. An order without a readable
// creation stamp never matches: a question to the user is better than an order dropped as if saved.
[[nodiscard]] Look look(const SentOrder& sent, const QList<Order>& orders,
                        std::optional<qint64> clockOffsetMs,
                        const QSet<qint64>& confirmed = confirmedThisRun());

}  // namespace sent_order
