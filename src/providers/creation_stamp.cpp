#include "providers/creation_stamp.h"

#include "core/laravel_date.h"

#include <QDate>
#include <QDateTime>
#include <QStringView>

namespace {

constexpr qint64 kMsecsPerDay = 86'400'000;
constexpr qint64 kUnixEpochJulianDay = 2'440'588;

bool digitsAt(QStringView text, qsizetype at, int count, int& value) {
    value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[at + i].unicode();
        if (c < u'0' || c > u'9') return false;
        value = value * 10 + (c - u'0');
    }
    return true;
}

constexpr qint64 kMsecsPerQuarter = 900'000;

// Division rounding down, for instants before the epoch.
qint64 floorDiv(qint64 value, qint64 divisor) {
    return value / divisor - (value % divisor < 0 ? 1 : 0);
}

// "2024-05-02T09:15:00.000000Z", read without building a QDateTime. Anything else is left to
// parseLaravelDate.
bool readBackendStamp(QStringView text, qint64& instant) {
    const qsizetype n = text.size();
    if (n < 20 || text[n - 1] != u'Z' || text[4] != u'-' || text[7] != u'-' || text[10] != u'T' ||
        text[13] != u':' || text[16] != u':')
        return false;
    int year = 0, month = 0, dayOfMonth = 0, hours = 0, minutes = 0, seconds = 0;
    if (!digitsAt(text, 0, 4, year) || !digitsAt(text, 5, 2, month) || !digitsAt(text, 8, 2, dayOfMonth) ||
        !digitsAt(text, 11, 2, hours) || !digitsAt(text, 14, 2, minutes) || !digitsAt(text, 17, 2, seconds))
        return false;
    if (hours > 23 || minutes > 59 || seconds > 59) return false;
    qint64 fraction = 0;
    if (n > 20) {
        if (text[19] != u'.' && text[19] != u',') return false;
        qint64 numerator = 0;
        qint64 denominator = 1;
        for (qsizetype i = 20; i < n - 1; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9') return false;
            if (i < 32) numerator = numerator * 10 + (c - u'0'), denominator *= 10;
        }
        if (denominator == 1) return false;
        fraction = (numerator * 1000 * 2 + denominator) / (denominator * 2);  // as the date reader rounds
    }
    const QDate date(year, month, dayOfMonth);
    if (!date.isValid()) return false;
    const qint64 msecs = ((hours * 60 + minutes) * 60 + seconds) * qint64{1000} + fraction;
    const qint64 julian = date.toJulianDay() + msecs / kMsecsPerDay;
    instant = (julian - kUnixEpochJulianDay) * kMsecsPerDay + msecs % kMsecsPerDay;
    return true;
}

// The local offset at an instant, in milliseconds.
qint64 offsetAt(qint64 instant) {
    return qint64{QDateTime::fromMSecsSinceEpoch(instant, Qt::LocalTime).offsetFromUtc()} * 1000;
}

}  // namespace

CreationStamp CreationStampReader::read(const std::optional<QString>& createdAt) {
    CreationStamp stamp;
    if (!createdAt) return stamp;
    if (readBackendStamp(QStringView(*createdAt), stamp.instant)) {
        stamp.localDay = localDay(stamp.instant);
        return stamp;
    }
    stamp = {};
    const auto parsed = parseLaravelDate(*createdAt);
    if (!parsed || !parsed->dateTime.isValid()) return stamp;
    stamp.localDay = static_cast<qint32>(parsed->dateTime.date().toJulianDay());
    stamp.instant = parsed->dateTime.toMSecsSinceEpoch();
    return stamp;
}

// A day whose first and last quarters share an offset has it throughout: zones change their
// offset at most once a day, on a quarter of an hour at the finest. The two days a year with a
// change ask once per quarter met.
qint32 CreationStampReader::localDay(qint64 instant) {
    const qint64 day = floorDiv(instant, kMsecsPerDay);
    DayOffsets& offsets = m_days[static_cast<std::size_t>(day) % kDays];
    if (offsets.day != day) {
        offsets = {day, offsetAt(day * kMsecsPerDay), offsetAt((day + 1) * kMsecsPerDay - kMsecsPerQuarter)};
    }
    const qint64 offset = offsets.first == offsets.last ? offsets.first : quarterOffset(instant);
    return static_cast<qint32>(floorDiv(instant + offset, kMsecsPerDay) + kUnixEpochJulianDay);
}

qint64 CreationStampReader::quarterOffset(qint64 instant) {
    const qint64 quarter = floorDiv(instant, kMsecsPerQuarter);
    if (quarter != m_quarter) {
        m_quarter = quarter;
        m_offsetMsecs = offsetAt(quarter * kMsecsPerQuarter);
    }
    return m_offsetMsecs;
}
