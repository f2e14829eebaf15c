/*
 * Shows a picture fetched from a URL, clipped to a circle or a rounded rectangle, with a
 * placeholder until it arrives. Each setUrl cancels the current download and bumps _generation.
 * When a download finishes, its bytes are decoded on the work pool. The decoded image is shown
 * only if no newer URL was set in the meantime; otherwise it is dropped. Any failure, whether
 * empty bytes or an undecodable image, emits failed() and keeps the placeholder.
 */
#include "views/components/network_image.h"

#include "core/work_pool.h"
#include "providers/picture_download.h"
#include "views/components/icons.h"
#include "views/components/picture_bytes.h"
#include "views/constants.h"

#include <QFutureWatcher>
#include <QPainter>
#include <QPainterPath>
#include <QtConcurrent/QtConcurrentRun>

NetworkImage::NetworkImage(Shape shape, QWidget* parent) : QWidget(parent), _shape(shape) {
    setObjectName(QStringLiteral("networkImage"));
}

NetworkImage::~NetworkImage() {
    _cancel();
}

void NetworkImage::_cancel() {
    delete _download;
    _download = nullptr;
}

void NetworkImage::setPlaceholderIcon(const QString& materialName) {
    _placeholder = materialName;
    update();
}

void NetworkImage::setRadius(int radius) {
    _radius = radius;
    update();
}

void NetworkImage::setUrl(const QUrl& url) {
    _cancel();
    ++_generation;
    _url = url;
    // Clears the old picture at once, so the previous URL's image never appears under the new one
    // while it loads.
    _image = QPixmap();
    update();
    // An invalid or empty URL leaves the placeholder and emits neither loaded() nor failed().
    if (!url.isValid() || url.isEmpty()) {
        return;
    }
    _download = new PictureDownload(url, picture_bytes::kLargestFile, this);
    connect(_download, &PictureDownload::finished, this, &NetworkImage::_finished);
}

void NetworkImage::_finished(const QByteArray& bytes) {
    // Inside the download's own signal.
    _download->deleteLater();
    _download = nullptr;
    if (bytes.isEmpty()) {
        emit failed();
        return;
    }
    auto* decoding = new QFutureWatcher<QImage>(this);
    // The generation is captured now; if setUrl runs before decoding ends, the numbers differ and
    // the stale image is discarded.
    connect(decoding, &QFutureWatcher<QImage>::finished, this, [this, decoding, generation = _generation] {
        decoding->deleteLater();
        if (generation == _generation) _show(decoding->result());
    });
    decoding->setFuture(QtConcurrent::run(&workPool(), &picture_bytes::decode, bytes));
}

void NetworkImage::_show(const QImage& image) {
    if (image.isNull()) {
        emit failed();
        return;
    }
    _image = QPixmap::fromImage(image);
    update();
    emit loaded();
}

void NetworkImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = rect();
    QPainterPath clip;
    if (_shape == Shape::Circle) {
        // A circle uses the smaller side, centred, so a 100 × 60 widget shows a 60-wide circle in
        // its middle.
        const qreal side = std::min(box.width(), box.height());
        clip.addEllipse(QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side));
    } else {
        clip.addRoundedRect(box, _radius, _radius);
    }
    painter.setClipPath(clip);
    const QRectF area = clip.boundingRect();
    if (_image.isNull()) {
        painter.fillRect(area, constants::kLightGrey);
        // The placeholder icon is half the smaller side of the clip area.
        const qreal icon = std::min(area.width(), area.height()) * 0.5;
        materialIcon(_placeholder, constants::kBlueGrey)
            .paint(&painter,
                   QRectF(area.center().x() - icon / 2, area.center().y() - icon / 2, icon, icon).toRect());
        return;
    }
    // Cover or fit the area, keeping the image's proportions.
    const QSizeF scaled =
        QSizeF(_image.size())
            .scaled(area.size(), _fitInside ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
    // Centring the scaled size in the area lets the clip cut off the overflow. For example, a 200
    // × 100 image in a 64 × 64 area becomes 128 × 64 at x = −32 when covering, or 64 × 32 when fit
    // inside.
    const QRectF target(area.center().x() - scaled.width() / 2, area.center().y() - scaled.height() / 2,
                        scaled.width(), scaled.height());
    painter.drawPixmap(target, _image, QRectF(_image.rect()));
}
