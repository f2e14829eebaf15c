#pragma once

#include "views/components/popup_menu.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>

#include <optional>

class QWidget;

// The first day the day filters offer in their calendars.
inline const QDate kFirstFilterDay(2022, 1, 1);

// The entries every day filter starts with: "Toutes" (value "all") and "Choisir une date" ("pick").
[[nodiscard]] QList<PopupMenuItem> dayFilterEntries();

// What the lists' day filter chose: a day, or no day for every day.
struct DayChoice {
    std::optional<QDate> day;
};

// The lists' "Filtrer par jour": the menu under `anchor`, then the calendar on the current day (today
// when there is none) for "Choisir une date". Completes with nullopt when the menu or the calendar was
// closed without a choice.
QCoro::Task<std::optional<DayChoice>> askDayFilter(QWidget* anchor, std::optional<QDate> current);
