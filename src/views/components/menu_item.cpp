/*
 * Paints a menu row by hand and turns a click, tap or Return/Enter/Space into the stored action.
 * From left to right the row holds padding, the icon, a gap, the title, 8 px, the chevron and
 * padding again. sizeHint, minimumSizeHint and _titleRect all rely on this same arithmetic. Hover
 * and press state are kept as flags that only change the painted tint.
 */
#include "views/components/menu_item.h"

#include "views/components/focus_ring.h"
#include "views/components/icons.h"
#include "views/constants.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kRowHeight = 56;
constexpr int kHorizontalPadding = 16;
constexpr int kGap = 32;

}  // namespace

MenuItem::MenuItem(const QIcon& icon, QString title, std::function<void()> action, QWidget* parent)
    : QWidget(parent),
      _icon(icon),
      _chevron(materialIcon(QStringLiteral("chevron_right"), constants::kDarkGrey)),
      _title(std::move(title)),
      _action(std::move(action)) {
    setObjectName(QStringLiteral("menuItem"));
    setFont(constants::font(16, 500));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(_title);
    focus_ring::setRadius(this, constants::kCardRadius);
}

QSize MenuItem::sizeHint() const {
    const int text = fontMetrics().horizontalAdvance(_title);
    // The preferred width is the full row with the title unshortened. minimumSizeHint is the same
    // sum without the text, so a narrow row still keeps both icons and shortens the title.
    return {2 * kHorizontalPadding + 2 * constants::kIconSize + kGap + 8 + text, kRowHeight};
}

QSize MenuItem::minimumSizeHint() const {
    return {2 * kHorizontalPadding + 2 * constants::kIconSize + kGap + 8, kRowHeight};
}

QRect MenuItem::_titleRect() const {
    const int left = kHorizontalPadding + constants::kIconSize + kGap;
    const int right = width() - kHorizontalPadding - constants::kIconSize - 8;
    // On a row narrower than the fixed parts the width is clamped to 0, and the elided title then
    // comes out empty.
    return {left, 0, std::max(0, right - left), height()};
}

QString MenuItem::shownTitle() const {
    return fontMetrics().elidedText(_title, Qt::ElideRight, _titleRect().width());
}

void MenuItem::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (_hovered || _pressed) {
        painter.setPen(Qt::NoPen);
        // A light black wash shows hover (alpha 0x0A) and a darker one shows press (alpha 0x1F).
        painter.setBrush(QColor(0, 0, 0, _pressed ? 0x1F : 0x0A));
        painter.drawRoundedRect(rect(), constants::kCardRadius, constants::kCardRadius);
    }
    const int iconTop = (height() - constants::kIconSize) / 2;
    _icon.paint(&painter, QRect(kHorizontalPadding, iconTop, constants::kIconSize, constants::kIconSize));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(_titleRect(), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shownTitle());
    _chevron.paint(&painter, QRect(width() - kHorizontalPadding - constants::kIconSize, iconTop,
                                   constants::kIconSize, constants::kIconSize));
}

void MenuItem::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        _pressed = true;
        update();
    }
}

void MenuItem::mouseReleaseEvent(QMouseEvent* event) {
    // The press flag is cleared on every release, whatever the button, so the pressed tint never
    // stays.
    const bool wasPressed = std::exchange(_pressed, false);
    update();
    // The action runs only for a left press that is also released inside the row; dragging off
    // before releasing cancels it.
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        _run();
    }
}

void MenuItem::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        _run();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MenuItem::enterEvent(QEnterEvent*) {
    _hovered = true;
    update();
}

void MenuItem::leaveEvent(QEvent*) {
    _hovered = false;
    update();
}

void MenuItem::_run() {
    // A row built without an action is harmless to activate.
    if (_action) {
        _action();
    }
}
