#pragma once

#include "views/stats/stats_period.h"

#include <QWidget>

class QBarCategoryAxis;
class QBarSet;
class QChart;
class QChartView;
class QPieSeries;
class QValueAxis;

// Under the figure cards: the period's orders by status as a donut in the cards' colours and, for
// a range or all time, the revenue and the purchases per day (or week, or month) as bars. The
// widgets are made once; a period change only hands them new values.
class StatsCharts : public QWidget {
    Q_OBJECT

public:
    explicit StatsCharts(QWidget* parent = nullptr);

    void setStatuses(const OrderIndex::Figures& figures);
    // No buckets hides the bars.
    void setBuckets(const QList<StatsBucket>& buckets, stats::Grouping grouping);

    [[nodiscard]] QPieSeries* statusSeries() const { return _statuses; }
    [[nodiscard]] QBarSet* revenueSet() const { return _revenue; }
    [[nodiscard]] QBarSet* purchasesSet() const { return _purchases; }
    [[nodiscard]] QStringList categories() const;

signals:
    // The charts came on screen: values held back while they were hidden are due.
    void shown();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QChart* _statusChart = nullptr;
    QChartView* _statusView = nullptr;
    QPieSeries* _statuses = nullptr;
    QChartView* _barsView = nullptr;
    QChart* _barsChart = nullptr;
    QBarSet* _revenue = nullptr;
    QBarSet* _purchases = nullptr;
    QBarCategoryAxis* _days = nullptr;
    QValueAxis* _amounts = nullptr;
};
