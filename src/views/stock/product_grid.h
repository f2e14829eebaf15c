#pragma once

#include "models/product.h"

#include <QAbstractListModel>
#include <QList>
#include <QListView>
#include <QStyledItemDelegate>

// Products of the product holder's list, picked by the screen (a search), in the holder's order.
// It keeps no copy of the list; the screen resets it in the signal that replaces the list.
class ProductGridModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void reset(const QList<Product>* products, QList<qsizetype> rows);
    void clear() { reset(nullptr, {}); }

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] const Product& productAt(int row) const;

    // Positions of the products whose name in lower case holds `query` (already lower case); a
    // product without a name counts as the empty name.
    [[nodiscard]] static QList<qsizetype> matching(const QList<Product>& products, const QString& query);

private:
    const QList<Product>* m_products = nullptr;
    QList<qsizetype> m_rows;
};

// Paints a product as a purchase tile (round shopping-bag badge above the name) or as a stock card
// (name, category, stock line on light grey).
class ProductGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum class Style { Tile, Card };
    explicit ProductGridDelegate(Style style, QObject* parent = nullptr)
        : QStyledItemDelegate(parent), m_style(style) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    Style m_style;
};

// A grid whose cells are at most `maxCellWidth` wide and keep `ratio` (width / height): as many
// columns as that width allows, sharing the whole width.
class ProductGridView : public QListView {
    Q_OBJECT
public:
    ProductGridView(int maxCellWidth, double ratio, QWidget* parent = nullptr);
    [[nodiscard]] QSize cellSize() const { return gridSize(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _layoutCells();
    int m_maxCellWidth;
    double m_ratio;
};
