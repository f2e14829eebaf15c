/*
 * Lays out two charts side by side: a donut of orders by status (stretch 2) and bars of revenue
 * against purchases (stretch 3). The constructor creates every series, set and axis once and keeps
 * pointers to them. setStatuses and setBuckets only rewrite values, labels and titles. Both also
 * put the figures into the views' accessible name and description. showEvent emits shown, so a
 * caller can supply values it held back while the charts were hidden.
 */
#include "views/stats/stats_charts.h"

#include "views/components/fcfa_text.h"
#include "views/constants.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLegend>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>

#include <algorithm>

namespace {

// The donut's slices, in the small cards' accent colours; orders being prepared (or of an
// unknown status) are in the total but in no card.
struct SliceStyle {
    // A UTF-16 literal, turned into a QString when its slice is created.
    const char16_t* label;
    QColor color;
};

QChart* newChart(const QString& title) {
    // Created without a parent; the QChartView built around it in newView takes ownership.
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->setTitleFont(constants::font(15, QFont::DemiBold));
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(constants::kCardRadius);
    chart->setBackgroundBrush(constants::kLightGrey);
    chart->legend()->setFont(constants::font(12));
    chart->setMargins(QMargins(4, 4, 4, 4));
    return chart;
}

QChartView* newView(QChart* chart, const char* name) {
    auto* view = new QChartView(chart);
    view->setObjectName(QLatin1String(name));
    view->setRenderHint(QPainter::Antialiasing);
    // Both charts get a 300 px minimum height, so the row does not collapse when the column is
    // short.
    view->setMinimumHeight(300);
    view->setStyleSheet(QStringLiteral("background: transparent;"));
    return view;
}

}  // namespace

StatsCharts::StatsCharts(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("statsCharts"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    _statusChart = newChart(QStringLiteral("Commandes par statut"));
    _statuses = new QPieSeries;
    // A hole of half the radius turns the pie into a donut.
    _statuses->setHoleSize(0.5);
    // This order is load-bearing: setStatuses writes values by index in the same order (waiting,
    // delivered, cancelled, others).
    const SliceStyle slices[] = {{u"En attentes", constants::kOrange},
                                 {u"Livrées", constants::kGreen},
                                 {u"Annulées", constants::kRed},
                                 {u"Autres", constants::kBlueGrey}};
    for (const SliceStyle& style : slices) {
        QPieSlice* slice = _statuses->append(QString::fromUtf16(style.label), 0);
        slice->setColor(style.color);
        slice->setBorderColor(constants::kWhite);
    }
    _statusChart->addSeries(_statuses);
    _statusChart->legend()->setAlignment(Qt::AlignRight);
    _statusView = newView(_statusChart, "statusChart");
    _statusView->setMinimumWidth(300);
    layout->addWidget(_statusView, 2);

    // Left untitled until setBuckets sets a title that names the grouping.
    _barsChart = newChart(QString());
    _revenue = new QBarSet(QStringLiteral("Revenu"));
    _revenue->setColor(constants::kGreen);
    _revenue->setBorderColor(constants::kGreen);
    _purchases = new QBarSet(QStringLiteral("Achats"));
    _purchases->setColor(constants::kBrandOrange);
    _purchases->setBorderColor(constants::kBrandOrange);
    auto* bars = new QBarSeries;
    bars->append(_revenue);
    bars->append(_purchases);
    _barsChart->addSeries(bars);
    _days = new QBarCategoryAxis;
    _days->setLabelsFont(constants::font(11));
    _amounts = new QValueAxis;
    _amounts->setLabelFormat(QStringLiteral("%.0f"));
    _amounts->setTitleText(QStringLiteral("FCFA"));
    _amounts->setLabelsFont(constants::font(11));
    _amounts->setTitleFont(constants::font(11));
    // The axes are added to the chart first and then attached to the series, so both bar sets
    // share the same category and value axes.
    _barsChart->addAxis(_days, Qt::AlignBottom);
    _barsChart->addAxis(_amounts, Qt::AlignLeft);
    bars->attachAxis(_days);
    bars->attachAxis(_amounts);
    _barsChart->legend()->setAlignment(Qt::AlignTop);
    _barsView = newView(_barsChart, "barsChart");
    layout->addWidget(_barsView, 3);
}

void StatsCharts::setStatuses(const OrderIndex::Figures& figures) {
    // Anything not waiting, delivered or cancelled goes into the last slice: 10 orders with 3
    // waiting, 5 delivered and 1 cancelled leave 1 other.
    const qint64 others = figures.orders - figures.waiting - figures.delivered - figures.cancelled;
    const qint64 values[] = {figures.waiting, figures.delivered, figures.cancelled, others};
    const QList<QPieSlice*> slices = _statuses->slices();
    QStringList spoken;
    for (qsizetype i = 0; i < slices.size(); ++i) {
        slices[i]->setValue(static_cast<qreal>(values[i]));
        // An empty slice would still print its label over its neighbour's.
        slices[i]->setLabelVisible(false);
        // Strips the " (n)" added by an earlier call, so counts do not pile up: "Livrées (5)" goes
        // back to "Livrées" before the new count is added.
        const QString label = slices[i]->label().section(QStringLiteral(" ("), 0, 0);
        slices[i]->setLabel(label + QStringLiteral(" (") + QString::number(values[i]) + u')');
        spoken.append(label + QStringLiteral(" : ") + QString::number(values[i]));
    }
    // With no orders the donut has nothing to draw, so the title says so instead.
    _statusChart->setTitle(figures.orders == 0 ? QStringLiteral("Aucune commande sur la période")
                                               : QStringLiteral("Commandes par statut"));
    // A chart is a picture to a screen reader: its figures go with it as text.
    _statusView->setAccessibleName(_statusChart->title());
    _statusView->setAccessibleDescription(spoken.join(QStringLiteral(", ")));
}

void StatsCharts::setBuckets(const QList<StatsBucket>& buckets, stats::Grouping grouping) {
    // An empty list hides the bars and returns early, leaving the previous values in the sets
    // while they are out of sight.
    _barsView->setVisible(!buckets.isEmpty());
    if (buckets.isEmpty()) return;
    QStringList labels;
    QList<qreal> revenue;
    QList<qreal> purchases;
    QStringList spoken;
    labels.reserve(buckets.size());
    qreal highest = 0;
    for (const StatsBucket& bucket : buckets) {
        labels.append(bucket.label);
        // Bar heights use whole francs, while the spoken text below uses the full fcfa::text form.
        revenue.append(static_cast<qreal>(fcfa::wholeFrancs(bucket.figures.orders.revenue)));
        purchases.append(static_cast<qreal>(fcfa::wholeFrancs(bucket.figures.purchases.purchases)));
        highest = std::max({highest, revenue.last(), purchases.last()});
        spoken.append(bucket.label + QStringLiteral(" : revenu ") +
                      fcfa::text(bucket.figures.orders.revenue) + QStringLiteral(", achats ") +
                      fcfa::text(bucket.figures.purchases.purchases));
    }
    // Clears each set completely before appending, so a period with fewer buckets leaves no stale
    // bars.
    _revenue->remove(0, _revenue->count());
    _revenue->append(revenue);
    _purchases->remove(0, _purchases->count());
    _purchases->append(purchases);
    _days->setCategories(labels);
    // More than 12 category labels are tilted to -60° so that they do not overlap.
    _days->setLabelsAngle(labels.size() > 12 ? -60 : 0);
    // The floor is 0 unless some revenue is negative, and only revenue is checked for that. The
    // ceiling is at least 1, so an all-zero period still gets the range [0, 1]. min_element is
    // never given an empty list, because empty buckets returned earlier.
    _amounts->setRange(std::min<qreal>(0, *std::min_element(revenue.cbegin(), revenue.cend())),
                       std::max<qreal>(highest, 1));
    // Widens the range to round tick values.
    _amounts->applyNiceNumbers();
    const QString unit = grouping == stats::Grouping::Day    ? QStringLiteral("jour")
                         : grouping == stats::Grouping::Week ? QStringLiteral("semaine")
                                                             : QStringLiteral("mois");
    _barsChart->setTitle(QStringLiteral("Revenu et achats par ") + unit + QStringLiteral(" (FCFA)"));
    _barsView->setAccessibleName(_barsChart->title());
    _barsView->setAccessibleDescription(spoken.join(QStringLiteral(" ; ")));
}

QStringList StatsCharts::categories() const {
    return _days->categories();
}

void StatsCharts::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    emit shown();
}
