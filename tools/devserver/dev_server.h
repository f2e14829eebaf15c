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

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    QSqlDatabase m_db;
    Router m_router;
    bool m_gzip = true;
};
