/*
 * Turns a QLabel into a link-like control. It emits clicked() after a full left click inside it,
 * or on Enter, Return or Space while it has focus, which it takes only by Tab.
 */
#include "views/components/clickable_label.h"

#include <QKeyEvent>
#include <QMouseEvent>

ClickableLabel::ClickableLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void ClickableLabel::mousePressEvent(QMouseEvent* event) {
    _pressed = event->button() == Qt::LeftButton;
    // Accepting keeps the press from reaching the parent widget.
    event->accept();
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
    const bool inside = rect().contains(event->position().toPoint());
    // A release outside the label cancels the click, as with buttons.
    if (_pressed && event->button() == Qt::LeftButton && inside) {
        _pressed = false;
        emit clicked();
        return;
    }
    _pressed = false;
}

void ClickableLabel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}
