/*
 * Decides whether a save whose answer was lost shows up in a fetched order list. Each order is
 * compared on type, place, notes, total, creation time and lines reduced to sorted keys. Orders
 * whose ids were listed when the save was pressed, and orders already confirmed during this run,
 * are skipped. `look` returns the newest match; it reports it as recorded only when there is
 * exactly one and the listing at press time was known, and as a candidate otherwise.
 */
#include "views/order_taking/sent_order.h"

#include "core/laravel_date.h"
#include "core/number_text.h"
#include "models/order_status.h"
#include "views/order_taking/order_lines.h"

#include <algorithm>
#include <tuple>

namespace {

// A line reduced to what identifies it; seats sorted, as the backend may keep them in its own order.
using LineKey = std::tuple<qint64, double, QString, QStringList>;

// Seats come from the typed text when it has any, else from the seat records; sorting makes "07,
// 06" equal to "06, 07".
QStringList seatsOf(const OrderItem& line) {
    QStringList seats = order_lines::splitSeats(line.seatNumbers.value_or(QString()));
    if (seats.isEmpty()) {
        for (const OrderItemSeat& seat : line.orderItemSeats)
            if (seat.seatNumber && !seat.seatNumber->trimmed().isEmpty())
                seats.append(seat.seatNumber->trimmed());
    }
    seats.sort();
    return seats;
}

std::optional<QList<LineKey>> keysOf(const QList<OrderItem>& lines, bool withSeats) {
    QList<LineKey> keys;
    for (const OrderItem& line : lines) {
        const std::optional<double> quantity = numbers::parseNumber(line.quantity);
        // Any line without a menu id or a readable quantity makes the whole list unkeyable, and
        // then the order cannot match.
        if (!line.menu || !line.menu->id || !quantity) return std::nullopt;
        keys.append({*line.menu->id, *quantity, line.comment.value_or(QString()).trimmed(),
                     withSeats ? seatsOf(line) : QStringList()});
    }
    // Sorted, so the same lines in another order give equal key lists.
    std::sort(keys.begin(), keys.end());
    return keys;
}

bool sameText(const std::optional<QString>& received, const QString& sent) {
    // A missing value compares as "", and surrounding spaces are ignored on both sides.
    return received.value_or(QString()).trimmed() == sent.trimmed();
}

bool samePlace(const SentOrder& sent, const Order& order) {
    if (sent.type == order_type::kBus) {
        const Trip* trip = order.trip ? &*order.trip : nullptr;
        if (!trip || !trip->vehicule || trip->vehicule->id != sent.vehiculeId) return false;
        // The route is compared only when the sent order had one.
        if (sent.routeId && (!trip->route || trip->route->id != sent.routeId)) return false;
        return sameText(trip->collectorName, sent.collector);
    }
    return order.customer && sameText(order.customer->name, sent.customerName) &&
           sameText(order.customer->phone, sent.customerPhone) && sameText(order.deliveryAddress, sent.place);
}

std::optional<qint64> createdMs(const Order& order) {
    const auto created = order.createdAt ? parseLaravelDate(*order.createdAt) : std::nullopt;
    // An order with no readable creation date never matches, since its age against the press
    // cannot be checked.
    if (!created || !created->dateTime.isValid()) return std::nullopt;
    return created->dateTime.toMSecsSinceEpoch();
}

bool matches(const SentOrder& sent, const Order& order, qint64 earliestMs) {
    if (order.type != sent.type || !samePlace(sent, order) || !sameText(order.note, sent.notes)) return false;
    // An unreadable total gives no value, which differs from any sum, so the order is rejected.
    if (Money::fromText(order.totalAmount) != order_lines::total(sent.lines)) return false;
    const std::optional<qint64> created = createdMs(order);
    if (!created || *created < earliestMs) return false;
    const bool bus = sent.type == order_type::kBus;
    const auto sentKeys = keysOf(sent.lines, bus);
    const auto receivedKeys = keysOf(order.orderItems.value_or(QList<OrderItem>()), bus);
    return sentKeys && receivedKeys && *sentKeys == *receivedKeys;
}

QSet<qint64>& confirmedIds() {
    // One set for the whole process run, shared by every form, so an order confirmed for one save
    // is never taken for another.
    static QSet<qint64> ids;
    return ids;
}

}  // namespace

namespace sent_order {

namespace {

void addIds(QSet<qint64>& ids, const QList<Order>& orders) {
    ids.reserve(ids.size() + orders.size());
    for (const Order& order : orders)
        if (order.id) ids.insert(*order.id);
}

}  // namespace

void keepIdsOnly(SentOrder& sent) {
    // Only the ids are needed to exclude those orders later, so the full listing is dropped.
    addIds(sent.listedIds, sent.listedAtPress);
    sent.listedAtPress.clear();
}

void noteConfirmed(qint64 orderId) {
    confirmedIds().insert(orderId);
}

const QSet<qint64>& confirmedThisRun() {
    return confirmedIds();
}

Look look(const SentOrder& sent, const QList<Order>& orders, std::optional<qint64> clockOffsetMs,
          const QSet<qint64>& confirmed) {
    QSet<qint64> excluded = sent.listedIds;
    addIds(excluded, sent.listedAtPress);
    // Orders created before the press, shifted by the measured server clock offset, minus a margin
    // for clock skew, are too old to be this save.
    const qint64 earliestMs = sent.pressedAt.toMSecsSinceEpoch() + clockOffsetMs.value_or(0) -
                              (clockOffsetMs ? kMeasuredSkewMs : kClockSkewMs);
    Look found;
    int count = 0;
    for (const Order& order : orders) {
        if (order.id && (excluded.contains(*order.id) || confirmed.contains(*order.id))) continue;
        if (!matches(sent, order, earliestMs)) continue;
        ++count;
        // Every counted order has a creation time, so the comparison picks the newest.
        if (!found.order || createdMs(order) > createdMs(*found.order)) found.order = &order;
    }
    // No match returns a default Look with no order.
    if (count == 0) return {};
    found.outcome = count == 1 && sent.listKnown ? Look::Outcome::Recorded : Look::Outcome::Candidate;
    return found;
}

}  // namespace sent_order
