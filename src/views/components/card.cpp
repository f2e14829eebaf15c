/*
 * Paints plain rounded cards and a clickable variant. Card fills its whole rectangle with one
 * colour and radius. ActionCard paints that, then a white overlay whose strength follows its hover
 * and press flags, then its centred, wrapped label. The mouse handlers set those flags and
 * repaint. A click counts only when the left button went down and came back up inside the card,
 * while Enter, Return or Space emit clicked() at once on the key press.
 */
#include "views/components/card.h"

#include "views/components/focus_ring.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

Card::Card(QColor color, int radius, QWidget* parent)
    : QFrame(parent), _color(std::move(color)), _radius(radius) {
    setObjectName(QStringLiteral("card"));
}

void Card::setColor(const QColor& color) {
    _color = color;
    // Repaints at once so the new colour shows without waiting for another event.
    update();
}

void Card::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(_color);
    painter.drawRoundedRect(rect(), _radius, _radius);
}

ActionCard::ActionCard(const QString& text, QColor color, QColor textColor, QWidget* parent)
    : Card(std::move(color), 12, parent), _text(text), _textColor(std::move(textColor)) {
    setObjectName(QStringLiteral("actionCard"));
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    focus_ring::setRadius(this, 12);
}

void ActionCard::paintEvent(QPaintEvent* event) {
    Card::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (_hovered || _pressed) {
        painter.setPen(Qt::NoPen);
        // Translucent white lightens whatever the card colour is; a press (alpha 0x40) shows
        // stronger than a hover (0x1C).
        painter.setBrush(QColor(255, 255, 255, _pressed ? 0x40 : 0x1C));
        painter.drawRoundedRect(rect(), 12, 12);
    }
    painter.setPen(_textColor);
    painter.setFont(font());
    // The 8 px inset on each side keeps wrapped text off the rounded edges.
    painter.drawText(rect().adjusted(8, 0, -8, 0), Qt::AlignCenter | Qt::TextWordWrap, _text);
}

void ActionCard::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        _pressed = true;
        update();
    }
}

void ActionCard::mouseReleaseEvent(QMouseEvent* event) {
    // The flag is cleared on every release, so a press that ends outside the card or with another
    // button leaves no pressed look behind.
    const bool wasPressed = std::exchange(_pressed, false);
    update();
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

void ActionCard::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit clicked();
        return;
    }
    Card::keyPressEvent(event);
}

void ActionCard::enterEvent(QEnterEvent*) {
    _hovered = true;
    update();
}

void ActionCard::leaveEvent(QEvent*) {
    _hovered = false;
    update();
}
