#pragma once

#include <QWidget>

#include <memory>

class QLabel;
class QShortcut;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
struct Order;

// One order in full, bus or personal: who it is for, its lines with their seats, returned seats
// and comments, the note, and the receipt actions. It shows the order as the order list holds it,
// so it follows every reload of the list.
class CommandeBusDetailScreen : public QWidget {
    Q_OBJECT

public:
    // `orderId` 0 stands for an order without id.
    explicit CommandeBusDetailScreen(qint64 orderId, QWidget* parent = nullptr);

    [[nodiscard]] qint64 orderId() const { return _orderId; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void printTransaction();
    void shareTransaction();

private:
    [[nodiscard]] QWidget* buildDetailsPage();
    [[nodiscard]] QWidget* buildActions();
    void showState();
    void showOrder(const Order& order);
    void fillHeader(const Order& order);
    void fillSummary(const Order& order);
    void fillLines(const Order& order);

    qint64 _orderId;
    QToolButton* _printIcon = nullptr;
    QShortcut* _printShortcut = nullptr;
    QStackedWidget* _pages = nullptr;
    QWidget* _loadingPage = nullptr;
    QWidget* _errorPage = nullptr;
    QLabel* _errorText = nullptr;
    QWidget* _detailsPage = nullptr;
    QWidget* _header = nullptr;
    // Reference, status, date and total, on windows wide enough to hold them on one line.
    QWidget* _summary = nullptr;
    QLabel* _summaryRef = nullptr;
    QLabel* _summaryStatus = nullptr;
    QLabel* _summaryDate = nullptr;
    QLabel* _summaryTotal = nullptr;
    QVBoxLayout* _headerLines = nullptr;
    QVBoxLayout* _lineCards = nullptr;
    QLabel* _note = nullptr;
    QWidget* _actions = nullptr;
    // Shared with the receipt being made, which may outlive the screen.
    std::shared_ptr<bool> _receiptBusy = std::make_shared<bool>(false);
};
