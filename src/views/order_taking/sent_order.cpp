#include "views/order_taking/sent_order.h"

#include "core/laravel_date.h"
#include "core/number_text.h"
#include "models/order_status.h"
#include "views/order_taking/order_lines.h"

#include <algorithm>
#include <tuple>

namespace {

// A line reduced to what identifies it; seats sorted, as the backend may keep them in its own order.
using LineKey = std::tuple<qint64, double, QStringList>;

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
        if (!line.menu || !line.menu->id || !quantity) return std::nullopt;
        keys.append({*line.menu->id, *quantity, withSeats ? seatsOf(line) : QStringList()});
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

bool sameText(const std::optional<QString>& received, const QString& sent) {
    return received && received->trimmed() == sent.trimmed();
}

bool matches(const SentOrder& sent, const Order& order, const QSet<qint64>& listedIds) {
    if (order.type != sent.type) return false;
    if (order.id && listedIds.contains(*order.id)) return false;
    const bool bus = sent.type == order_type::kBus;
    if (bus) {
        if (!order.trip || !order.trip->vehicule || order.trip->vehicule->id != sent.vehiculeId) return false;
    } else if (!order.customer || !sameText(order.customer->name, sent.customerName) ||
               !sameText(order.customer->phone, sent.customerPhone)) {
        return false;
    }
    if (Money::fromText(order.totalAmount) != order_lines::total(sent.lines)) return false;
    const auto created = order.createdAt ? parseLaravelDate(*order.createdAt) : std::nullopt;
    if (!created || !created->dateTime.isValid() ||
        created->dateTime.toMSecsSinceEpoch() < sent.pressedAt.toMSecsSinceEpoch() - sent_order::kClockSkewMs)
        return false;
    const auto sentKeys = keysOf(sent.lines, bus);
    const auto receivedKeys = keysOf(order.orderItems.value_or(QList<OrderItem>()), bus);
    return sentKeys && receivedKeys && *sentKeys == *receivedKeys;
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
    addIds(sent.listedIds, sent.listedAtPress);
    sent.listedAtPress.clear();
}

const Order* find(const SentOrder& sent, const QList<Order>& orders) {
    QSet<qint64> listedIds = sent.listedIds;
    addIds(listedIds, sent.listedAtPress);
    const auto found = std::find_if(orders.cbegin(), orders.cend(),
                                    [&](const Order& order) { return matches(sent, order, listedIds); });
    return found == orders.cend() ? nullptr : &*found;
}

}  // namespace sent_order
