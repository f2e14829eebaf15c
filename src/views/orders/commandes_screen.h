#pragma once

#include "models/api_response.h"
#include "models/order.h"
#include "views/orders/order_card_delegate.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QPointer>
#include <QWidget>

#include <optional>

class ChoiceChip;
class OrderListModel;
class PullToRefresh;
class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class QToolButton;
class ReturnedSeatsSheet;

// The "Cmdes" tab: the orders of one day and one status, their status workflow (delivered, delivered
// with returned seats, cancelled) and the way to their details. Filtering and searching go through
// the order holder's index, so a chip, a day or a keystroke costs a scan of small integers.
class CommandesScreen : public QWidget {
    Q_OBJECT
public:
    explicit CommandesScreen(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void _buildTopBar();
    void _redraw();
    void _redrawFilterButton();
    void _selectStatus(const QString& label);
    void _runAction(const QModelIndex& index, OrderCardDelegate::Action action);
    void _runActionOnCurrent(OrderCardDelegate::Action action);
    void _openDetails(const QModelIndex& index);
    QCoro::Task<> _openFilterMenu();
    QCoro::Task<> _confirmDelivering(Order order);
    QCoro::Task<> _confirmCanceling(Order order);
    QCoro::Task<> _openBottomSheet(Order order);
    QCoro::Task<> updateOrderStatut(QString statut, Order order);
    QCoro::Task<> updateOrderStatutWithReturn(Order order);
    void _showInFlight();
    static bool _settle(const ApiResponse<Order>& response, QPointer<QWidget> window);

    // Screen state.
    QString _selectedStatus = QStringLiteral("En attente");
    std::optional<QDate> _selectedDay;
    bool _focusGiven = false;
    // The returned-seats field keeps its text from one opening of the sheet to the next.
    QString _returnedSeatsText;

    QToolButton* _filterButton = nullptr;
    QLabel* _heading = nullptr;
    QList<ChoiceChip*> _chips;
    QLineEdit* _search = nullptr;
    QStackedWidget* _pages = nullptr;
    QWidget* _loadingPage = nullptr;
    QLabel* _errorPage = nullptr;
    QLabel* _emptyPage = nullptr;
    PullToRefresh* _listPage = nullptr;
    QListView* _list = nullptr;
    OrderListModel* _model = nullptr;
    OrderCardDelegate* _delegate = nullptr;
    QPointer<ReturnedSeatsSheet> _sheet;
};
