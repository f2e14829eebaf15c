#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// A backend timestamp. Zoned stamps are held in UTC, stamps without zone in local time: the order
// list compares the calendar date as written (UTC for zoned stamps) while the statistics convert
// to local time, so both need to know which it was.
struct LaravelDate {
    QDateTime dateTime;
    bool hasZone = false;

    [[nodiscard]] QDateTime toLocalTime() const { return dateTime.toLocalTime(); }
};

// Any ISO 8601 calendar date, alone or with a time, in the extended ("2024-05-02T09:15:00.000000Z",
// also with a space before the time as the backend writes it) or the basic form ("20240502T091500Z"):
// time to the hour, minute or second, the last with a fraction after '.' or ','; zone "Z", ±hh,
// ±hhmm or ±hh:mm. Anything else gives no value.
[[nodiscard]] std::optional<LaravelDate> parseLaravelDate(const QString& text);
