#pragma once

#include "core/day_window.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QWidget>

#include <optional>

class PullToRefresh;
class QLabel;
class QListView;
class QStackedWidget;
class QToolButton;
class TransactionListModel;

// The restaurant's purchases and sales of one day (today on opening) or of every day, with the
// sales and purchases totals and their difference. Agents see today only. "Exporter" saves the
// listed rows as a spreadsheet file.
class TransactionsScreen : public QWidget {
    Q_OBJECT
public:
    explicit TransactionsScreen(QWidget* parent = nullptr);

private:
    void _buildTopBar();
    QWidget* _buildTotalsCard();
    void _redraw();
    void _redrawFilterButton();
    [[nodiscard]] std::optional<DayWindow> _window() const;
    QCoro::Task<> _openFilterMenu();
    QCoro::Task<> _export();

    std::optional<QDate> _selectedDay;

    QToolButton* _filterButton = nullptr;
    QToolButton* _exportButton = nullptr;
    QLabel* _salesValue = nullptr;
    QLabel* _purchasesValue = nullptr;
    QLabel* _differenceValue = nullptr;
    QLabel* _dayLabel = nullptr;
    QStackedWidget* _pages = nullptr;
    QWidget* _loadingPage = nullptr;
    QLabel* _errorPage = nullptr;
    QLabel* _emptyPage = nullptr;
    PullToRefresh* _listPage = nullptr;
    QListView* _list = nullptr;
    TransactionListModel* _model = nullptr;
};
