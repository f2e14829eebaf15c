#include "providers/picture_download.h"

#include "services/api_client.h"
#include "services/idle_abort.h"

#include <QCoreApplication>
#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {

QNetworkAccessManager& pictureNetwork() {
    static auto* manager = new QNetworkAccessManager(QCoreApplication::instance());
    return *manager;
}

}  // namespace

QNetworkReply* downloadPicture(const QUrl& url, qint64 largestFile) {
    QNetworkReply* reply = pictureNetwork().get(QNetworkRequest(url));
    // A picture has a stand-in: a stalled server must not keep it waiting as long as a request.
    const ApiClient* client = ApiClient::currentOrNull();
    abortWhenIdle(*reply, client ? client->imageTimeout() : ApiClient::kDefaultImageTimeout, {});
    // A file past the limit is dropped as soon as it shows, not held whole first.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, largestFile](qint64 received, qint64 total) {
                         if (received > largestFile || total > largestFile) reply->abort();
                     });
    return reply;
}

QUrl pictureUrl(const QString& path) {
    return QUrl(apiBaseUrl() + path);
}

QCoro::Task<QByteArray> fetchPicture(QString path, qint64 largestFile) {
    ApiClient* client = ApiClient::currentOrNull();
    if (!client) co_return QByteArray();
    // Pictures are public: no header goes with the request.
    HttpRequest request{"GET", path, {}, std::nullopt};
    request.timeout = client->imageTimeout();
    request.largestBody = largestFile;
    const HttpExchange exchange = co_await client->send(std::move(request));
    const std::optional<HttpAnswer>& answer = exchange.answer;
    if (!answer) {
        qDebug().noquote() << QStringLiteral("Erreur de chargement du logo : aucune réponse complète de ") +
                                  apiBaseUrl() + path;
        co_return QByteArray();
    }
    if (answer->status != 200) co_return QByteArray();
    co_return answer->body;
}
