#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// A backend timestamp, in local time either way: a zoned stamp names an instant, shown and filed
// on the user's clock; a stamp without zone is already local time, as written. So every screen
// puts a record on the same day.
struct LaravelDate {
    QDateTime dateTime;
    bool hasZone = false;
};

// Any ISO 8601 calendar date, alone or with a time, in the extended ("2024-05-02T09:15:00.000000Z",
// also with a space before the time as the backend writes it) or the basic form ("20240502T091500Z"):
// time to the hour, minute or second, the last with a fraction after '.' or ','; zone "Z", ±hh,
// ±hhmm or ±hh:mm. Anything else gives no value.
[[nodiscard]] std::optional<LaravelDate> parseLaravelDate(const QString& text);

// "2 mai 2024 09:15", as the receipts and the order details write a backend stamp; no value for a
// missing or unreadable stamp.
[[nodiscard]] std::optional<QString> longFrenchDateTime(const std::optional<QString>& stamp);
