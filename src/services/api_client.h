#pragma once

#include "models/api_response.h"
#include "services/session_store.h"

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <QCoro/QCoroTask>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

class NetworkThread;
class QNetworkRequest;
class QUrl;

// One request as it goes out: the path is appended to the base URL unchanged.
struct HttpRequest {
    QByteArray method;
    QString path;
    Headers headers;
    std::optional<QByteArray> body;
    // Writes the status and the raw body of the answer to the standard output.
    bool logAnswer = false;
    // Sending it again does no harm even when an earlier one was carried out unanswered (reads,
    // signing in or out). A write that is not can only be checked, never resent on its own.
    bool repeatable = false;
    // How long the exchange may stand still; the client's time-out when absent.
    std::optional<std::chrono::milliseconds> timeout = std::nullopt;
    // A body larger than this ends as no answer; the client's own bound when absent.
    std::optional<qint64> largestBody = std::nullopt;
};

// A complete HTTP answer, whatever its status.
struct HttpAnswer {
    // Zeroed bytes allocated past the end of every received body, so that a parser that reads
    // ahead in wide blocks can use the body where it lies instead of copying it.
    static constexpr qsizetype kBodyPadding = 64;

    int status = 0;
    QByteArray contentType;
    QByteArray body;
    // The answer's ETag and Last-Modified as sent; empty when absent.
    QByteArray etag = {};
    QByteArray lastModified = {};
    // The Idempotency-Key the backend echoed (it honours keys), and its Date; empty when absent.
    QByteArray echoedKey = {};
    QByteArray date = {};
};

// What came of one request: the answer, or none and whether the wait for it ran out.
struct HttpExchange {
    std::optional<HttpAnswer> answer;
    bool timedOut = false;
    // False only when the request surely never reached the backend (refused, no such host): a
    // write cut off later may have been carried out.
    bool mayHaveArrived = true;
};

// The one network manager of the application, the backend's base URL and the signed-in session.
// The manager lives on a thread of its own so that receiving a large answer never holds up the
// calling thread's event loop; requests are still started and completed on the calling thread.
class ApiClient {
public:
    // Refuses a base URL over which the bearer token would travel in clear (plain http to anything
    // but this machine); `whyNot` then tells why.
    [[nodiscard]] static std::unique_ptr<ApiClient> create(QString baseUrl,
                                                           std::unique_ptr<SessionStore> session,
                                                           QString* whyNot = nullptr);
    ~ApiClient();
    ApiClient(const ApiClient&) = delete;
    ApiClient& operator=(const ApiClient&) = delete;

    [[nodiscard]] static bool isAcceptableBaseUrl(const QString& baseUrl);

    // The client requests go through. main installs one for the run, a test fixture its own.
    [[nodiscard]] static ApiClient& current();
    [[nodiscard]] static ApiClient* currentOrNull();
    static void setCurrent(ApiClient* client);

    [[nodiscard]] const QString& baseUrl() const { return m_baseUrl; }
    [[nodiscard]] SessionStore& session() { return *m_session; }

    // A request ends as timed out when nothing moved for this long, from the connection on: a
    // long answer that keeps arriving is never cut. Pictures wait less, as they have a stand-in.
    static constexpr std::chrono::milliseconds kDefaultTimeout{30'000};
    static constexpr std::chrono::milliseconds kDefaultImageTimeout{10'000};
    [[nodiscard]] std::chrono::milliseconds timeout() const { return m_timeout; }
    [[nodiscard]] std::chrono::milliseconds imageTimeout() const { return m_imageTimeout; }
    void setTimeouts(std::chrono::milliseconds requests, std::chrono::milliseconds images) {
        m_timeout = requests;
        m_imageTimeout = images;
    }

    // No answer when none arrived complete (refused, reset or cut connection, TLS failure, time-out),
    // when the body is too large to hold, or when the client was destroyed before the answer came.
    QCoro::Task<HttpExchange> send(HttpRequest request);

    // A plain GET of an absolute http or https address, which may name another host (a picture):
    // nothing of the session goes with it, so it may follow a redirect that is no less safe. Any
    // other address ends at once with no answer. Cancelling the future aborts the download.
    [[nodiscard]] QFuture<HttpExchange> getPublic(const QUrl& url, std::chrono::milliseconds timeout,
                                                  qint64 largestBody);

    // Whether this backend honours Idempotency-Key: known from the first answer to a write that
    // carried one (echoed or not).
    [[nodiscard]] std::optional<bool> honoursKeys() const { return m_honoursKeys; }
    // The backend's clock less this computer's, from the Date of its last answer.
    [[nodiscard]] std::optional<qint64> backendClockOffsetMs() const { return m_clockOffsetMs; }
    // Called on the calling thread with each answer to `request`.
    void noteAnswer(const HttpRequest& request, const HttpAnswer& answer);

    // Requests started so far (pictures included), and those whose outcome has not yet been handed
    // to the sender's thread: with none left and its posted events run, what the answers set off has
    // started.
    [[nodiscard]] int requestsSent() const { return m_counts->sent; }
    [[nodiscard]] int requestsWaiting() const { return m_counts->waiting; }

private:
    struct Counts {
        std::atomic<int> sent = 0;
        std::atomic<int> waiting = 0;  // counted down on the network thread
    };

    ApiClient(QString baseUrl, std::unique_ptr<SessionStore> session);
    QFuture<HttpExchange> start(QNetworkRequest request, QByteArray method, std::optional<QByteArray> body,
                                std::chrono::milliseconds timeout, qint64 largestBody);

    std::optional<bool> m_honoursKeys;
    std::optional<qint64> m_clockOffsetMs;
    std::chrono::milliseconds m_timeout = kDefaultTimeout;
    std::chrono::milliseconds m_imageTimeout = kDefaultImageTimeout;
    QString m_baseUrl;
    std::unique_ptr<SessionStore> m_session;
    std::unique_ptr<NetworkThread> m_network;
    // Shared with the requests under way, which may outlive the client.
    std::shared_ptr<Counts> m_counts = std::make_shared<Counts>();
};

// The current client's base URL, without a trailing '/'.
[[nodiscard]] QString apiBaseUrl();
