#pragma once

#include "router.h"

#include <QAbstractHttpServer>
#include <QSqlDatabase>

// Answers every request through the router and logs one line per request (method, path, status;
// never bodies or headers, which carry passwords and tokens).
class DevServer : public QAbstractHttpServer {
    Q_OBJECT

public:
    explicit DevServer(QSqlDatabase db, QObject* parent = nullptr);

    // On by default. Off, every answer goes out plain: on loopback gzip costs more time than the
    // bytes it saves.
    void setGzip(bool enabled) { m_gzip = enabled; }
    // For tests of lost answers: after `kept` answers that echo an Idempotency-Key, the next `count`
    // are not sent, their connection is aborted instead (the write they answer is committed).
    void loseAnswers(int count, int kept = 0) {
        m_answersToLose = count;
        m_answersToKeep = kept;
    }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    // Writes the answer; gives what the log line adds about it.
    QString send(const QHttpServerRequest& request, QTcpSocket* socket, Reply reply);

    QSqlDatabase m_db;
    Router m_router;
    bool m_gzip = true;
    int m_answersToLose = 0;
    int m_answersToKeep = 0;
};
