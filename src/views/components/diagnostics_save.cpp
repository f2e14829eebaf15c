#include "views/components/diagnostics_save.h"

#include "api_config.h"
#include "core/work_pool.h"
#include "platform/diagnostics_bundle.h"
#include "platform/diagnostics_log.h"
#include "platform/settings_preferences.h"
#include "views/components/choice_dialog.h"
#include "views/components/csv_export.h"
#include "views/constants.h"

#include <QDateTime>
#include <QFuture>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

namespace {

// Built outside the coroutine: GCC 12 cannot take a braced list of records inside one.
QList<DialogButton> offerButtons() {
    return {{QStringLiteral("Plus tard"), constants::kDarkGrey, QStringLiteral("later")},
            {QStringLiteral("Enregistrer…"), constants::kBrandOrange, QStringLiteral("save")}};
}

// The facts are read here, on the calling thread; the log files are read and deflated on a worker.
QFuture<QByteArray> buildBundle(const QDateTime& now) {
    // The preferences the session keeps, read from where it writes them.
    const SettingsPreferences preferences;
    QString summary = diagnostics_bundle::summary(QString::fromUtf8(mestiva::kApiBaseUrl), &preferences, now);
    const DiagnosticsLog* log = DiagnosticsLog::installed();
    QStringList files = log ? log->files() : QStringList();
    return QtConcurrent::run(&workPool(), [files = std::move(files), summary = std::move(summary), now] {
        return diagnostics_bundle::zip(files, summary, now);
    });
}

}  // namespace

QCoro::Task<> saveDiagnostics(QWidget* context) {
    QPointer<QWidget> self(context);
    const QDateTime now = QDateTime::currentDateTime();
    // Reading and deflating a few megabytes of log would hold up the window for a moment. Started
    // outside the await: GCC 12 mishandles a lambda with captures made inside a co_await.
    const QFuture<QByteArray> building = buildBundle(now);
    const QByteArray bundle = co_await building;
    if (!self) co_return;
    const QString title = QStringLiteral("Enregistrer les informations de diagnostic");
    const QString filter = QStringLiteral("Archive ZIP (*.zip)");
    const QString name = diagnostics_bundle::suggestedName(now);
    const QString done = QStringLiteral("Informations de diagnostic enregistrées dans ");
    co_await exportFile(self, title, filter, name, bundle, done);
}

QCoro::Task<> offerDiagnosticsAfterAbnormalEnd(QWidget* context) {
    QPointer<QWidget> self(context);
    const QString title = QStringLiteral("Fermeture inattendue");
    const QString text = QStringLiteral(
        "Mestiva ne s'est pas fermé normalement la dernière fois. Vous pouvez enregistrer "
        "les informations de diagnostic pour les envoyer au support.");
    const std::optional<QString> answer = co_await showChoiceDialog(context, title, text, offerButtons());
    if (!self || answer != QStringLiteral("save")) co_return;
    co_await saveDiagnostics(self);
}
