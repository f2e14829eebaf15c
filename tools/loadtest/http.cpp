/*
 * Sends the load test's HTTP requests for one client and turns each reply into an Answer with
 * status, body, network error and elapsed time. request() builds every request from the base URL,
 * adding the transfer timeout, the bearer token once one is set, and the content headers. The send
 * methods pass each reply through timed(), which stores the elapsed nanoseconds on the reply when
 * it finishes. answer() waits for the reply, reads that stored time back and schedules the reply
 * for deletion, so the reply must not be used after it has been answered.
 */
#include "http.h"

#include <QElapsedTimer>
#include <QNetworkProxy>

#include <qcoro/qcoronetworkreply.h>

#include <memory>

namespace {

// Bounds every exchange: a server that stops answering ends the run instead of hanging it.
constexpr int kTransferTimeoutMs = 30000;
// Written by timed() and read by answer(); a reply that finishes without it reads back as 0 ns.
constexpr auto kElapsedProperty = "loadElapsedNs";

}  // namespace

Http::Http(QString baseUrl) : m_baseUrl(std::move(baseUrl)) {
    // Requests go straight to the server instead of through any proxy configured for the machine.
    m_network.setProxy(QNetworkProxy::NoProxy);
}

QNetworkRequest Http::request(const QString& path, const QByteArray& contentType) const {
    QNetworkRequest request(QUrl(m_baseUrl + path));
    request.setTransferTimeout(kTransferTimeoutMs);
    // Empty until a sign-in succeeds, so the login request itself carries no Authorization header.
    if (!m_token.isEmpty()) request.setRawHeader("Authorization", "Bearer " + m_token.toLatin1());
    request.setRawHeader("Accept", "application/json");
    if (!contentType.isEmpty()) request.setRawHeader("Content-Type", contentType);
    return request;
}

QNetworkReply* Http::timed(QNetworkReply* reply) {
    // Shared with the lambda, so the timer outlives timed(), which returns long before the reply
    // finishes.
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    // Connected before anyone awaits the reply, so the time is taken when the answer lands, not when
    // the client gets round to reading it.
    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [reply, timer] { reply->setProperty(kElapsedProperty, timer->nsecsElapsed()); });
    return reply;
}

QNetworkReply* Http::get(const QString& path) {
    return timed(m_network.get(request(path, {})));
}

QNetworkReply* Http::postJson(const QString& path, const Json& body) {
    return timed(m_network.post(request(path, "application/json"), QByteArray::fromStdString(body.dump())));
}

QNetworkReply* Http::postForm(const QString& path, const QByteArray& body) {
    return timed(m_network.post(request(path, "application/x-www-form-urlencoded"), body));
}

QCoro::Task<Answer> Http::answer(QNetworkReply* reply) {
    // A reply that has already finished is read at once without suspending.
    if (!reply->isFinished()) co_await reply;
    Answer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    // Status 0 means no HTTP answer came back, for example a timeout or a refused connection. An
    // HTTP error such as 404 also sets error(), but it keeps its status and gets no networkError.
    if (reply->error() != QNetworkReply::NoError && answer.status == 0)
        answer.networkError = reply->errorString();
    answer.elapsedNs = reply->property(kElapsedProperty).toLongLong();
    // Answer already holds the body that was read, so the reply is only released later by the
    // event loop.
    reply->deleteLater();
    co_return answer;
}

Json parseBody(const QByteArray& body) {
    // With exceptions turned off, invalid JSON yields a discarded value instead of throwing, and
    // callers reject it through is_object().
    return Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
}
