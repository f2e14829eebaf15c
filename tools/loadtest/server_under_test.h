#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// The devserver the load runs against: one started here on a fresh database (its log kept in a file,
// so that a full pipe never stalls it), or one already running that the caller named.
class ServerUnderTest {
public:
    ServerUnderTest() = default;
    ServerUnderTest(const ServerUnderTest&) = delete;
    ServerUnderTest& operator=(const ServerUnderTest&) = delete;
    ~ServerUnderTest();

    // Starts the devserver on 127.0.0.1 with --port 0 and --seed demo; an error text on failure.
    [[nodiscard]] QString start(const QString& program, const QString& password,
                                const QString& workDirectory);
    void attach(const QString& url, const QString& database);
    // SIGTERM and wait; false when it did not exit cleanly.
    bool stop();

    [[nodiscard]] const QString& baseUrl() const { return m_baseUrl; }
    [[nodiscard]] const QString& databasePath() const { return m_database; }
    // Empty when the server was not started here.
    [[nodiscard]] const QString& logPath() const { return m_log; }

private:
    std::unique_ptr<QTemporaryDir> m_temporary;
    QProcess m_process;
    QString m_baseUrl;
    QString m_database;
    QString m_log;
};

// Lines of the devserver's log that tell of a failed request, and of those, the ones with a locked database.
struct ServerLogFindings {
    int failedRequests = 0;
    int lockedDatabase = 0;
    QString firstFailure;
};
[[nodiscard]] ServerLogFindings scanServerLog(const QString& path);
