#include "views/components/csv_export.h"

#include "platform/save_file_dialog.h"
#include "views/components/snack_bar.h"
#include "views/constants.h"

#include <QDir>
#include <QPointer>
#include <QWidget>

QCoro::Task<> exportCsvFile(QWidget* context, QString suggestedName, QByteArray csv) {
    const QPointer<QWidget> window = context->window();
    const QString title = QStringLiteral("Exporter en CSV");
    const QString filter = QStringLiteral("Fichier CSV (*.csv)");
    const auto path = co_await SaveFileDialog::current().askPath(context, title, suggestedName, filter);
    if (!path || !window) co_return;
    if (const auto failure = saveFileAtomically(*path, csv)) {
        showSnackBar(window, simpleSnackBarMethod(*failure, constants::kRed, constants::kBlack));
        co_return;
    }
    showSnackBar(window,
                 simpleSnackBarMethod(QStringLiteral("Exporté dans ") + QDir::toNativeSeparators(*path),
                                      constants::kGreen, constants::kBlack));
}
