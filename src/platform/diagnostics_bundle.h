#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

class Preferences;

// What the user sends to support in one ZIP: the log files under logs/, and informations.txt with
// the version, system, Qt, backend address and the preferences. Never the token, and of the stored
// user only that there is one (it holds names, phone numbers and addresses).
namespace diagnostics_bundle {

[[nodiscard]] QString summary(const QString& backend, const Preferences* preferences, const QDateTime& now);
[[nodiscard]] QByteArray zip(const QStringList& logFiles, const QString& summary, const QDateTime& now);
// "mestiva-diagnostic-2025-06-02-0915.zip"
[[nodiscard]] QString suggestedName(const QDateTime& now);

}  // namespace diagnostics_bundle
