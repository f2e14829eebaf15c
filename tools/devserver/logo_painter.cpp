/*
 * Draws two 256-pixel logos from plain QPainter shapes and returns each as PNG bytes: a round
 * restaurant badge holding a plate between a fork and a knife, and a side view of a bus on white
 * for a company. Each function paints into an ARGB32 image inside its own scope, so the painter is
 * finished before encodePng reads the image.
 */
#include "logo_painter.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kSize = 256;

QByteArray encodePng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace

QByteArray paintRestaurantLogo(const QColor& background) {
    QImage image(kSize, kSize, QImage::Format_ARGB32);
    // Transparent, so the corners outside the circle inset by 8 pixels stay see-through; the
    // company logo fills white instead.
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(background);
        painter.drawEllipse(QRectF(8, 8, kSize - 16, kSize - 16));
        // A plate between a fork and a knife.
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(78, 78, 100, 100));
        painter.setBrush(background);
        // A background-coloured disc inside the 100-pixel white one leaves a 20-pixel white rim,
        // which reads as the plate.
        painter.drawEllipse(QRectF(98, 98, 60, 60));
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(50, 70, 10, 120), 5, 5);
        // Three 6-pixel tines at x 42, 52 and 62 rise above the 10-pixel handle that spans x 50 to
        // 60.
        for (int tine = 0; tine < 3; ++tine) painter.drawRect(QRectF(42 + tine * 10, 62, 6, 40));
        QPainterPath knife;
        knife.moveTo(200, 62);
        knife.cubicTo(222, 90, 218, 120, 206, 130);
        knife.lineTo(206, 190);
        knife.lineTo(196, 190);
        knife.closeSubpath();
        painter.drawPath(knife);
    }
    return encodePng(image);
}

QByteArray paintCompanyLogo(const QColor& body) {
    QImage image(kSize, kSize, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // A bus seen from the side.
        painter.setBrush(body);
        painter.drawRoundedRect(QRectF(28, 70, 200, 100), 18, 18);
        painter.setBrush(QColor(220, 240, 255));
        for (int window = 0; window < 4; ++window) painter.drawRect(QRectF(44 + window * 44, 86, 34, 34));
        painter.setBrush(QColor(40, 40, 40));
        painter.drawEllipse(QRectF(56, 150, 40, 40));
        painter.drawEllipse(QRectF(160, 150, 40, 40));
    }
    return encodePng(image);
}
