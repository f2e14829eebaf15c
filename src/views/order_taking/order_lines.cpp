/*
 * Computes and formats the amounts, seat lists, destination lists and address suggestions of the
 * order forms from plain values, with no widget state. Each function depends only on its
 * arguments, so the forms and the sent-order matching get the same results from the same lines.
 */
#include "views/order_taking/order_lines.h"

#include "core/number_text.h"

#include <algorithm>
#include <cmath>

namespace order_lines {

// "06,,07 , " gives ["06", "07"]: Qt's split keeps the empty pieces, and the trim-and-skip step
// drops them.
QStringList splitSeats(const QString& text) {
    QStringList seats;
    for (const QString& piece : text.split(u',')) {
        const QString seat = piece.trimmed();
        if (!seat.isEmpty()) seats.append(seat);
    }
    return seats;
}

QList<BusRoute> destinationItems(const QList<BusRoute>& routes) {
    QList<BusRoute> items;
    for (const BusRoute& route : routes) {
        // A linear search per route; replacing in place keeps the first route's position, so A1,
        // B, A2 gives [A2, B].
        const auto same = std::find_if(items.begin(), items.end(),
                                       [&](const BusRoute& kept) { return kept.name == route.name; });
        if (same == items.end())
            items.append(route);
        else
            *same = route;
    }
    return items;
}

Money lineAmount(const OrderItem& line) {
    const Money price = Money::fromText(line.unitPrice).value_or(Money{});
    // The forms only build whole quantities (a count of seats, or 1).
    const double quantity = numbers::parseNumberOr(line.quantity, 0);
    // A non-finite quantity is refused here because llround has no meaningful result for NaN or
    // infinity.
    if (!std::isfinite(quantity)) return {};
    // The quantity is rounded to whole units (llround rounds halves away from zero), so "12.50"
    // times "2" gives 2500 cents.
    return Money{price.cents * static_cast<qint64>(std::llround(quantity))};
}

Money total(const QList<OrderItem>& lines) {
    Money sum;
    for (const OrderItem& line : lines) sum.cents += lineAmount(line).cents;
    return sum;
}

QString moneyText(Money amount) {
    const qint64 magnitude = amount.cents < 0 ? -amount.cents : amount.cents;
    QString text = amount.cents < 0 ? QStringLiteral("-") : QString();
    text += QString::number(magnitude / 100) + u'.';
    const qint64 hundredths = magnitude % 100;
    // A single trailing digit is written when the hundredths end in zero; otherwise both digits
    // are zero-padded, so 5 cents gives "0.05" and 0 gives "0.0".
    if (hundredths % 10 == 0)
        text += QString::number(hundredths / 10);
    else
        text += QStringLiteral("%1").arg(hundredths, 2, 10, QChar(u'0'));
    return text;
}

double moneyValue(Money amount) {
    // The nearest double to the decimal amount, whose shortest text is that amount again.
    return static_cast<double>(amount.cents) / 100.0;
}

QList<Addresse> addressSuggestions(const QList<Addresse>& addresses, const QString& typed) {
    QList<Addresse> found;
    if (typed.isEmpty()) return found;
    const QString needle = typed.toLower();
    for (const Addresse& address : addresses)
        if (address.address.value_or(QString()).toLower().contains(needle)) found.append(address);
    return found;
}

}  // namespace order_lines
