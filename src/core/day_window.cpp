/*
 * A backend timestamp is parsed, and the resulting instant is tested against the window.
 */
#include "core/day_window.h"

#include "core/laravel_date.h"

bool DayWindow::containsStamp(const std::optional<QString>& stamp) const {
    if (!stamp) return false;
    const auto date = parseLaravelDate(*stamp);
    return date && contains(date->dateTime);
}
