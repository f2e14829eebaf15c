#pragma once

#include <QByteArray>
#include <QList>
#include <QSizeF>

#include <functional>

class QPainter;

// Makes a PDF document from pages that a callback paints. Callable from any thread, so that a long
// document is painted on a worker.
class PdfBuilder {
public:
    // Paints page `index` in points (1/72 inch) from its top left corner.
    using PagePainter = std::function<void(QPainter& painter, int index)>;

    virtual ~PdfBuilder() = default;

    // One page per size, in points, without margins of its own. Empty bytes when the document could
    // not be made.
    [[nodiscard]] virtual QByteArray build(const QList<QSizeF>& pageSizes, const PagePainter& paint,
                                           const QString& title) const = 0;

    // The builder in use: QtPdfBuilder unless a test installed another one.
    [[nodiscard]] static const PdfBuilder& current();
    static void setCurrent(const PdfBuilder* builder);
};

// QPdfWriter and QPainter: fonts are embedded as subsets, so accented letters print everywhere.
class QtPdfBuilder final : public PdfBuilder {
public:
    [[nodiscard]] QByteArray build(const QList<QSizeF>& pageSizes, const PagePainter& paint,
                                   const QString& title) const override;
};
