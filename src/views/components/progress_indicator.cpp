/*
 * Draws a spinning, breathing arc driven by one looping animation. The animation runs from 0 to 1
 * over 1400 ms and repeats forever, and each new value triggers a repaint. It is started on show
 * and stopped on hide, so a hidden spinner causes no repaints.
 */
#include "views/components/progress_indicator.h"

#include <QHBoxLayout>

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>
#include <numbers>

namespace {

constexpr int kPeriodMs = 1400;
constexpr qreal kStroke = 4.0;

}  // namespace

ProgressIndicator::ProgressIndicator(QColor color, QWidget* parent)
    : QWidget(parent), _color(std::move(color)), _animation(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("progressIndicator"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    _animation->setStartValue(0.0);
    _animation->setEndValue(1.0);
    _animation->setDuration(kPeriodMs);
    // A loop count of −1 repeats without end.
    _animation->setLoopCount(-1);
    connect(_animation, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

ProgressIndicator::~ProgressIndicator() {
    _animation->stop();
}

void ProgressIndicator::setColor(const QColor& color) {
    _color = color;
    update();
}

bool ProgressIndicator::isAnimating() const {
    return _animation->state() == QAbstractAnimation::Running;
}

void ProgressIndicator::showEvent(QShowEvent* event) {
    _animation->start();
    QWidget::showEvent(event);
}

void ProgressIndicator::hideEvent(QHideEvent* event) {
    _animation->stop();
    QWidget::hideEvent(event);
}

void ProgressIndicator::paintEvent(QPaintEvent*) {
    const qreal t = _animation->currentValue().toReal();
    // The arc is inset by the stroke plus 2 px so its round caps stay inside; at the 36 × 36 hint,
    // side is 30 and the box starts at (3, 3).
    const qreal side = std::min(width(), height()) - kStroke - 2;
    const QRectF box((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    // The arc grows and shrinks once per turn while the whole spinner rotates.
    const qreal sweep = 30.0 + 240.0 * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * t));
    // The start turns 1.5 full circles per period, clockwise, because the angle is negative, and
    // stays centred on the arc.
    const qreal start = -360.0 * t * 1.5 - sweep / 2.0;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(_color, kStroke, Qt::SolidLine, Qt::RoundCap));
    // Qt measures arc angles in sixteenths of a degree; the negative span draws the arc clockwise
    // from the start.
    painter.drawArc(box, static_cast<int>(start * 16), static_cast<int>(-sweep * 16));
}
