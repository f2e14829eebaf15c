#include "providers/picture_download.h"

#include "services/api_client.h"
#include "services/idle_abort.h"

#include <QCoreApplication>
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
