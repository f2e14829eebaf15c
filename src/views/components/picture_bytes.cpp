/*
 * Decodes downloaded bytes into an image, refusing oversized files and images before decoding
 * them.
 */
#include "views/components/picture_bytes.h"

#include <QBuffer>
#include <QImageReader>

namespace picture_bytes {

QImage decode(const QByteArray& bytes) {
    if (bytes.isEmpty() || bytes.size() > kLargestFile) return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // The product is taken in qint64 because a width and height near 50000 each would overflow an
    // int.
    if (size.isValid() && qint64{size.width()} * size.height() > kMostPixels) return {};
    // Also guards formats whose header tells no size.
    reader.setAllocationLimit(static_cast<int>(kMostPixels * 4 >> 20) + 1);
    return reader.read();
}

}  // namespace picture_bytes
