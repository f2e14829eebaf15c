/*
 * Draws a pill-shaped checkable chip and provides a wrapping layout for rows of them. ChoiceChip
 * sizes itself from its text and paints filled when checked and outlined otherwise. FlowLayout
 * positions items through one routine, _arrange, used both to measure (heightForWidth) and to
 * place (setGeometry), so the height it reports matches where the items land.
 */
#include "views/components/choice_chip.h"

#include "views/components/focus_ring.h"
#include "views/constants.h"

#include <QPainter>

ChoiceChip::ChoiceChip(const QString& text, QWidget* parent)
    : QAbstractButton(parent), _selectedColor(constants::kBrandOrange) {
    setObjectName(QStringLiteral("choiceChip"));
    setText(text);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFont(constants::font(14, 500));
    // Half the hint height (16) makes the focus ring follow the pill's round ends; the hint
    // depends on the font set just above.
    focus_ring::setRadius(this, sizeHint().height() / 2.0);
}

void ChoiceChip::setSelectedColor(const QColor& color) {
    _selectedColor = color;
    update();
}

QSize ChoiceChip::sizeHint() const {
    // Adds 16 px of padding on each side of the text; the height is always 32.
    return {fontMetrics().horizontalAdvance(text()) + 32, 32};
}

void ChoiceChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Insetting by half a pixel keeps the 1 px outline on whole pixels instead of blurred across
    // two.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = box.height() / 2;
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(_selectedColor);
    } else {
        painter.setPen(QPen(constants::kFieldGrey, 1));
        painter.setBrush(underMouse() ? constants::kLightGrey : QColor(Qt::white));
    }
    painter.drawRoundedRect(box, radius, radius);
    painter.setPen(isChecked() ? QColor(Qt::white) : constants::kDarkGrey);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent), _gap(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    // The layout owns its items; takeAt returns null once the list is empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

void FlowLayout::addItem(QLayoutItem* item) {
    _items.append(item);
}

QLayoutItem* FlowLayout::takeAt(int index) {
    return index >= 0 && index < _items.size() ? _items.takeAt(index) : nullptr;
}

int FlowLayout::heightForWidth(int width) const {
    return _arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : _items) {
        size = size.expandedTo(item->minimumSize());
    }
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    _arrange(rect, true);
}

int FlowLayout::_arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    for (QLayoutItem* item : _items) {
        if (item->isEmpty()) {
            continue;
        }
        const QSize size = item->sizeHint();
        // Wraps only when the line already holds something, so an item wider than the area still
        // gets a line of its own. Example with width 100, gap 8 and 60×32 items: the first sits at
        // x 0, the second would reach 128 > 100 and moves to y 40.
        if (x > area.x() && x + size.width() > area.right() + 1) {
            x = area.x();
            y += lineHeight + _gap;
            lineHeight = 0;
        }
        if (apply) {
            item->setGeometry(QRect(QPoint(x, y), size));
        }
        x += size.width() + _gap;
        lineHeight = std::max(lineHeight, size.height());
    }
    // The height is measured from the top of `rect` and includes the bottom margin; for the
    // example above it is 40 + 32 = 72.
    return y + lineHeight - rect.y() + contentsMargins().bottom();
}
