#pragma once

#include "views/stats/stats_period.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <array>

class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class StatsCharts;

// The "Stats" tab: the figures of the orders and purchases of one day, a range of days or all
// time, with charts and an export. Everything is counted from the holders' indexes, so a period
// change costs a few binary searches; the widgets are built once and only their texts change.
// The sales and the purchases each show as soon as their own list is in: the transaction list
// can take far longer than the orders.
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
    // A section's figures in `figures`, behind a spinner until its list is in.
    static QWidget* _buildSection(QVBoxLayout* column, const QString& title, const char* name,
                                  QWidget** spinner, QVBoxLayout** figures);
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
    QToolButton* _exportButton = nullptr;
    QWidget* _salesFigures = nullptr;
    QWidget* _salesSpinner = nullptr;
    QWidget* _purchasesFigures = nullptr;
    QWidget* _purchasesSpinner = nullptr;
    QLabel* _heading = nullptr;
    std::array<QLabel*, FigureCount> _figureLabels{};
    QList<QWidget*> _smallCards;
    QWidget* _smallCardsRow = nullptr;
    StatsCharts* _charts = nullptr;
};
