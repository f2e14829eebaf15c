/*
 * Shows a document in Qt's print preview with a combo box for choosing among its formats. The
 * document and the chosen index live in shared pointers held by the dialog's handlers, so they
 * last as long as the dialog. Picking a format records the index, tells the caller and asks the
 * preview to repaint, and the paintRequested handler then paints the chosen format onto the
 * printer.
 */
#include "platform/print_service_preview.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>

#include <memory>

namespace {

// Plain pointer, read and set on the GUI thread; nullptr means the preview service.
PrintService* installedService = nullptr;

QPageLayout pageLayout(const QSizeF& points) {
    return QPageLayout(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch),
                       QPageLayout::Portrait, QMarginsF(), QPageLayout::Point);
}

// Pages are painted in points; the printer's device has its own resolution.
void paintFormat(QPrinter& printer, const PrintFormat& format) {
    if (format.pageSizes.isEmpty()) return;
    // Full page puts the origin at the paper's corner rather than inside the printable margins,
    // matching the margin-free page layouts.
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(format.pageSizes.first()));
    QPainter painter;
    if (!painter.begin(&printer)) return;
    for (int index = 0; index < format.pageSizes.size(); ++index) {
        if (index > 0) {
            printer.setPageLayout(pageLayout(format.pageSizes[index]));
            printer.newPage();
        }
        painter.save();
        // Converts points to device pixels: a 600 dpi printer gives 600 / 72 ≈ 8.33, so a 72-point
        // line spans 600 pixels.
        const double scale = printer.resolution() / 72.0;
        painter.scale(scale, scale);
        format.paint(painter, index);
        painter.restore();
    }
    painter.end();
}

}  // namespace

PrintService& PrintService::current() {
    static PreviewPrintService preview;
    return installedService ? *installedService : preview;
}

void PrintService::setCurrent(PrintService* service) {
    installedService = service;
}

void PreviewPrintService::print(QWidget* window, PrintDocument document) {
    auto* dialog = new QPrintPreviewDialog(window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(document.title);
    auto shared = std::make_shared<PrintDocument>(std::move(document));
    // Clamps the starting format into range: with three formats, 5 becomes 2 and -1 becomes 0.
    auto current = std::make_shared<int>(qBound(0, shared->initialFormat, int(shared->formats.size()) - 1));

    auto* formats = new QComboBox(dialog);
    formats->setObjectName(QStringLiteral("printFormat"));
    formats->setToolTip(QStringLiteral("Format du reçu"));
    for (const PrintFormat& format : shared->formats) formats->addItem(format.name);
    // Set before the change handler is connected, so the initial choice is not reported through
    // formatChosen.
    formats->setCurrentIndex(*current);
    // First in the tool bar, so that a narrow dialog does not fold it away.
    if (auto* toolBar = dialog->findChild<QToolBar*>()) {
        // With no actions, value(0) is nullptr and the widgets are appended instead.
        QAction* first = toolBar->actions().value(0);
        toolBar->insertWidget(first, new QLabel(QStringLiteral(" Format : ")));
        toolBar->insertWidget(first, formats);
        toolBar->insertSeparator(first);
    }
    dialog->resize(960, 760);

    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog,
                     [shared, current](QPrinter* printer) {
                         // Skips painting for an index outside the list, as with a document that
                         // has no formats.
                         if (*current >= 0 && *current < shared->formats.size())
                             paintFormat(*printer, shared->formats[*current]);
                     });
    QObject::connect(formats, &QComboBox::currentIndexChanged, dialog, [dialog, shared, current](int index) {
        *current = index;
        if (shared->formatChosen) shared->formatChosen(index);
        // updatePreview emits paintRequested again, so the preview redraws in the new format.
        if (auto* preview = dialog->findChild<QPrintPreviewWidget*>()) preview->updatePreview();
    });
    // open() shows the dialog window-modal and returns at once; the dialog deletes itself when
    // closed.
    dialog->open();
}
