/*
 * Offers a day filter as a two-entry menu, all days or one date picked from kFirstFilterDay up to
 * today, and reports the choice.
 */
#include "views/components/day_filter.h"

#include "platform/clock.h"
#include "views/components/date_picker.h"

#include <QPointer>

QList<PopupMenuItem> dayFilterEntries() {
    return {{QStringLiteral("Toutes"), QStringLiteral("all")},
            {QStringLiteral("Choisir une date"), QStringLiteral("pick")}};
}

QCoro::Task<std::optional<DayChoice>> askDayFilter(QWidget* anchor, std::optional<QDate> current) {
    QPointer<QWidget> guard(anchor);
    const auto choice = co_await showPopupMenu(anchor, dayFilterEntries());
    if (!guard || !choice) co_return std::nullopt;
    // A default DayChoice answers "Toutes".
    if (*choice == QLatin1String("all")) co_return DayChoice{};
    const QDate today = Clock::current().today();
    const auto picked =
        co_await showDatePickerDialog(anchor, current.value_or(today), kFirstFilterDay, today);
    // The anchor may have gone while either popup was open, so it is checked after each await.
    if (!guard || !picked) co_return std::nullopt;
    co_return DayChoice{*picked};
}
