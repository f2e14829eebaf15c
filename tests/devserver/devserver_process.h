#pragma once

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QtTest/QTest>

// Runs the reference backend on a free port (it prints the port it bound) for one test.
class DevServerProcess {
public:
    DevServerProcess() = default;
    DevServerProcess(const DevServerProcess&) = delete;
    DevServerProcess& operator=(const DevServerProcess&) = delete;
    ~DevServerProcess() { stop(); }

    // Starts with --port 0 and waits until the server listens; false when it did not come up.
    bool start(const QString& databasePath, const QStringList& extraArguments = {}) {
        m_process.setProgram(QStringLiteral(MESTIVA_DEVSERVER_PATH));
        m_process.setArguments(QStringList{"--port", "0", "--db", databasePath} + extraArguments);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start();
        if (!m_process.waitForStarted(10000)) return false;
        static const QRegularExpression listening(QStringLiteral("listening on (http://\\S+)"));
        QByteArray output;
        const QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
            m_process.waitForReadyRead(200);
            output += m_process.readAllStandardOutput();
            const auto match = listening.match(QString::fromUtf8(output));
            if (match.hasMatch()) {
                m_baseUrl = match.captured(1);
                return true;
            }
        }
        qWarning().noquote() << "devserver did not start:" << m_process.readAllStandardError();
        return false;
    }

    // SIGTERM, then waits for the clean exit; true when it exited normally with status 0.
    bool stop() {
        if (m_process.state() == QProcess::NotRunning) return m_process.exitCode() == 0;
        m_process.terminate();
        if (!m_process.waitForFinished(15000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
            return false;
        }
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }

    [[nodiscard]] const QString& baseUrl() const { return m_baseUrl; }
    // What it logged on standard error since the last call: one line per request.
    [[nodiscard]] QByteArray takeLog() { return m_process.readAllStandardError(); }
    [[nodiscard]] qint64 processId() const { return m_process.processId(); }

private:
    QProcess m_process;
    QString m_baseUrl;
};
