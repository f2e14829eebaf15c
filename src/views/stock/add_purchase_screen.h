#pragma once

#include "core/money.h"
#include "models/product.h"
#include "views/stock/sent_stock.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <variant>

class BusyButton;
class DraftKeeper;
class ProductGridModel;
class ProductGridView;
class PullToRefresh;
class QBoxLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class ToggleSwitch;
class UnsettledPanel;
class UnsettledSave;

// Records a purchase of stock: products picked from the grid (search in the top bar), a quantity
// (fractions and decimal commas allowed) and a unit price for each, the amount to pay and whether it
// is paid. Amounts are computed exactly in hundredths. Everything works from the keyboard: typing
// searches, Enter adds the first match and lands in its quantity, Tab goes to its price, Enter goes
// back to the search, Ctrl+S saves. What is typed is kept as a draft until the backend confirms the
// purchase or the user abandons it.
class AddPurchaseScreen : public QWidget {
    Q_OBJECT
public:
    explicit AddPurchaseScreen(QWidget* parent = nullptr);
    ~AddPurchaseScreen() override;

    // One selected product.
    struct Row {
        qint64 id = 0;
        QString name;
        // An integer until the quantity field is edited: an untouched 1 is sent as the JSON 1.
        std::variant<qint64, double> quantity = qint64(1);
        double unitPrice = 0;  // as typed, sent as such
        [[nodiscard]] double quantityValue() const;
        [[nodiscard]] Money lineTotal() const;
        QPointer<QWidget> widget;
        QPointer<QLineEdit> quantityField;
        QPointer<QLineEdit> priceField;
        QPointer<QLabel> totalLabel;
    };

    [[nodiscard]] const QList<Row>& rows() const { return _rows; }
    [[nodiscard]] Money purchaseTotal() const { return _purchaseTotal; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void _buildTopBar();
    QWidget* _buildGridPanel();
    QWidget* _buildSelectionPanel();
    void _redrawGrid();
    void _startSearch();
    void _stopSearch();
    void _addFirstMatch();
    void addProduct(const Product& product);
    void removeProduct(qint64 id);
    void updateProductQuantity(qint64 id, const QString& text);
    void updateProductPrice(qint64 id, const QString& text);
    void updateTotalAmount();
    void _addRowWidget(Row& row);
    void _showQuantity(Row& row);
    void _redrawRow(const Row& row);
    void _redrawSelection();
    void _setSaving(bool saving);
    void _reset();
    [[nodiscard]] Row* _row(qint64 id);
    // The message naming the first field that does not read; empty when all do.
    [[nodiscard]] QString _invalidField(QWidget** field) const;
    // `resend`: the panel's "Renvoyer", the form frozen as it was sent.
    QCoro::Task<> savePurchase(bool resend = false);
    // After a lost answer: a resend the backend replays, or a look in the purchases (`reload`: read
    // again first).
    QCoro::Task<> _settleLost(bool reload);
    // The purchase the form holds, as the request sends it.
    [[nodiscard]] SentPurchase _asSent() const;
    void _confirmed();
    [[nodiscard]] std::optional<QByteArray> _draftJson() const;
    void _restoreDraft(const QByteArray& bytes);
    void _checkRestoredRows();

    QList<Row> _rows;
    Money _purchaseTotal;
    bool _isSearching = false;
    bool _isSaving = false;
    bool _focusGiven = false;
    bool _offered = false;
    // Rows brought back from a draft, checked against the products once they are known.
    bool _restoredRowsToCheck = false;
    DraftKeeper* _draft = nullptr;
    UnsettledSave* _unsettled = nullptr;
    // The last purchase sent, with the list as it stood at its first press.
    SentPurchase _sent;

    QLabel* _title = nullptr;
    QLineEdit* _search = nullptr;
    QToolButton* _searchButton = nullptr;
    QToolButton* _closeSearchButton = nullptr;
    QBoxLayout* _split = nullptr;
    QStackedWidget* _gridPages = nullptr;
    QWidget* _gridLoading = nullptr;
    QLabel* _gridError = nullptr;
    QLabel* _gridEmpty = nullptr;
    PullToRefresh* _gridPage = nullptr;
    ProductGridView* _grid = nullptr;
    ProductGridModel* _gridModel = nullptr;
    QWidget* _selectionPanel = nullptr;
    QStackedWidget* _selectionPages = nullptr;
    QLabel* _noSelection = nullptr;
    QScrollArea* _rowsArea = nullptr;
    QVBoxLayout* _rowsLayout = nullptr;
    QLineEdit* _totalField = nullptr;
    QLineEdit* _toPayField = nullptr;
    ToggleSwitch* _paidSwitch = nullptr;
    UnsettledPanel* _unsettledPanel = nullptr;
    BusyButton* _saveButton = nullptr;
};
