#pragma once

#include "views/stats/stats_period.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <array>

class QLabel;
class QStackedWidget;
class QToolButton;
class StatsCharts;

// The "Stats" tab: the figures of the orders and purchases of one day, a range of days or all
// time, with charts and an export. Everything is counted from the holders' indexes, so a period
// change costs a few binary searches; the widgets are built once and only their texts change.
class StatsScreen : public QWidget {
    Q_OBJECT

public:
    enum Figure {
        Orders,
        Waiting,
        Delivered,
        Cancelled,
        Revenue,
        Menus,
        Purchases,
        PurchasedLines,
        FigureCount
    };

    explicit StatsScreen(QWidget* parent = nullptr);

    [[nodiscard]] const StatsPeriod& period() const { return _period; }
    void setPeriod(const StatsPeriod& period);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* _buildStatsPage();
    QWidget* _buildErrorPage();
    QWidget* _buildStatCard(Figure figure, const QString& title);
    QWidget* _buildSmallStatCard(Figure figure, const QString& title, const QColor& background,
                                 const QString& icon, const QColor& iconColor);
    void _redraw();
    void _redrawFigures();
    void _redrawCharts();
    void _redrawFilterButton();
    static void _reload();
    QCoro::Task<> _openFilterMenu();
    QCoro::Task<> _export();

    // Screen state.
    StatsPeriod _period;
    StatsFigures _figures;
    bool _chartsDue = false;

    QStackedWidget* _pages = nullptr;
    QWidget* _loadingPage = nullptr;
    QWidget* _errorPage = nullptr;
    QLabel* _errorText = nullptr;
    QWidget* _statsPage = nullptr;
    QToolButton* _filterButton = nullptr;
    QLabel* _heading = nullptr;
    std::array<QLabel*, FigureCount> _figureLabels{};
    QList<QWidget*> _smallCards;
    QWidget* _smallCardsRow = nullptr;
    StatsCharts* _charts = nullptr;
};
