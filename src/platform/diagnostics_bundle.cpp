/*
 * Builds what goes into the support ZIP. summary collects the version, time, backend, system, Qt,
 * time zone, locale and a few preferences into text lines. zip stores that text as
 * informations.txt and each readable log file under logs/. suggestedName stamps the file name with
 * the minute of now.
 */
#include "platform/diagnostics_bundle.h"

#include "app_version.h"
#include "core/zip_writer.h"
#include "services/preferences.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSysInfo>
#include <QTimeZone>

namespace diagnostics_bundle {

QString summary(const QString& backend, const Preferences* preferences, const QDateTime& now) {
    QStringList lines{
        QStringLiteral("Mestiva %1").arg(QString::fromLatin1(mestiva::kVersion)),
        QStringLiteral("Enregistré le : %1").arg(now.toString(Qt::ISODate)),
        QStringLiteral("Serveur : %1").arg(backend),
        QStringLiteral("Système : %1 (%2, noyau %3 %4)")
            .arg(QSysInfo::prettyProductName(), QSysInfo::currentCpuArchitecture(), QSysInfo::kernelType(),
                 QSysInfo::kernelVersion()),
        QStringLiteral("Qt : %1 (compilé avec %2)")
            .arg(QString::fromLatin1(qVersion()), QStringLiteral(QT_VERSION_STR)),
        QStringLiteral("Fuseau horaire : %1").arg(QString::fromUtf8(QTimeZone::systemTimeZoneId())),
        QStringLiteral("Langue : %1").arg(QLocale::system().name()),
        QString(),
        QStringLiteral("Préférences :"),
    };
    // A null Preferences gives a single "(aucune)" line instead of the preference lines.
    if (!preferences) {
        lines << QStringLiteral("  (aucune)");
    } else {
        // Only these three integer preferences are printed by value, each as its number or
        // "(absent)". No other key is listed.
        for (const char* key : {"restaurantId", "userId", "storedTokenVoid"}) {
            const auto value = preferences->integer(QLatin1String(key));
            lines << QStringLiteral("  %1 = %2")
                         .arg(QLatin1String(key),
                              value ? QString::number(*value) : QStringLiteral("(absent)"));
        }
        // Only whether the "user" text exists is tested. Its content never reaches the summary.
        lines << QStringLiteral("  user = %1")
                     .arg(preferences->text(QStringLiteral("user"))
                              ? QStringLiteral("(enregistré, détails retirés)")
                              : QStringLiteral("(absent)"));
        // The token line is a constant; the token preference is never read.
        lines << QStringLiteral("  token = (jamais inclus)");
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QByteArray zip(const QStringList& logFiles, const QString& summary, const QDateTime& now) {
    ZipWriter writer;
    writer.add(QStringLiteral("informations.txt"), summary.toUtf8(), now);
    for (const QString& path : logFiles) {
        QFile file(path);
        // A log file that cannot be opened, such as one removed since the list was made, is
        // skipped instead of failing the whole ZIP.
        if (!file.open(QIODevice::ReadOnly)) continue;
        // The entry keeps only the file name under logs/ and the file's own modification time. For
        // example, mestiva.1.log stays distinct from mestiva.log.
        writer.add(QStringLiteral("logs/") + QFileInfo(path).fileName(), file.readAll(),
                   QFileInfo(path).lastModified());
    }
    return writer.finish();
}

QString suggestedName(const QDateTime& now) {
    // Minutes only, so two bundles made in the same minute get the same name. A time of 09:15:42
    // gives the suffix 0915.
    return QStringLiteral("mestiva-diagnostic-%1.zip").arg(now.toString(QStringLiteral("yyyy-MM-dd-HHmm")));
}

}  // namespace diagnostics_bundle
