#pragma once

#include "models/product_categorie.h"
#include "views/stock/sent_stock.h"

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

class BusyButton;
class FormField;
class PullToRefresh;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class UnsettledSave;

// The category holder's list, as it is.
class CategoryListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    void reset(const QList<ProductCategorie>* categories);
    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] const ProductCategorie& categoryAt(int row) const { return (*m_categories)[row]; }

private:
    const QList<ProductCategorie>* m_categories = nullptr;
};

// Name on one line, description on at most two, a divider indented on the left.
class CategoryRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The restaurant's product categories; a tapped category closes the screen and goes back to the
// opener (the product form picks its category here). "Catégorie" adds one in a bottom sheet whose
// texts stay between openings until a save succeeds.
class CategoryProductScreen : public QWidget {
    Q_OBJECT
public:
    explicit CategoryProductScreen(QString title, QWidget* parent = nullptr);

private:
    void _redraw();
    void _pick(const QModelIndex& index);
    void _setSaving(bool saving);
    QCoro::Task<> _openBottomSheet();
    // `resend`: the panel's "Renvoyer", the sheet frozen as it was sent.
    QCoro::Task<> addCategory(bool resend = false);
    // After a lost answer: a resend the backend replays, or a look in the categories.
    QCoro::Task<> _settleLost(bool reload);
    void _confirmed();
    QCoro::Task<> _reconnect();

    QString _title;
    // The sheet's texts belong to the screen.
    QString _nameText;
    QString _descriptionText;
    bool _isSaving = false;
    bool _picked = false;
    UnsettledSave* _unsettled = nullptr;
    SentCategory _sent;

    QStackedWidget* _pages = nullptr;
    QWidget* _loadingPage = nullptr;
    QWidget* _errorPage = nullptr;
    QLabel* _errorText = nullptr;
    QPushButton* _reconnectRow = nullptr;
    QLabel* _emptyPage = nullptr;
    PullToRefresh* _listPage = nullptr;
    QListView* _list = nullptr;
    CategoryListModel* _model = nullptr;
    QPointer<QWidget> _sheet;
    QPointer<FormField> _sheetName;
    QPointer<BusyButton> _sheetButton;
};
