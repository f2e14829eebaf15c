#pragma once

#include "providers/instant_runs.h"
#include "providers/order_index.h"
#include "providers/transaction_index.h"
#include "views/components/date_picker.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The period the statistics cover: one day, a run of days, or all time.
struct StatsPeriod {
    enum class Mode { Pick, Range, All };

    Mode mode = Mode::Pick;
    std::optional<QDate> day;
    std::optional<DateRange> range;

    [[nodiscard]] static StatsPeriod ofDay(QDate day) { return {Mode::Pick, day, std::nullopt}; }
    [[nodiscard]] static StatsPeriod ofRange(DateRange range) { return {Mode::Range, std::nullopt, range}; }
    [[nodiscard]] static StatsPeriod allTime() { return {Mode::All, std::nullopt, std::nullopt}; }

    // Local days, [start of the first, start of the day after the last): a daylight-saving day
    // is as long as the clock says. No span for all time.
    [[nodiscard]] std::optional<InstantSpan> span() const;
    // "Date : 02/05/2024", "De : 03/05/2024 à 05/05/2024" or "Depuis l'utilisation de Mestiva".
    [[nodiscard]] QString heading() const;
    // The suggested name of the export: "statistiques_2024-05-02.csv".
    [[nodiscard]] QString fileName() const;

    bool operator==(const StatsPeriod&) const = default;
};

struct StatsFigures {
    OrderIndex::Figures orders;
    TransactionIndex::Figures purchases;

    [[nodiscard]] static StatsFigures of(const OrderIndex& orders, const TransactionIndex& transactions,
                                         const std::optional<InstantSpan>& span);
};

// A group of days of the charts and the export: one day, a week from Monday, or a month, cut to
// the period.
struct StatsBucket {
    QDate first;
    QDate last;
    QString label;
    StatsFigures figures;
    // Days far from the rest of the data (a stray "0001-01-01"), gathered in one bar of their own.
    bool outlying = false;
};

namespace stats {

enum class Grouping { Day, Week, Month };

// The menus' sum in its shortest decimal form, a whole sum keeping ".0": "12.0".
[[nodiscard]] QString menus(double sum);

// The days a chosen day or range covers; none for all time (see allTimeBuckets and daysWithData).
[[nodiscard]] std::optional<DateRange> daysOf(const StatsPeriod& period);
// Days up to 60, then weeks up to 26, then months: a year stays a readable number of bars.
[[nodiscard]] Grouping groupingFor(const DateRange& days);
[[nodiscard]] QList<StatsBucket> buckets(const OrderIndex& orders, const TransactionIndex& transactions,
                                         const DateRange& days, Grouping grouping);
// The local days that hold at least one dated order or purchase, earliest first.
[[nodiscard]] QList<QDate> daysWithData(const OrderIndex& orders, const TransactionIndex& transactions);
// The bars of all time: the main run of the data (no gap of a year or more, the one with the most
// days), at most its last five years, grouped as groupingFor says; days before or after it are
// one outlying bar each. `grouping` receives the grouping of the main run.
[[nodiscard]] QList<StatsBucket> allTimeBuckets(const OrderIndex& orders,
                                                const TransactionIndex& transactions, Grouping* grouping);
// One bucket per day that has data: the rows of the all-time export.
[[nodiscard]] QList<StatsBucket> dayBuckets(const OrderIndex& orders, const TransactionIndex& transactions,
                                            const QList<QDate>& days);

// The period's figures, then its per-day table, in the spreadsheet form of the other exports.
[[nodiscard]] QByteArray csv(const StatsPeriod& period, const StatsFigures& figures,
                             const QList<StatsBucket>& days);

}  // namespace stats
