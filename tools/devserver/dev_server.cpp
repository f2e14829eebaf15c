#include "dev_server.h"

#include "gzip.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QHttpServerResponse>
#include <QMetaEnum>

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
    const bool compressible = reply.contentType == "application/json" && plainSize >= kWorthCompressing;
    const bool compressed = compressible && acceptsGzip(requestHeader(request, "Accept-Encoding"));
    if (compressed) reply.body = gzip(reply.body);
    const qsizetype sentSize = reply.body.size();
    QHttpServerResponse response =
        reply.status == 304 ? QHttpServerResponse(QHttpServerResponse::StatusCode::NotModified)
                            : QHttpServerResponse(reply.contentType, std::move(reply.body),
                                                  static_cast<QHttpServerResponse::StatusCode>(reply.status));
    for (const auto& [name, value] : reply.headers) response.setHeader(name, value);
    if (compressible) response.setHeader("Vary", "Accept-Encoding");
    if (compressed) response.setHeader("Content-Encoding", "gzip");
    response.write(makeResponder(request, socket));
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
