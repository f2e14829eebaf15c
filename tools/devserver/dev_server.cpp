#include "dev_server.h"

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
    const Reply reply = m_router.dispatch(request, m_db);
    QHttpServerResponse response(reply.contentType, reply.body,
                                 static_cast<QHttpServerResponse::StatusCode>(reply.status));
    response.write(makeResponder(request, socket));
    qInfo().noquote() << QString::fromLatin1(QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(
                             static_cast<int>(request.method())))
                      << request.url().path() << reply.status
                      << QStringLiteral("(%1 ms)").arg(timer.elapsed());
    return true;
}

void DevServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    QHttpServerResponse response("application/json", R"({"message":"Ressource introuvable."})",
                                 QHttpServerResponse::StatusCode::NotFound);
    response.write(makeResponder(request, socket));
}
