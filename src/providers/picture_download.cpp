/*
 * Fetches picture bytes in two ways. PictureDownload is a QObject that watches the client's public
 * GET future and signals the body. fetchPicture is a coroutine that sends a header-less request
 * through the client. Both apply the client's image time-out and the size limit, and give empty
 * bytes when there is no client or no answer. PictureDownload accepts any 2xx status, while
 * fetchPicture accepts only 200.
 */
#include "providers/picture_download.h"

#include "services/api_client.h"

#include <QDebug>
#include <QTimer>

PictureDownload::PictureDownload(const QUrl& url, qint64 largestFile, QObject* parent) : QObject(parent) {
    ApiClient* client = ApiClient::currentOrNull();
    if (!client) {
        // A zero-delay timer makes finished fire after the constructor returns, so a caller that
        // connects afterwards still receives it.
        QTimer::singleShot(0, this, [this] { emit finished({}); });
        return;
    }
    m_exchange = new QFutureWatcher<HttpExchange>(this);
    connect(m_exchange, &QFutureWatcherBase::finished, this, [this] {
        const QFuture<HttpExchange> future = m_exchange->future();
        const std::optional<HttpAnswer> answer =
            future.isCanceled() || future.resultCount() == 0 ? std::nullopt : future.result().answer;
        emit finished(answer && answer->status / 100 == 2 ? answer->body : QByteArray());
    });
    // A picture has a stand-in: a stalled server must not keep it waiting as long as a request.
    m_exchange->setFuture(client->getPublic(url, client->imageTimeout(), largestFile));
}

PictureDownload::~PictureDownload() {
    // Cancels the pending request; the watcher is a child and goes with this object.
    if (m_exchange) m_exchange->future().cancel();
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
    // Only exactly 200 counts, so even another 2xx gives empty bytes.
    if (answer->status != 200) co_return QByteArray();
    co_return answer->body;
}
