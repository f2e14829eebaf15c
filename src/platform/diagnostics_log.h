#pragma once

#include <QFile>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The program's log file, for support: what the "mestiva.*" logging categories say at info level
// (start-up, requests) and every message Qt or the program sends through qDebug/qWarning. The file
// rotates: past `maxFileBytes` it becomes mestiva.1.log, and the oldest of `keptFiles` goes.
class DiagnosticsLog {
public:
    explicit DiagnosticsLog(QString folder, qint64 maxFileBytes = qint64{1} << 20, int keptFiles = 3);
    ~DiagnosticsLog();
    DiagnosticsLog(const DiagnosticsLog&) = delete;
    DiagnosticsLog& operator=(const DiagnosticsLog&) = delete;

    // Routes Qt's messages here and turns the "mestiva.*" categories on at info level. Their lines
    // go to the file only; every other message also goes where it went before.
    void install();

    void write(QtMsgType type, const char* category, const QString& message);
    // The log files on disk, newest first.
    [[nodiscard]] QStringList files() const;
    [[nodiscard]] const QString& folder() const { return m_folder; }

    // The log install() made current, if any.
    [[nodiscard]] static const DiagnosticsLog* installed();
    // The user's local application data folder, "logs" inside it.
    [[nodiscard]] static QString defaultFolder();
    // `text` with what must never reach a log blanked: bearer tokens and password or token fields.
    [[nodiscard]] static QString redacted(QString text);

private:
    [[nodiscard]] QString path(int generation) const;
    void rotate();

    QString m_folder;
    qint64 m_maxFileBytes;
    int m_keptFiles;
    QMutex m_mutex;
    QFile m_file;
    bool m_installed = false;
};
