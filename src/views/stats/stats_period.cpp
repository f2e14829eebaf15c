/*
 * Models the period the statistics cover and turns it into instant spans, headings and file names.
 * It also groups local days into chart buckets, each with figures drawn from the order and
 * transaction indexes. daysWithData jumps from day to day through both indexes' instants.
 * allTimeBuckets uses those days to find the main run of data, trims it to five years and puts the
 * stragglers in separate outlying bars. csv writes the period's totals, followed by one row per
 * bucket.
 */
#include "views/stats/stats_period.h"

#include "core/csv_writer.h"
#include "core/day_window.h"
#include "core/number_text.h"

#include <QDateTime>
#include <QLocale>

#include <limits>

namespace {

const QString kDayFormat = QStringLiteral("dd/MM/yyyy");

QString count(qint64 value) {
    return QString::number(value);
}

// Returns the local calendar day of a millisecond timestamp.
QDate dayOf(qint64 instant) {
    return QDateTime::fromMSecsSinceEpoch(instant).date();
}

// A week starts on Monday: for a Wednesday (dayOfWeek 3) it goes back 2 days. A month starts on
// its 1st. The line after the switch handles a value outside the enum.
QDate bucketStart(QDate day, stats::Grouping grouping) {
    switch (grouping) {
        case stats::Grouping::Day:
            return day;
        case stats::Grouping::Week:
            return day.addDays(1 - day.dayOfWeek());
        case stats::Grouping::Month:
            return QDate(day.year(), day.month(), 1);
    }
    return day;
}

// Always moves from a bucket's start, so months step 1st to 1st with no day-of-month clamping.
QDate nextBucket(QDate start, stats::Grouping grouping) {
    switch (grouping) {
        case stats::Grouping::Day:
            return start.addDays(1);
        case stats::Grouping::Week:
            return start.addDays(7);
        case stats::Grouping::Month:
            return start.addMonths(1);
    }
    return start.addDays(1);
}

QString bucketLabel(QDate start, stats::Grouping grouping) {
    const QLocale french(QLocale::French, QLocale::France);
    switch (grouping) {
        case stats::Grouping::Day:
            return french.toString(start, QStringLiteral("d MMM"));
        case stats::Grouping::Week:
            return QStringLiteral("sem. ") + french.toString(start, QStringLiteral("d MMM"));
        case stats::Grouping::Month:
            return french.toString(start, QStringLiteral("MMM yyyy"));
    }
    return {};
}

}  // namespace

// A mode without its date (Pick with no day, Range with no range) yields no span, which the
// indexes treat like all time.
std::optional<InstantSpan> StatsPeriod::span() const {
    if (mode == Mode::Pick && day) return InstantSpan::of(DayWindow::ofDay(*day));
    if (mode == Mode::Range && range) return InstantSpan::of(DayWindow::ofDays(range->first, range->second));
    return std::nullopt;
}

QString StatsPeriod::heading() const {
    // The day is checked before the range, whatever the mode.
    if (day) return QStringLiteral("Date : ") + day->toString(kDayFormat);
    if (!range) return QStringLiteral("Depuis l'utilisation de Mestiva");
    return QStringLiteral("De : ") + range->first.toString(kDayFormat) + QStringLiteral(" à ") +
           range->second.toString(kDayFormat);
}

QString StatsPeriod::fileName() const {
    const QString iso = QStringLiteral("yyyy-MM-dd");
    QString period = QStringLiteral("toutes");
    if (day) period = day->toString(iso);
    // When both are set, the range wins. A range gives "statistiques_<first>_<last>.csv" with ISO
    // dates, and all time gives "statistiques_toutes.csv".
    if (range) period = range->first.toString(iso) + u'_' + range->second.toString(iso);
    return QStringLiteral("statistiques_") + period + QStringLiteral(".csv");
}

StatsFigures StatsFigures::of(const OrderIndex& orders, const TransactionIndex& transactions,
                              const std::optional<InstantSpan>& span) {
    // Orders and purchases are counted over the same span, so the two sections always cover
    // identical instants.
    return {orders.figures(span), transactions.figures(span)};
}

namespace stats {

QString menus(double sum) {
    return numbers::formatDouble(sum);
}

std::optional<DateRange> daysOf(const StatsPeriod& period) {
    // A single day becomes a one-day range.
    if (period.day) return DateRange{*period.day, *period.day};
    return period.range;
}

Grouping groupingFor(const DateRange& days) {
    // Both ends are inclusive, so the same day counts as 1. 60 days stay daily, 61 to 182 become
    // weekly, and 183 or more become monthly.
    const qint64 count = days.first.daysTo(days.second) + 1;
    if (count <= 60) return Grouping::Day;
    if (count <= 26 * 7) return Grouping::Week;
    return Grouping::Month;
}

QList<StatsBucket> buckets(const OrderIndex& orders, const TransactionIndex& transactions,
                           const DateRange& days, Grouping grouping) {
    QList<StatsBucket> found;
    // The first bucket can start before the range, and the last can run past it. max and min clip
    // each one: a Wednesday-to-next-Tuesday range by week gives Wednesday–Sunday, then
    // Monday–Tuesday. The label still names the unclipped start. isValid ends the loop if stepping
    // leaves the calendar.
    for (QDate start = bucketStart(days.first, grouping); start.isValid() && start <= days.second;
         start = nextBucket(start, grouping)) {
        const QDate first = std::max(start, days.first);
        const QDate last = std::min(nextBucket(start, grouping).addDays(-1), days.second);
        const auto span = InstantSpan::of(DayWindow::ofDays(first, last));
        found.append(
            {first, last, bucketLabel(start, grouping), StatsFigures::of(orders, transactions, span)});
    }
    return found;
}

QList<QDate> daysWithData(const OrderIndex& orders, const TransactionIndex& transactions) {
    QList<QDate> days;
    qint64 from = std::numeric_limits<qint64>::min();
    for (;;) {
        // Each round takes the earliest instant either index holds from `from`, records its day,
        // then jumps to the start of the next day. The walk therefore costs one step per day with
        // data, not one per record, and yields each day once in ascending order.
        std::optional<qint64> next = orders.instants().firstFrom(from);
        if (const auto purchase = transactions.instants().firstFrom(from))
            next = next ? std::min(*next, *purchase) : purchase;
        if (!next) break;
        const QDate day = dayOf(*next);
        days.append(day);
        const qint64 following = day.addDays(1).startOfDay().toMSecsSinceEpoch();
        // A day's start that does not move forward (at the ends of the calendar) ends the walk.
        if (following <= *next) break;
        from = following;
    }
    return days;
}

namespace {

// Two consecutive data days 366 days apart or more split the data into separate runs.
constexpr qint64 kGapDays = 366;
// The main run is shown for at most 60 calendar months, counting back from its last one.
constexpr int kShownMonths = 60;

StatsBucket outlyingBucket(const OrderIndex& orders, const TransactionIndex& transactions, QDate first,
                           QDate last) {
    // One day is labelled by itself; a longer stretch shows its first and last days joined by a
    // dash.
    const QString label =
        first == last ? first.toString(kDayFormat)
                      : first.toString(kDayFormat) + QStringLiteral(" – ") + last.toString(kDayFormat);
    return {first, last, label,
            StatsFigures::of(orders, transactions, InstantSpan::of(DayWindow::ofDays(first, last))), true};
}

}  // namespace

QList<StatsBucket> allTimeBuckets(const OrderIndex& orders, const TransactionIndex& transactions,
                                  Grouping* grouping) {
    const QList<QDate> days = daysWithData(orders, transactions);
    // With no data, `grouping` is left as the caller set it and no bars are returned.
    if (days.isEmpty()) return {};
    // The runs of days without a gap of a year; the one with the most days is the main one.
    qsizetype bestBegin = 0, bestEnd = 0, begin = 0;
    // i runs one past the end so that the last run is closed too. With days A (old) and then B, C,
    // D close together, the runs are [0,1) and [1,4). Using >= lets a later run win a tie.
    for (qsizetype i = 1; i <= days.size(); ++i) {
        if (i < days.size() && days[i - 1].daysTo(days[i]) < kGapDays) continue;
        if (i - begin >= bestEnd - bestBegin) bestBegin = begin, bestEnd = i;
        begin = i;
    }
    QDate shownLast = days[bestEnd - 1];
    // The first of the month 59 months before the last day's month, so the window covers 60 months
    // including the last one.
    const QDate earliest = QDate(shownLast.year(), shownLast.month(), 1).addMonths(1 - kShownMonths);
    qsizetype shownBegin = bestBegin;
    while (days[shownBegin] < earliest) ++shownBegin;
    const DateRange shown{days[shownBegin], shownLast};
    *grouping = groupingFor(shown);

    QList<StatsBucket> found;
    // Earlier runs and any trimmed start of the main run share one outlying bar, from the first
    // data day through the day before the shown range.
    if (shownBegin > 0)
        found.append(outlyingBucket(orders, transactions, days.first(), days[shownBegin - 1]));
    found.append(buckets(orders, transactions, shown, *grouping));
    // Every day after the main run goes into one outlying bar at the end.
    if (bestEnd < days.size()) found.append(outlyingBucket(orders, transactions, days[bestEnd], days.last()));
    return found;
}

QList<StatsBucket> dayBuckets(const OrderIndex& orders, const TransactionIndex& transactions,
                              const QList<QDate>& days) {
    QList<StatsBucket> found;
    found.reserve(days.size());
    for (const QDate& day : days)
        found.append({day, day, day.toString(kDayFormat),
                      StatsFigures::of(orders, transactions, InstantSpan::of(DayWindow::ofDay(day)))});
    return found;
}

QByteArray csv(const StatsPeriod& period, const StatsFigures& figures, const QList<StatsBucket>& days) {
    // Writes menu sums with a decimal comma, for spreadsheets that expect one.
    const auto decimalComma = [](double value) { return numbers::formatDouble(value).replace(u'.', u','); };
    // The first row holds the period's heading, then come the totals, a blank row, the table
    // header and one row per bucket, labelled by its first day.
    CsvWriter writer({QStringLiteral("Période"), period.heading()});
    writer.addRow({QStringLiteral("Commandes Totales"), count(figures.orders.orders)});
    writer.addRow({QStringLiteral("En attentes"), count(figures.orders.waiting)});
    writer.addRow({QStringLiteral("Livrées"), count(figures.orders.delivered)});
    writer.addRow({QStringLiteral("Annulées"), count(figures.orders.cancelled)});
    writer.addRow({QStringLiteral("Revenu Total (FCFA)"), figures.orders.revenue});
    writer.addRow({QStringLiteral("Menus Préparés"), decimalComma(figures.orders.menus)});
    writer.addRow({QStringLiteral("Total Achats (FCFA)"), figures.purchases.purchases});
    writer.addRow({QStringLiteral("Produits Achetés"), count(figures.purchases.purchasedLines)});
    writer.addRow({QString()});
    writer.addRow({QStringLiteral("Jour"), QStringLiteral("Commandes Totales"), QStringLiteral("En attentes"),
                   QStringLiteral("Livrées"), QStringLiteral("Annulées"),
                   QStringLiteral("Revenu Total (FCFA)"), QStringLiteral("Menus Préparés"),
                   QStringLiteral("Total Achats (FCFA)"), QStringLiteral("Produits Achetés")});
    for (const StatsBucket& day : days) {
        const StatsFigures& f = day.figures;
        writer.addRow({day.first.toString(kDayFormat), count(f.orders.orders), count(f.orders.waiting),
                       count(f.orders.delivered), count(f.orders.cancelled), f.orders.revenue,
                       decimalComma(f.orders.menus), f.purchases.purchases,
                       count(f.purchases.purchasedLines)});
    }
    return writer.bytes();
}

}  // namespace stats
