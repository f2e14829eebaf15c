#include "dev_server.h"

#include "freshness.h"
#include "gzip.h"
#include "idempotency.h"

#include <QDateTime>
#include <QDebug>
#include <QElapsedTimer>
#include <QHttpServerResponder>
#include <QTcpSocket>

DevServer::DevServer(QSqlDatabase db, QObject* parent) : QAbstractHttpServer(parent), m_db(std::move(db)) {
    addAuthRoutes(m_router);
    addOrderRoutes(m_router);
    addCatalogRoutes(m_router);
    addStockRoutes(m_router);
    addAssetRoutes(m_router);
}

bool DevServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    QElapsedTimer timer;
    timer.start();
    const Reply reply = m_router.dispatch(request, m_db);
    QString note;
    const bool keyed = idempotency::echoesKey(reply);
    if (keyed && m_answersToKeep > 0) {
        --m_answersToKeep;
        note = send(request, socket, reply);
    } else if (m_answersToLose > 0 && keyed) {
        // The write is committed; the client sees its connection end without a byte of the answer.
        --m_answersToLose;
        socket->abort();
        note = QStringLiteral("answer withheld (--lose-answers)");
    } else {
        note = send(request, socket, reply);
    }
    qInfo().noquote() << QString::fromLatin1(methodName(request.method())) << request.url().path()
                      << reply.status << note << QStringLiteral("(%1 ms)").arg(timer.elapsed());
    return true;
}

void DevServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    send(request, socket, notFound(QStringLiteral("Ressource introuvable.")));
}

QString DevServer::send(const QHttpServerRequest& request, QTcpSocket* socket, Reply reply) {
    const qsizetype plainSize = reply.body.size();
    // Small answers are not worth the header and the time.
    constexpr qsizetype kWorthCompressing = 1024;
    const bool compressible =
        m_gzip && reply.contentType == "application/json" && plainSize >= kWorthCompressing;
    const bool compressed = compressible && acceptsGzip(requestHeader(request, "Accept-Encoding"));
    if (compressed) reply.body = gzip(reply.body);
    const qsizetype sentSize = reply.body.size();
    QHttpServerResponder responder = makeResponder(request, socket);
    if (socket->state() == QAbstractSocket::ConnectedState) {
        responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
        // Qt writes none; clients take the server's clock from it.
        responder.writeHeader("Date", httpDate(QDateTime::currentSecsSinceEpoch()));
        if (reply.status != 304) responder.writeHeader("Content-Type", reply.contentType);
        for (const auto& [name, value] : reply.headers) responder.writeHeader(name, value);
        if (compressible) responder.writeHeader("Vary", "Accept-Encoding");
        if (compressed) responder.writeHeader("Content-Encoding", "gzip");
        responder.writeHeader("Content-Length", QByteArray::number(sentSize));
        responder.writeBody("", 0);
        // The QByteArray overload lets the socket keep the body as it is: a list of hundreds of
        // megabytes is not copied into the socket's buffer.
        socket->write(reply.body);
    }
    return compressed ? QStringLiteral("gzip %1 of %2 bytes").arg(sentSize).arg(plainSize) : QString();
}
