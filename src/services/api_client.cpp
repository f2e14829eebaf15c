#include "services/api_client.h"

#include <QFuture>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QSemaphore>
#include <QThread>
#include <QUrl>

#include <QCoro/QCoroFuture>

#include <algorithm>

namespace {

ApiClient* g_current = nullptr;

bool isLoopbackHost(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// A reply counts as an answer when a status line arrived and the body was received whole; Qt
// reports HTTP error statuses in the content (2xx codes) and server (4xx codes) error ranges.
bool isCompleteAnswer(const QNetworkReply& reply) {
    if (!reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) return false;
    const int code = reply.error();
    return code == QNetworkReply::NoError ||
           (code >= QNetworkReply::ContentAccessDenied && code <= QNetworkReply::UnknownContentError) ||
           (code >= QNetworkReply::InternalServerError && code <= QNetworkReply::UnknownServerError);
}

// Qt ends some error statuses (401) as soon as it has seen them, without telling whether their
// body arrived whole: compare with the announced length when the body was not compressed.
bool isShortOfLength(const QNetworkReply& reply, const QByteArray& body) {
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity") return false;
    bool ok = false;
    const qint64 announced = reply.rawHeader("Content-Length").trimmed().toLongLong(&ok);
    return ok && body.size() < announced;
}

using AnswerPromise = QPromise<std::optional<HttpAnswer>>;

// The announced length is only a hint (a compressed body grows past it, a lying one stops short),
// and a reservation never goes beyond this.
constexpr qint64 kLargestReservation = qint64{512} << 20;

// Moves what the reply has buffered to the body as it arrives, so that a large answer is held
// once, in one block sized from its announced length, rather than in Qt's pieces and then again
// in one copy at the end.
class BodyReceiver {
public:
    void reserveFor(const QNetworkReply& reply) {
        bool ok = false;
        const qint64 announced = reply.rawHeader("Content-Length").trimmed().toLongLong(&ok);
        if (ok && announced > m_body.capacity() && announced <= kLargestReservation)
            m_body.reserve(announced + HttpAnswer::kBodyPadding);
    }

    void takeAvailable(QNetworkReply& reply) {
        const qint64 available = reply.bytesAvailable();
        if (available <= 0) return;
        const qsizetype start = m_body.size();
        m_body.resize(start + available);
        const qint64 read = reply.read(m_body.data() + start, available);
        m_body.resize(start + std::max<qint64>(read, 0));
    }

    QByteArray take() {
        const qsizetype size = m_body.size();
        m_body.append(HttpAnswer::kBodyPadding, '\0');
        m_body.chop(HttpAnswer::kBodyPadding);
        Q_ASSERT(m_body.size() == size);
        return std::move(m_body);
    }

private:
    QByteArray m_body;
};

std::optional<HttpAnswer> answerOf(QNetworkReply& reply, BodyReceiver& receiver) {
    if (!isCompleteAnswer(reply)) return std::nullopt;
    receiver.takeAvailable(reply);
    HttpAnswer answer{reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                      reply.rawHeader("Content-Type"), receiver.take()};
    if (isShortOfLength(reply, answer.body)) return std::nullopt;
    return answer;
}

}  // namespace

// Runs the application's one network manager. A request dropped unanswered (the thread stopping)
// leaves its promise cancelled, which the waiting side takes as no answer.
class NetworkThread : public QThread {
public:
    NetworkThread() {
        start();
        m_ready.acquire();
    }

    ~NetworkThread() override {
        quit();
        wait();
    }

    NetworkThread(const NetworkThread&) = delete;
    NetworkThread& operator=(const NetworkThread&) = delete;

    void send(QNetworkRequest request, QByteArray method, std::optional<QByteArray> body,
              std::shared_ptr<AnswerPromise> promise) {
        QMetaObject::invokeMethod(
            m_manager,
            [manager = m_manager, request = std::move(request), method = std::move(method),
             body = std::move(body), promise = std::move(promise)] {
                QNetworkReply* reply = nullptr;
                if (method == "GET") {
                    reply = manager->get(request);
                } else if (body) {
                    reply = manager->sendCustomRequest(request, method, *body);
                } else {
                    reply = manager->sendCustomRequest(request, method);
                }
                auto receiver = std::make_shared<BodyReceiver>();
                QObject::connect(reply, &QNetworkReply::metaDataChanged, reply,
                                 [reply, receiver] { receiver->reserveFor(*reply); });
                QObject::connect(reply, &QNetworkReply::readyRead, reply,
                                 [reply, receiver] { receiver->takeAvailable(*reply); });
                QObject::connect(reply, &QNetworkReply::finished, reply, [reply, receiver, promise] {
                    // Replies finish inside their own signal: only deleteLater is safe there.
                    reply->deleteLater();
                    promise->addResult(answerOf(*reply, *receiver));
                    promise->finish();
                });
            },
            Qt::QueuedConnection);
    }

protected:
    void run() override {
        QNetworkAccessManager manager;
        // The status of the backend's own answer decides, and a bearer token must never follow a
        // redirect to another place.
        manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        m_manager = &manager;
        m_ready.release();
        exec();
        // Replies still running are aborted with the manager: drop their handlers first so that
        // none of them reports a half answer.
        for (QNetworkReply* reply : manager.findChildren<QNetworkReply*>()) reply->disconnect();
    }

private:
    QSemaphore m_ready;
    QNetworkAccessManager* m_manager = nullptr;
};

ApiClient::ApiClient(QString baseUrl, std::unique_ptr<SessionStore> session)
    : m_baseUrl(std::move(baseUrl)),
      m_session(std::move(session)),
      m_network(std::make_unique<NetworkThread>()) {}

ApiClient::~ApiClient() {
    if (g_current == this) g_current = nullptr;
}

std::unique_ptr<ApiClient> ApiClient::create(QString baseUrl, std::unique_ptr<SessionStore> session,
                                             QString* whyNot) {
    while (baseUrl.endsWith(QLatin1Char('/'))) baseUrl.chop(1);
    if (!isAcceptableBaseUrl(baseUrl)) {
        if (whyNot) {
            *whyNot = QStringLiteral("The backend URL must be https:// (plain http only to this machine): %1")
                          .arg(baseUrl);
        }
        return nullptr;
    }
    return std::unique_ptr<ApiClient>(new ApiClient(std::move(baseUrl), std::move(session)));
}

bool ApiClient::isAcceptableBaseUrl(const QString& baseUrl) {
    const QUrl url(baseUrl, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) return true;
    return scheme == QLatin1String("http") && isLoopbackHost(url.host());
}

ApiClient& ApiClient::current() {
    Q_ASSERT(g_current);
    return *g_current;
}

ApiClient* ApiClient::currentOrNull() {
    return g_current;
}

void ApiClient::setCurrent(ApiClient* client) {
    g_current = client;
}

QCoro::Task<std::optional<HttpAnswer>> ApiClient::send(HttpRequest request) {
    QNetworkRequest networkRequest(QUrl(m_baseUrl + request.path));
    for (const auto& [name, value] : request.headers) networkRequest.setRawHeader(name, value);
    // The backend speaks bearer tokens only: no cookie is kept or sent.
    networkRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    networkRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);

    auto promise = std::make_shared<AnswerPromise>();
    const QFuture<std::optional<HttpAnswer>> future = promise->future();
    promise->start();
    m_network->send(std::move(networkRequest), std::move(request.method), std::move(request.body),
                    std::move(promise));
    // Awaited as a plain future: a cancelled one has no result to hand back.
    co_await QFuture<void>(future);
    if (future.isCanceled() || future.resultCount() == 0) co_return std::nullopt;
    co_return future.result();
}

QString apiBaseUrl() {
    const ApiClient* client = ApiClient::currentOrNull();
    return client ? client->baseUrl() : QString();
}
