#include "dev_server.h"

#include "gzip.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QMetaEnum>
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
    Reply reply = m_router.dispatch(request, m_db);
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
    qInfo().noquote() << QString::fromLatin1(QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(
                             static_cast<int>(request.method())))
                      << request.url().path() << reply.status
                      << (compressed ? QStringLiteral("gzip %1 of %2 bytes").arg(sentSize).arg(plainSize)
                                     : QString())
                      << QStringLiteral("(%1 ms)").arg(timer.elapsed());
    return true;
}

void DevServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    QHttpServerResponse response("application/json", R"({"message":"Ressource introuvable."})",
                                 QHttpServerResponse::StatusCode::NotFound);
    response.write(makeResponder(request, socket));
}
