#pragma once

#include "platform/pdf_builder.h"

#include <QList>
#include <QSizeF>
#include <QString>

#include <functional>

class QWidget;

// One way of laying a document out on paper, with its pages.
struct PrintFormat {
    QString name;             // shown to the user
    QList<QSizeF> pageSizes;  // in points
    PdfBuilder::PagePainter paint;
};

struct PrintDocument {
    QString title;
    QList<PrintFormat> formats;
    int initialFormat = 0;
    // Told of every format the user switches to.
    std::function<void(int format)> formatChosen;
};

// Shows a document before printing; the user picks the format and the printer there.
class PrintService {
public:
    virtual ~PrintService() = default;

    // Returns at once; what follows (preview, printer choice, printing) is the service's own.
    virtual void print(QWidget* window, PrintDocument document) = 0;

    // The service in use: the print preview unless a test installed another one.
    [[nodiscard]] static PrintService& current();
    static void setCurrent(PrintService* service);
};
