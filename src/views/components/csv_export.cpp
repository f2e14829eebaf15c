/*
 * Saves a byte buffer to a path chosen in the platform save dialog and reports the outcome in a
 * snack bar. exportCsvFile only fills in the CSV title, filter and message.
 */
#include "views/components/csv_export.h"

#include "platform/save_file_dialog.h"
#include "views/components/snack_bar.h"
#include "views/constants.h"

#include <QDir>
#include <QPointer>
#include <QWidget>

QCoro::Task<> exportFile(QWidget* context, QString title, QString filter, QString suggestedName,
                         QByteArray bytes, QString donePrefix) {
    // The window is taken before the await because it may close while the dialog is open; the
    // QPointer then reads null and nothing is shown.
    const QPointer<QWidget> window = context->window();
    const auto path = co_await SaveFileDialog::current().askPath(context, title, suggestedName, filter);
    if (!path || !window) co_return;
    if (const auto failure = saveFileAtomically(*path, bytes)) {
        showError(window, *failure);
        co_return;
    }
    showSuccess(window, donePrefix + QDir::toNativeSeparators(*path));
}

QCoro::Task<> exportCsvFile(QWidget* context, QString suggestedName, QByteArray csv) {
    const QString title = QStringLiteral("Exporter en CSV");
    const QString filter = QStringLiteral("Fichier CSV (*.csv)");
    const QString done = QStringLiteral("Exporté dans ");
    co_await exportFile(context, title, filter, suggestedName, csv, done);
}
