/*
 * Draws one two-line chip per menu in a flowing set and lets a keyboard cursor or a click choose
 * one. setCategories measures each chip once and keeps its natural size. _arrange turns those
 * sizes into rectangles for a given width, and painting, hit testing and up/down moves all read
 * those rectangles, so they are rebuilt on every resize and every category change. Two indices are
 * shared: _cursor is the chip the keys act on, and _selected is the chosen chip or -1. Every
 * change to either index goes through _describeCursor so a screen reader follows, and choosing a
 * chip emits chosen().
 */
#include "views/order_taking/menu_chip_group.h"

#include "views/components/focus_ring.h"
#include "views/constants.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <climits>

namespace {

constexpr int kGap = 8;
constexpr int kPaddingX = 12;
constexpr int kPaddingY = 6;
constexpr int kRadius = 8;
const QColor kDarkGreen{0x1B, 0x5E, 0x20};
// Room around the chips for the cursor's focus ring.
constexpr int kMargin = focus_ring::kOutset;

}  // namespace

MenuChipGroup::MenuChipGroup(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("menuChips"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setToolTip(QStringLiteral("Flèches pour parcourir, Entrée ou Espace pour choisir"));
    setAccessibleName(QStringLiteral("Menu"));
    focus_ring::setDrawnByWidget(this);
}

void MenuChipGroup::setCategories(const QList<MenuCategorie>& categories) {
    // The chosen menu's id is read before _chips is cleared, so that the same menu can be found
    // again after the reload; a chosen menu without an id is not kept.
    const std::optional<qint64> keptId = _selected >= 0 ? _chips[_selected].menu.id : std::nullopt;
    _chips.clear();
    _selected = -1;
    const QFont categoryFont = constants::font(13, 600);
    const QFont nameFont = constants::font(13);
    const QFontMetrics categoryMetrics(categoryFont);
    const QFontMetrics nameMetrics(nameFont);
    for (const MenuCategorie& category : categories) {
        for (const Menu& menu : category.menus) {
            Chip chip{menu, category.name.value_or(QString()), menu.name.value_or(QString()), {}};
            // The chip is as wide as the longer of its two lines. For example, a 60 px category
            // and a 90 px name give 90 + 2·12 + 4 = 118 px. Its height is both line heights plus 6
            // px above and below.
            const int width = std::max(categoryMetrics.horizontalAdvance(chip.category),
                                       nameMetrics.horizontalAdvance(chip.name));
            // A little slack: advances are rounded, and a text that just fits must not be elided.
            chip.size = QSize(width + 2 * kPaddingX + 4,
                              categoryMetrics.height() + nameMetrics.height() + 2 * kPaddingY);
            // Testing _selected < 0 keeps the first chip with that id when several share it, and
            // the size taken before the append is that chip's index.
            if (keptId && menu.id == keptId && _selected < 0) _selected = static_cast<int>(_chips.size());
            _chips.append(chip);
        }
    }
    // The cursor starts on the kept chip, or else on the first one. With no chips it is 0, which
    // the size checks elsewhere treat as no chip.
    _cursor = _selected >= 0 ? _selected : 0;
    // The chip list changed, so the rectangles are rebuilt here as well as on resize, and
    // updateGeometry lets the layout ask heightForWidth again.
    _rects = _arrange(width());
    _describeCursor();
    updateGeometry();
    update();
}

void MenuChipGroup::clearSelection() {
    _selected = -1;
    _describeCursor();
    update();
}

const Menu* MenuChipGroup::selectedMenu() const {
    return _selected >= 0 ? &_chips[_selected].menu : nullptr;
}

QString MenuChipGroup::selectedCategoryName() const {
    return _selected >= 0 ? _chips[_selected].category : QString();
}

QString MenuChipGroup::chipText(int index) const {
    return _chips[index].category + u'\n' + _chips[index].name;
}

QRect MenuChipGroup::chipRect(int index) const {
    // QList::value gives an empty QRect for an index outside the laid-out chips.
    return _rects.value(index);
}

// Places the chips left to right from the margin and wraps to a new row when the next chip would
// pass right; each row is as tall as its tallest chip, and rows are kGap apart.
QList<QRect> MenuChipGroup::_arrange(int width) const {
    QList<QRect> rects;
    const int right = width - kMargin;
    int x = kMargin;
    int y = kMargin;
    int rowHeight = 0;
    for (const Chip& chip : _chips) {
        // A chip wider than the usable width (width minus both margins, at least 1 px) is narrowed
        // to it, and paintEvent then elides its text.
        const QSize size(std::min(chip.size.width(), std::max(right - kMargin, 1)), chip.size.height());
        // x > kMargin means the row already holds a chip, so the first chip of a row never wraps,
        // however wide it is.
        if (x > kMargin && x + size.width() > right) {
            x = kMargin;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        rects.append(QRect(QPoint(x, y), size));
        x += size.width() + kGap;
        rowHeight = std::max(rowHeight, size.height());
    }
    return rects;
}

int MenuChipGroup::heightForWidth(int width) const {
    int bottom = 0;
    // QRect::bottom() is inclusive, hence the + 1, and the bottom margin is then added; with no
    // chips the height is 0.
    for (const QRect& rect : _arrange(width)) bottom = std::max(bottom, rect.bottom() + 1 + kMargin);
    return bottom;
}

QSize MenuChipGroup::sizeHint() const {
    return {300, heightForWidth(300)};
}

QSize MenuChipGroup::minimumSizeHint() const {
    return {100, 0};
}

void MenuChipGroup::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _rects = _arrange(width());
}

void MenuChipGroup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont categoryFont = constants::font(13, 600);
    const QFont nameFont = constants::font(13);
    const int categoryHeight = QFontMetrics(categoryFont).height();
    for (int i = 0; i < _chips.size() && i < _rects.size(); ++i) {
        // The half-pixel inset keeps the antialiased edge inside the chip's rectangle.
        const QRectF box = QRectF(_rects[i]).adjusted(0.5, 0.5, -0.5, -0.5);
        const bool selected = i == _selected;
        painter.setPen(Qt::NoPen);
        painter.setBrush(selected ? constants::kLightGreen : constants::kFieldGrey);
        painter.drawRoundedRect(box, kRadius, kRadius);
        // The ring is drawn only on the cursor chip, only while the group has focus, and only when
        // focus_ring allows it for this widget.
        if (hasFocus() && i == _cursor && focus_ring::shownOn(this)) focus_ring::paint(painter, box, kRadius);
        const QColor ink = selected ? kDarkGreen : constants::kBlack;
        painter.setPen(ink);
        // The category takes the top categoryHeight of the padded area and the name takes the
        // rest; both lines are elided to the padded width.
        const QRect text = _rects[i].adjusted(kPaddingX, kPaddingY, -kPaddingX, -kPaddingY);
        painter.setFont(categoryFont);
        painter.drawText(
            QRect(text.left(), text.top(), text.width(), categoryHeight), Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(categoryFont).elidedText(_chips[i].category, Qt::ElideRight, text.width()));
        painter.setFont(nameFont);
        painter.drawText(
            QRect(text.left(), text.top() + categoryHeight, text.width(), text.height() - categoryHeight),
            Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(nameFont).elidedText(_chips[i].name, Qt::ElideRight, text.width()));
    }
}

void MenuChipGroup::mousePressEvent(QMouseEvent* event) {
    for (int i = 0; i < _rects.size(); ++i) {
        // The first rectangle that contains the press wins, and the cursor moves there before
        // choosing; a press outside every chip goes on to QWidget.
        if (_rects[i].contains(event->position().toPoint())) {
            _cursor = i;
            _choose(i);
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

void MenuChipGroup::_choose(int index) {
    _selected = index;
    _describeCursor();
    update();
    // It is emitted even when the chip was already chosen.
    emit chosen();
}

void MenuChipGroup::_moveCursor(int index) {
    if (_chips.isEmpty()) return;
    // Clamping keeps Left on the first chip and Right on the last in place; with 5 chips and the
    // cursor at 4, Right asks for 5 and stays at 4.
    _cursor = std::clamp(index, 0, static_cast<int>(_chips.size()) - 1);
    _describeCursor();
    update();
}

// The chips are painted, not widgets: a screen reader hears the one under the cursor through the
// group's description.
void MenuChipGroup::_describeCursor() {
    QString text;
    // With no chips the cursor is 0 and fails this test, so the description becomes empty.
    if (_cursor < _chips.size()) {
        const Chip& chip = _chips[_cursor];
        text = chip.category.isEmpty() ? chip.name : chip.category + QStringLiteral(", ") + chip.name;
        if (_cursor == _selected) text += QStringLiteral(", choisi");
    }
    // The change is announced only when the text differs, so repeated calls on the same chip stay
    // silent.
    if (text == accessibleDescription()) return;
    setAccessibleDescription(text);
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

int MenuChipGroup::_vertical(int direction) const {
    if (_cursor >= _rects.size()) return _cursor;
    const QRect from = _rects[_cursor];
    int best = _cursor;
    int bestRowDistance = INT_MAX;
    int bestColumnDistance = INT_MAX;
    for (int i = 0; i < _rects.size(); ++i) {
        // Multiplying by direction makes rows above positive for -1. Chips on the same row or on
        // the other side are skipped.
        const int rowDistance = (_rects[i].top() - from.top()) * direction;
        if (rowDistance <= 0) continue;
        const int columnDistance = std::abs(_rects[i].center().x() - from.center().x());
        // The nearest row wins first, then the nearest centre. From a centre at x = 100, chips
        // centred at 80 and 130 on the next row give 20 and 30, so the one at 80 wins. With no row
        // in that direction, the cursor stays.
        if (rowDistance < bestRowDistance ||
            (rowDistance == bestRowDistance && columnDistance < bestColumnDistance)) {
            best = i;
            bestRowDistance = rowDistance;
            bestColumnDistance = columnDistance;
        }
    }
    return best;
}

void MenuChipGroup::keyPressEvent(QKeyEvent* event) {
    // Any modifier besides the keypad flag, such as Ctrl or Shift, leaves the key to QWidget so
    // shortcuts pass through.
    if (event->modifiers() & ~Qt::KeypadModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
        case Qt::Key_Left:
            _moveCursor(_cursor - 1);
            break;
        case Qt::Key_Right:
            _moveCursor(_cursor + 1);
            break;
        case Qt::Key_Up:
            _moveCursor(_vertical(-1));
            break;
        case Qt::Key_Down:
            _moveCursor(_vertical(1));
            break;
        case Qt::Key_Home:
            _moveCursor(0);
            break;
        case Qt::Key_End:
            _moveCursor(static_cast<int>(_chips.size()) - 1);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (_cursor < _chips.size()) _choose(_cursor);
            break;
        default:
            // Keys not handled here return before the accept below.
            QWidget::keyPressEvent(event);
            return;
    }
    event->accept();
}

void MenuChipGroup::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Repaints so the focus ring appears or disappears.
    update();
}

void MenuChipGroup::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}
