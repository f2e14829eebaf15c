/*
 * Picks the PDF builder through a process-wide atomic pointer and builds documents with
 * QPdfWriter, one page per given size, each painted by the caller's callback in points.
 */
#include "platform/pdf_builder.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <atomic>

namespace {

// Atomic so a test can install a builder while a worker thread asks for current(); the pointer is
// stored as given and never deleted here.
std::atomic<const PdfBuilder*> installedBuilder{nullptr};

QPageLayout pageLayout(const QSizeF& size) {
    // ExactMatch keeps a custom size instead of snapping it to the nearest standard paper; no
    // margins, so painting starts at the page edge.
    return QPageLayout(QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch),
                       QPageLayout::Portrait, QMarginsF(), QPageLayout::Point);
}

}  // namespace

const PdfBuilder& PdfBuilder::current() {
    static const QtPdfBuilder qtBuilder;
    const PdfBuilder* installed = installedBuilder.load();
    return installed ? *installed : qtBuilder;
}

void PdfBuilder::setCurrent(const PdfBuilder* builder) {
    installedBuilder.store(builder);
}

QByteArray QtPdfBuilder::build(const QList<QSizeF>& pageSizes, const PagePainter& paint,
                               const QString& title) const {
    // No pages gives the same empty result as a failure.
    if (pageSizes.isEmpty()) return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) return {};
    {
        QPdfWriter writer(&buffer);
        // One device unit is one point, so the callback paints in points whatever the device.
        writer.setResolution(72);
        writer.setCreator(QStringLiteral("Mestiva"));
        writer.setTitle(title);
        // Set before begin(), which opens the first page with this layout; later pages change it
        // before newPage().
        writer.setPageLayout(pageLayout(pageSizes.first()));
        QPainter painter;
        if (!painter.begin(&writer)) return {};
        for (int index = 0; index < pageSizes.size(); ++index) {
            if (index > 0) {
                writer.setPageLayout(pageLayout(pageSizes[index]));
                if (!writer.newPage()) return {};
            }
            // Saved and restored so one page's transforms and pens do not carry into the next.
            painter.save();
            paint(painter, index);
            painter.restore();
        }
        // end() completes the document; the enclosing scope then destroys the writer before the
        // buffer's bytes are returned.
        if (!painter.end()) return {};
    }
    return bytes;
}
