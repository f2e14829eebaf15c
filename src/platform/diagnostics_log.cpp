/*
 * Writes Qt log messages into a size-rotated file. install() puts in a process-wide message
 * handler. That handler passes each message to the installed log's write(), then to the handler
 * that was there before, except for info and debug lines of mestiva.* categories. The destructor
 * puts the earlier handler back. write() redacts secrets, formats the line, and under a mutex
 * rotates the file when needed before appending.
 */
#include "platform/diagnostics_log.h"

#include <QDateTime>
#include <QDir>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>

#include <cstring>

namespace {

DiagnosticsLog* g_installed = nullptr;
QtMessageHandler g_previous = nullptr;

bool isOwnCategory(const char* category) {
    // 8 is the length of "mestiva.", dot included, so only categories with that prefix count as
    // the program's own. A null category never does.
    return category && std::strncmp(category, "mestiva.", 8) == 0;
}

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (g_installed) g_installed->write(type, context.category, message);
    // The program's own info lines are for the file; everything else still shows as it did.
    const bool fileOnly = isOwnCategory(context.category) && (type == QtInfoMsg || type == QtDebugMsg);
    if (!fileOnly && g_previous) g_previous(type, context, message);
}

char letter(QtMsgType type) {
    switch (type) {
        case QtDebugMsg:
            return 'D';
        case QtInfoMsg:
            return 'I';
        case QtWarningMsg:
            return 'W';
        case QtCriticalMsg:
            return 'C';
        case QtFatalMsg:
            return 'F';
    }
    // Not reached for the five Qt message types; it keeps every path returning a value.
    return '?';
}

}  // namespace

DiagnosticsLog::DiagnosticsLog(QString folder, qint64 maxFileBytes, int keptFiles)
    : m_folder(std::move(folder)), m_maxFileBytes(maxFileBytes), m_keptFiles(std::max(keptFiles, 1)) {
    QDir().mkpath(m_folder);
    m_file.setFileName(path(0));
    // When the file cannot be opened, the log stays closed and write() drops every line.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) return;
    // A file already over the limit when the log starts is rotated before the first line is
    // written.
    if (m_file.size() >= m_maxFileBytes) rotate();
}

DiagnosticsLog::~DiagnosticsLog() {
    if (m_installed) {
        // Only a log that was installed restores the earlier handler and clears the global
        // pointer.
        qInstallMessageHandler(g_previous);
        g_installed = nullptr;
        // Clearing the rules undoes the mestiva.*.info rule that install() set.
        QLoggingCategory::setFilterRules(QString());
    }
}

void DiagnosticsLog::install() {
    g_installed = this;
    m_installed = true;
    // The previous handler is kept so that messages outside the program's own info lines still
    // reach it.
    g_previous = qInstallMessageHandler(handleMessage);
    // Rules from QT_LOGGING_RULES still come after these and win.
    QLoggingCategory::setFilterRules(QStringLiteral("mestiva.*.info=true"));
}

const DiagnosticsLog* DiagnosticsLog::installed() {
    return g_installed;
}

QString DiagnosticsLog::defaultFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QStringLiteral("logs"));
}

QString DiagnosticsLog::redacted(QString text) {
    static const QRegularExpression bearer(QStringLiteral("(Bearer\\s+)\\S+"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression field(
        QStringLiteral(
            "(\"?(?:password|password_confirmation|old_password|token|access_token)\"?\\s*[:=]\\s*)"
            "(\"[^\"]*\"|[^\\s&,}]+)"),
        QRegularExpression::CaseInsensitiveOption);
    text.replace(bearer, QStringLiteral("\\1***"));
    // For example, "Bearer abc.def" becomes "Bearer ***", "\"password\":\"a b\"" becomes
    // "\"password\":***", and "token=abc&x=1" becomes "token=***&x=1".
    text.replace(field, QStringLiteral("\\1***"));
    return text;
}

void DiagnosticsLog::write(QtMsgType type, const char* category, const QString& message) {
    // A warning raised while writing (a full disk) would come back here: it is dropped instead.
    thread_local bool writing = false;
    // The flag is thread_local, so another thread's message is still written; that thread only
    // waits on the mutex.
    if (writing) return;
    writing = true;
    const auto done = qScopeGuard([] { writing = false; });
    // With its offset, so that a log read in another time zone still tells the user's clock.
    const QDateTime now = QDateTime::currentDateTime();
    // A line reads as the time with milliseconds and offset, then for example "W mestiva.api:
    // text". A null category is written as "default".
    const QByteArray line = now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODateWithMs).toUtf8() +
                            ' ' + letter(type) + ' ' + QByteArray(category ? category : "default") + ": " +
                            redacted(message).toUtf8() + '\n';
    // The line is formatted and redacted before the lock is taken, so only the file work is
    // serialised.
    const QMutexLocker locker(&m_mutex);
    if (!m_file.isOpen()) return;
    // The size check never rotates an empty file. A single line longer than maxFileBytes is
    // written into the fresh file instead of rotating again.
    if (m_file.size() + line.size() > m_maxFileBytes && m_file.size() > 0) rotate();
    m_file.write(line);
    // Flushed per line, so each line leaves QFile's buffer at once.
    m_file.flush();
}

QStringList DiagnosticsLog::files() const {
    QStringList found;
    // Missing generations are skipped. A folder holding mestiva.log and mestiva.2.log lists just
    // those two.
    for (int generation = 0; generation < m_keptFiles; ++generation) {
        if (QFileInfo::exists(path(generation))) found.append(path(generation));
    }
    return found;
}

QString DiagnosticsLog::path(int generation) const {
    const QString name =
        generation == 0 ? QStringLiteral("mestiva.log") : QStringLiteral("mestiva.%1.log").arg(generation);
    return QDir(m_folder).filePath(name);
}

void DiagnosticsLog::rotate() {
    m_file.close();
    // With keptFiles 3: mestiva.2.log is deleted, mestiva.1.log becomes mestiva.2.log, and
    // mestiva.log becomes mestiva.1.log. The renames run from the oldest down, so each target name
    // is already free.
    QFile::remove(path(m_keptFiles - 1));
    for (int generation = m_keptFiles - 2; generation >= 0; --generation) {
        QFile::rename(path(generation), path(generation + 1));
    }
    // If reopening fails, the file stays closed and later writes are dropped.
    m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
}
