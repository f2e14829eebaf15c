/*
 * Formats moments as UTC with milliseconds padded by three zeros to microseconds, and amounts as
 * two-decimal strings.
 */
#include "timestamps.h"

QString timestampText(const QDateTime& moment) {
    return moment.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QStringLiteral("000Z");
}

QString nowText() {
    return timestampText(QDateTime::currentDateTimeUtc());
}

QString decimalText(double amount) {
    return QString::number(amount, 'f', 2);
}
