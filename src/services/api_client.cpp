#include "services/api_client.h"

#include "services/idle_abort.h"
#include "services/request_log.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFuture>
#include <QFutureWatcher>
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

// A reply is an answer when its status line arrived and its body was received whole, whatever
// error Qt files the status under: content, server, protocol (400, 418) or proxy (407). A failed
// exchange shows as a transport or proxy connection code, a protocol failure, or any error at all
// under a status below 400, which Qt never files as an error itself (a body it could not inflate).
bool isCompleteAnswer(const QNetworkReply& reply) {
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) return false;
    const QNetworkReply::NetworkError code = reply.error();
    if (code == QNetworkReply::NoError) return true;
    const bool exchangeFailed =
        code <= QNetworkReply::ProxyTimeoutError || code == QNetworkReply::ProtocolFailure;
    return status.toInt() >= 400 && !exchangeFailed;
}

bool mayHaveArrived(QNetworkReply::NetworkError code) {
    switch (code) {
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::ProxyConnectionRefusedError:
        case QNetworkReply::ProxyNotFoundError:
        case QNetworkReply::SslHandshakeFailedError:
        case QNetworkReply::ProtocolUnknownError:
            return false;
        default:
            return true;
    }
}

// Qt ends some error statuses (401) as soon as it has seen them, without telling whether their
// body arrived whole: compare with the announced length when the body was not compressed.
bool isShortOfLength(const QNetworkReply& reply, int status, const QByteArray& body) {
    // These never carry a body, whatever length they announce.
    if (status == 204 || status == 304) return false;
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity") return false;
    bool ok = false;
    const qint64 announced = reply.rawHeader("Content-Length").trimmed().toLongLong(&ok);
    return ok && body.size() < announced;
}

using AnswerPromise = QPromise<HttpExchange>;

// A body larger than this is refused rather than held, so that an endless or lying answer cannot
// take all memory. A year of a busy restaurant's orders (100,000) is about 220 MB, and reading a
// body of this size already takes some 2 GB.
constexpr qint64 kLargestBody = qint64{512} << 20;

// Moves what the reply has buffered to the body as it arrives, so that a large answer is held
// once, in one block sized from its announced length, rather than in Qt's pieces and then again
// in one copy at the end. The announced length is only a hint: a compressed body grows past it.
class BodyReceiver {
public:
    explicit BodyReceiver(qint64 largest) : m_largest(largest) {}

    void reserveFor(QNetworkReply& reply) {
        bool ok = false;
        const qint64 announced = reply.rawHeader("Content-Length").trimmed().toLongLong(&ok);
        if (!ok) return;
        if (announced > m_largest) {
            refuse(reply);
        } else if (announced > m_body.capacity()) {
            m_body.reserve(announced + HttpAnswer::kBodyPadding);
        }
    }

    void takeAvailable(QNetworkReply& reply) {
        const qint64 available = reply.bytesAvailable();
        if (available <= 0 || m_refused) return;
        if (m_body.size() + available > m_largest) {
            refuse(reply);
            return;
        }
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

    [[nodiscard]] bool refused() const { return m_refused; }

private:
    void refuse(QNetworkReply& reply) {
        m_refused = true;
        m_body = QByteArray();
        // Not from inside the reply's own signal.
        QMetaObject::invokeMethod(&reply, &QNetworkReply::abort, Qt::QueuedConnection);
    }

    qint64 m_largest;
    QByteArray m_body;
    bool m_refused = false;
};

std::optional<HttpAnswer> answerOf(QNetworkReply& reply, BodyReceiver& receiver) {
    if (!isCompleteAnswer(reply)) return std::nullopt;
    receiver.takeAvailable(reply);
    if (receiver.refused()) return std::nullopt;
    HttpAnswer answer{reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                      reply.rawHeader("Content-Type"),
                      receiver.take(),
                      reply.rawHeader("ETag").trimmed(),
                      reply.rawHeader("Last-Modified").trimmed(),
                      reply.rawHeader("Idempotency-Key").trimmed(),
                      reply.rawHeader("Date").trimmed()};
    if (isShortOfLength(reply, answer.status, answer.body)) return std::nullopt;
    return answer;
}

QNetworkRequest requestWithoutCookies(const QUrl& url) {
    QNetworkRequest request(url);
    // The backend speaks bearer tokens only, and pictures are public: no cookie is kept or sent.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // Qt refuses a compressed body that grows over 40 times past 10 MB, which a long list of alike
    // records does (the same menu in every order line); the size limit of the body bounds it instead.
    request.setDecompressedSafetyCheckThreshold(kLargestBody);
    return request;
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
              std::chrono::milliseconds timeout, qint64 largestBody, std::shared_ptr<AnswerPromise> promise) {
        QMetaObject::invokeMethod(
            m_manager,
            [manager = m_manager, request = std::move(request), method = std::move(method),
             body = std::move(body), timeout, largestBody, promise = std::move(promise)] {
                QNetworkReply* reply = nullptr;
                if (method == "GET") {
                    reply = manager->get(request);
                } else {
                    // A POST without a body still sends an empty one, so that it says
                    // "Content-Length: 0": some proxies refuse a POST without a length (411).
                    reply = manager->sendCustomRequest(request, method, body.value_or(QByteArray()));
                }
                auto receiver = std::make_shared<BodyReceiver>(largestBody);
                auto timedOut = std::make_shared<bool>(false);
                abortWhenIdle(*reply, timeout, [timedOut] { *timedOut = true; });
                // The caller gives up by cancelling its future.
                auto* abandoned = new QFutureWatcher<HttpExchange>(reply);
                QObject::connect(abandoned, &QFutureWatcherBase::canceled, reply, &QNetworkReply::abort);
                abandoned->setFuture(promise->future());
                QObject::connect(reply, &QNetworkReply::metaDataChanged, reply,
                                 [reply, receiver] { receiver->reserveFor(*reply); });
                QObject::connect(reply, &QNetworkReply::readyRead, reply,
                                 [reply, receiver] { receiver->takeAvailable(*reply); });
                QElapsedTimer started;
                started.start();
                QObject::connect(reply, &QNetworkReply::finished, reply,
                                 [reply, receiver, timedOut, promise, method, started] {
                                     // Replies finish inside their own signal: only deleteLater is safe
                                     // there.
                                     reply->deleteLater();
                                     HttpExchange exchange =
                                         *timedOut ? HttpExchange{std::nullopt, true}
                                                   : HttpExchange{answerOf(*reply, *receiver), false,
                                                                  mayHaveArrived(reply->error())};
                                     logExchange(method, *reply, exchange, started.elapsed());
                                     promise->addResult(std::move(exchange));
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

QFuture<HttpExchange> ApiClient::start(QNetworkRequest request, QByteArray method,
                                       std::optional<QByteArray> body, std::chrono::milliseconds timeout,
                                       qint64 largestBody) {
    ++m_counts->sent;
    ++m_counts->waiting;
    // The promise goes once its outcome was reported, or cancelled unreported: either way the
    // sender has been told.
    auto promise =
        std::shared_ptr<AnswerPromise>(new AnswerPromise, [counts = m_counts](AnswerPromise* done) {
            delete done;
            --counts->waiting;
        });
    QFuture<HttpExchange> future = promise->future();
    promise->start();
    m_network->send(std::move(request), std::move(method), std::move(body), timeout,
                    std::min(largestBody, kLargestBody), std::move(promise));
    return future;
}

QCoro::Task<HttpExchange> ApiClient::send(HttpRequest request) {
    QNetworkRequest networkRequest = requestWithoutCookies(QUrl(m_baseUrl + request.path));
    for (const auto& [name, value] : request.headers) networkRequest.setRawHeader(name, value);
    QFuture<HttpExchange> future =
        start(std::move(networkRequest), std::move(request.method), std::move(request.body),
              request.timeout.value_or(m_timeout), request.largestBody.value_or(kLargestBody));
    // Awaited as a plain future: a cancelled one has no result to hand back.
    co_await QFuture<void>(future);
    if (future.isCanceled() || future.resultCount() == 0) co_return HttpExchange{};
    // Taken, not copied: the body then has a single holder, and can be given back as it is read.
    co_return future.takeResult();
}

QFuture<HttpExchange> ApiClient::getPublic(const QUrl& url, std::chrono::milliseconds timeout,
                                           qint64 largestBody) {
    const QString scheme = url.scheme().toLower();
    if (url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        AnswerPromise none;
        none.start();
        none.addResult(HttpExchange{});
        none.finish();
        return none.future();
    }
    QNetworkRequest request = requestWithoutCookies(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    return start(std::move(request), "GET", std::nullopt, timeout, largestBody);
}

void ApiClient::noteAnswer(const HttpRequest& request, const HttpAnswer& answer) {
    const QDateTime date = QDateTime::fromString(QString::fromLatin1(answer.date), Qt::RFC2822Date);
    if (date.isValid()) m_clockOffsetMs = date.toMSecsSinceEpoch() - QDateTime::currentMSecsSinceEpoch();
    const auto key = std::find_if(request.headers.cbegin(), request.headers.cend(),
                                  [](const auto& header) { return header.first == "Idempotency-Key"; });
    // Only an answer the write's handler gave says whether keys are kept: not a 401 or a 5xx.
    if (key == request.headers.cend() || answer.status == 401 || answer.status >= 500) return;
    m_honoursKeys = answer.echoedKey == key->second;
}

QString apiBaseUrl() {
    const ApiClient* client = ApiClient::currentOrNull();
    return client ? client->baseUrl() : QString();
}
