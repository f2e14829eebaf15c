#pragma once

#include "views/orders/receipt_content.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

// The receipt laid out once into pages of positioned pieces, in points, so that the PDF, the print
// preview and the printer all paint the same pages. Laying out measures text: do it on a worker.
enum class ReceiptFormat {
    A4,        // pages of A4, content flowing over as many as it needs, no row cut
    Ticket80,  // 80 mm till roll: one narrow column of 72 mm, one page as long as the content
};

struct ReceiptItem {
    enum class Kind { Text, Image, Rule };
    Kind kind = Kind::Text;
    QRectF rect;
    QString text;
    QFont font;
    QColor color;
    Qt::Alignment alignment = Qt::AlignLeft;
    QImage image;
};

struct ReceiptPage {
    QSizeF size;  // points
    QList<ReceiptItem> items;
};

namespace receipt {

inline constexpr double kPointsPerMm = 72.0 / 25.4;

// The preview's name of each format, in the order of the enum.
[[nodiscard]] QString formatName(ReceiptFormat format);

[[nodiscard]] QList<ReceiptPage> layoutReceipt(const ReceiptContent& content, ReceiptFormat format);

void paintReceiptPage(QPainter& painter, const ReceiptPage& page);

}  // namespace receipt
