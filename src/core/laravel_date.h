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

// ISO 8601 as the backend writes it: "2024-05-02T09:15:00.000000Z", "2024-05-02 09:15:00",
// "2024-05-02", with or without seconds and fraction, zone "Z", ±hh:mm, ±hhmm or ±hh.
// Anything unreadable gives no value.
[[nodiscard]] std::optional<LaravelDate> parseLaravelDate(const QString& text);
