/*
 * Shows products as a grid of cells. ProductGridModel holds a pointer to a product list plus a
 * list of indices into it, so a filter made by matching selects products without copying them.
 * ProductGridDelegate paints each cell either as a tile (icon badge and name) or as a card (name,
 * category, stock line), according to its style. ProductGridView lays the cells out in wrapping
 * icon mode and, on each resize, sets a grid size that fills the width with columns no wider than
 * the given maximum, at the given width-to-height ratio; the delegate's size hint returns that
 * grid size.
 */
#include "views/stock/product_grid.h"

#include "views/components/focus_ring.h"
#include "views/components/icons.h"
#include "views/constants.h"
#include "views/stock/stock_texts.h"

#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

// `rows` index into `products`; with null products the rows are dropped, so no index is left
// pointing into nothing.
void ProductGridModel::reset(const QList<Product>* products, QList<qsizetype> rows) {
    beginResetModel();
    m_products = products;
    m_rows = products ? std::move(rows) : QList<qsizetype>();
    endResetModel();
}

int ProductGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant ProductGridModel::data(const QModelIndex& index, int role) const {
    // productAt doesn't check bounds, so a row past the end is refused here.
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    const Product& product = productAt(index.row());
    switch (role) {
        case Qt::DisplayRole:
            return product.name.value_or(QString());
        case Qt::AccessibleTextRole:
            return stock_texts::productName(product) + QStringLiteral(", ") + stock_texts::stockLine(product);
        default:
            return {};
    }
}

// A visible row is mapped through m_rows to its product; callers must pass a row below rowCount.
const Product& ProductGridModel::productAt(int row) const {
    return (*m_products)[m_rows[row]];
}

// Only the name is lowered, so a query with capitals matches no name; an empty query matches every
// product, nameless ones included.
QList<qsizetype> ProductGridModel::matching(const QList<Product>& products, const QString& query) {
    QList<qsizetype> rows;
    for (qsizetype i = 0; i < products.size(); ++i)
        if (products[i].name.value_or(QString()).toLower().contains(query)) rows.append(i);
    return rows;
}

namespace {

// Each cell shrinks by half the gap on every side, so neighbouring cells end up 10 px apart.
constexpr int kGap = 10;

// Up to `maxLines` lines of `text` in `rect`, the last one cut with an ellipsis; returns the height used.
int drawLines(QPainter* painter, const QRect& rect, const QString& text, const QFont& font, int maxLines,
              Qt::Alignment align) {
    const QFontMetrics metrics(font);
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList lines;
    for (int i = 0; i < maxLines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(rect.width());
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
        // On the last allowed line, text left over replaces that line with the whole remainder
        // elided.
        if (i == maxLines - 1 && line.textStart() + line.textLength() < text.size())
            lines.last() = metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, rect.width());
    }
    layout.endLayout();
    painter->setFont(font);
    int y = rect.top();
    for (const QString& line : lines) {
        painter->drawText(QRect(rect.left(), y, rect.width(), metrics.height()), align | Qt::AlignVCenter,
                          line);
        y += metrics.height();
    }
    // Height used is lines times line height: two lines of 20 px give 40.
    return y - rect.top();
}

}  // namespace

void ProductGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const auto* model = qobject_cast<const ProductGridModel*>(index.model());
    if (!model) return;
    const Product& product = model->productAt(index.row());
    const QRect cell = option.rect.adjusted(kGap / 2, kGap / 2, -kGap / 2, -kGap / 2);
    const bool focused = option.state & QStyle::State_HasFocus;
    const bool hovered = option.state & QStyle::State_MouseOver;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(cell, constants::kCardRadius, constants::kCardRadius);
    // Cards are filled light grey; tiles are white, tinted warm on hover, and get a thin outline.
    painter->fillPath(card, m_style == Style::Card
                                ? constants::kLightGrey
                                : (hovered ? QColor(0xFF, 0xF3, 0xE0) : constants::kWhite));
    if (m_style == Style::Tile) {
        painter->setPen(QPen(constants::kFieldGrey, 1));
        painter->drawPath(card);
    }
    if (focused && focus_ring::shownOn(option.widget))
        focus_ring::paint(*painter, QRectF(cell), constants::kCardRadius);

    if (m_style == Style::Tile) {
        // The badge is 44 px or half the cell height if smaller; in a cell 150 px high its top is
        // max(8, 75 − 44 − 4) = 27 px down.
        const int badge = std::min(44, cell.height() / 2);
        const QRect circle(cell.center().x() - badge / 2,
                           cell.top() + std::max(8, cell.height() / 2 - badge - 4), badge, badge);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(0xFF, 0xE0, 0xB2));
        painter->drawEllipse(circle);
        materialIcon(QStringLiteral("shopping_bag"), constants::kBrandOrange)
            .paint(painter, circle.adjusted(badge / 5, badge / 5, -badge / 5, -badge / 5));
        painter->setPen(constants::kBlack);
        // Up to two centred name lines, 6 px below the badge, 8 px in from each side.
        drawLines(
            painter,
            QRect(cell.left() + 8, circle.bottom() + 6, cell.width() - 16, cell.bottom() - circle.bottom()),
            product.name.value_or(QString()), constants::font(14, QFont::Bold), 2, Qt::AlignHCenter);
    } else {
        const QRect inner = cell.adjusted(12, 12, -12, -12);
        painter->setPen(constants::kBlack);
        int y = inner.top();
        y += drawLines(painter, QRect(inner.left(), y, inner.width(), inner.height()),
                       stock_texts::productName(product), constants::font(16, QFont::Bold), 2, Qt::AlignLeft);
        if (product.category) {
            painter->setPen(QColor(0x75, 0x75, 0x75));
            y += 4 + drawLines(painter, QRect(inner.left(), y + 4, inner.width(), inner.height()),
                               product.category->name.value_or(QString()), constants::font(14), 1,
                               Qt::AlignLeft);
        }
        painter->setPen(constants::kDarkGrey);
        drawLines(painter, QRect(inner.left(), y + 6, inner.width(), inner.height()),
                  stock_texts::stockLine(product), constants::font(14, QFont::Medium), 1, Qt::AlignLeft);
    }
    painter->restore();
}

QSize ProductGridDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // Cells take the view's grid size so that they fill the columns set by _layoutCells; outside a
    // QListView they are 200 by 150.
    if (const auto* view = qobject_cast<const QListView*>(option.widget)) return view->gridSize();
    return {200, 150};
}

ProductGridView::ProductGridView(int maxCellWidth, double ratio, QWidget* parent)
    : QListView(parent), m_maxCellWidth(maxCellWidth), m_ratio(ratio) {
    setViewMode(QListView::IconMode);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setWrapping(true);
    setDragEnabled(false);
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setMouseTracking(true);
    setSpacing(0);
    // Sets the grid before the first resize, so cells have a size from the start.
    _layoutCells();
}

void ProductGridView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // Each resize recomputes the columns and cell size.
    _layoutCells();
}

void ProductGridView::_layoutCells() {
    // The scroll bar's width is kept aside whether it shows or not, so that its coming and going
    // never changes the columns; one pixel more so that the last column never wraps.
    const int width = std::max(1, contentsRect().width() - verticalScrollBar()->sizeHint().width() - 1);
    // Rounding up keeps every column within the maximum: width 1000 with a maximum of 300 gives
    // ceil(3.33) = 4 columns of 250 px.
    const int columns = std::max(1, static_cast<int>(std::ceil(double(width) / m_maxCellWidth)));
    const int cellWidth = width / columns;
    // Height follows the ratio, at least 1 px: 250 px wide at ratio 1.25 gives 200 px.
    const QSize size(cellWidth, std::max(1, static_cast<int>(std::lround(cellWidth / m_ratio))));
    // The grid is set only when it changes, avoiding a needless relayout.
    if (gridSize() != size) setGridSize(size);
}
