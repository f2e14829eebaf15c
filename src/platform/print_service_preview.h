#pragma once

#include "platform/print_service.h"

// QPrintPreviewDialog with a format box in its tool bar. Its printer list holds the system's
// printers, print-to-PDF among them.
class PreviewPrintService final : public PrintService {
public:
    void print(QWidget* window, PrintDocument document) override;
};
