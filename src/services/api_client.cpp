#include "services/api_client.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <QCoro/QCoroNetworkReply>

namespace {

ApiClient* g_current = nullptr;

struct LaterDeleter {
    // Replies finish inside their own signal: only deleteLater is safe there.
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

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

}  // namespace

ApiClient::ApiClient(QString baseUrl, std::unique_ptr<SessionStore> session)
    : m_baseUrl(std::move(baseUrl)),
      m_session(std::move(session)),
      m_network(std::make_unique<QNetworkAccessManager>()) {
    // The status of the backend's own answer decides, and a bearer token must never follow a
    // redirect to another place.
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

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

    QNetworkReply* reply = nullptr;
    if (request.method == "GET") {
        reply = m_network->get(networkRequest);
    } else if (request.body) {
        reply = m_network->sendCustomRequest(networkRequest, request.method, *request.body);
    } else {
        reply = m_network->sendCustomRequest(networkRequest, request.method);
    }
    const std::unique_ptr<QNetworkReply, LaterDeleter> owner(reply);
    co_await reply;

    if (!isCompleteAnswer(*reply)) co_return std::nullopt;
    HttpAnswer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                      reply->rawHeader("Content-Type"), reply->readAll()};
    if (isShortOfLength(*reply, answer.body)) co_return std::nullopt;
    co_return answer;
}

QString apiBaseUrl() {
    const ApiClient* client = ApiClient::currentOrNull();
    return client ? client->baseUrl() : QString();
}
