/*
 * Launches a devserver on a fresh SQLite database in a given or temporary folder, or adopts one
 * already running through attach, and stops it on destruction. start reads the server's stdout
 * until it announces its loopback URL, which becomes the base URL. Its stderr goes to a log file
 * that scanServerLog later reads to count failed requests.
 */
#include "server_under_test.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>

#include <csignal>
#endif

ServerUnderTest::~ServerUnderTest() {
    stop();
}

QString ServerUnderTest::start(const QString& program, const QString& password,
                               const QString& workDirectory) {
    QString directory = workDirectory;
    if (directory.isEmpty()) {
        // Held in a member so the folder outlives this call.
        m_temporary = std::make_unique<QTemporaryDir>();
        if (!m_temporary->isValid()) return QStringLiteral("cannot create a temporary folder");
        directory = m_temporary->path();
    } else if (!QDir().mkpath(directory)) {
        return QStringLiteral("cannot create ") + directory;
    }
    m_database = QDir(directory).filePath(QStringLiteral("load.sqlite"));
    m_log = QDir(directory).filePath(QStringLiteral("devserver.log"));
    // Removes a leftover database and its WAL and shared-memory files so each run starts from the
    // seed.
    for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(m_database + suffix);

    m_process.setProgram(program);
    // Port 0 lets the server choose a free port, which is learned from the announced URL.
    m_process.setArguments({"--host", "127.0.0.1", "--port", "0", "--db", m_database, "--seed", "demo",
                            "--demo-password", password});
    m_process.setStandardErrorFile(m_log);
#ifdef Q_OS_LINUX
    // A tool killed outright must not leave its server behind.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
    m_process.start();
    if (!m_process.waitForStarted(10000)) return QStringLiteral("cannot start ") + program;
    static const QRegularExpression listening(QStringLiteral("listening on (http://127\\.0\\.0\\.1:\\d+)"));
    QByteArray output;
    const QDeadlineTimer deadline(60000);
    // All stdout so far is kept and rematched, so an announcement split across reads still
    // matches. The loop ends early if the server exits.
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        m_process.waitForReadyRead(200);
        output += m_process.readAllStandardOutput();
        const auto match = listening.match(QString::fromUtf8(output));
        if (match.hasMatch()) {
            m_baseUrl = match.captured(1);
            return {};
        }
    }
    // Reached after 60 seconds without an announcement, or when the server exits first.
    return QStringLiteral("the devserver did not start; see ") + m_log;
}

void ServerUnderTest::attach(const QString& url, const QString& database) {
    m_baseUrl = url;
    m_database = database;
}

bool ServerUnderTest::stop() {
    if (m_process.state() == QProcess::NotRunning) return m_process.exitStatus() == QProcess::NormalExit;
    m_process.terminate();
    // A forced kill counts as unclean even if the process then ends.
    if (!m_process.waitForFinished(15000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
        return false;
    }
    return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

ServerLogFindings scanServerLog(const QString& path) {
    ServerLogFindings findings;
    QFile file(path);
    // An empty path or an unreadable file gives zero counts and no first failure.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return findings;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        if (!line.contains("request failed:")) continue;
        ++findings.failedRequests;
        // Matched case-insensitively; these lines are also counted in failedRequests.
        if (line.toLower().contains("database is locked")) ++findings.lockedDatabase;
        if (findings.firstFailure.isEmpty()) findings.firstFailure = QString::fromUtf8(line).trimmed();
    }
    return findings;
}
