/*
 * Paints a fixed-size round badge: a light grey disc, with the logo image loaded from the
 * program's resources scaled to cover the circle, centred on it and clipped to its edge.
 */
#include "views/account/circle_logo.h"

#include "views/constants.h"

#include <QPainter>
#include <QPainterPath>

CircleLogo::CircleLogo(int radius, QWidget* parent)
    : QWidget(parent), _logo(QStringLiteral(":/assets/logo/mestiva-logo-orange.png")) {
    setObjectName(QStringLiteral("appLogo"));
    // The widget is a square of twice the radius: radius 40 gives 80 by 80.
    setFixedSize(2 * radius, 2 * radius);
}

void CircleLogo::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(rect()));
    painter.setClipPath(circle);
    painter.fillRect(rect(), constants::kLightGrey);
    // If the resource image could not be loaded, the grey disc alone is shown.
    if (_logo.isNull()) return;
    // Fill the circle the way an avatar picture does, keeping the logo's proportions.
    const QSizeF scaled = QSizeF(_logo.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
    const QRectF target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(),
                        scaled.height());
    painter.drawPixmap(target, _logo, QRectF(_logo.rect()));
}
