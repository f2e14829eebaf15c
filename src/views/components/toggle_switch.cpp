/*
 * Draws a checkable button as a switch: a rounded track inset 2 sideways and 6 vertically from the
 * fixed size, and a white thumb that moves to the right end when checked.
 */
#include "views/components/toggle_switch.h"

#include "views/constants.h"

#include <QPainter>

ToggleSwitch::ToggleSwitch(QColor onColor, QWidget* parent)
    : QAbstractButton(parent), _onColor(std::move(onColor)) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(sizeHint());
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(2, 6, -2, -6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? _onColor : QColor(0xBD, 0xBD, 0xBD));
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // At the 52 by 32 size the thumb is 24 across, at x 4 when off and at 52 − 24 − 4 = 24 when
    // on, leaving 4 on each side.
    const qreal diameter = height() - 8;
    const qreal x = isChecked() ? width() - diameter - 4 : 4;
    painter.setPen(Qt::NoPen);
    painter.setBrush(constants::kWhite);
    painter.drawEllipse(QRectF(x, 4, diameter, diameter));
}
