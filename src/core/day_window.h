#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// The instants of one local day, or of a run of days: [start of the first day, start of the day
// after the last) in local time. Midnight belongs to the day it opens, and a day that gains or
// loses an hour to daylight saving is as long as the clock says.
struct DayWindow {
    QDateTime start;
    QDateTime end;

    [[nodiscard]] static DayWindow ofDay(QDate day) { return ofDays(day, day); }
    // From the start of `first` to the end of `last` (first <= last).
    [[nodiscard]] static DayWindow ofDays(QDate first, QDate last) {
        return {first.startOfDay(), last.addDays(1).startOfDay()};
    }

    // Instants are compared whatever their zone; an invalid one is in no window.
    [[nodiscard]] bool contains(const QDateTime& instant) const {
        return instant.isValid() && start <= instant && instant < end;
    }
    // Whether a backend timestamp (parseLaravelDate: a zoned stamp is that instant, a stamp without
    // zone and a date alone are local time) falls in the window. An absent or unreadable one does not.
    [[nodiscard]] bool containsStamp(const std::optional<QString>& stamp) const;
};
