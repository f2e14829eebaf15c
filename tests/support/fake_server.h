#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <optional>
#include <utility>

class QTcpSocket;

// One request exactly as it arrived.
struct RecordedRequest {
    QByteArray method;
    QByteArray path;
    QList<std::pair<QByteArray, QByteArray>> headers;  // in the order received
    QByteArray body;

    // Value of the first header with that name (case-insensitive); empty when absent.
    [[nodiscard]] QByteArray header(const QByteArray& name) const;
    [[nodiscard]] bool hasHeader(const QByteArray& name) const;
    [[nodiscard]] QList<QByteArray> headerNames() const;
    // The application's own headers (Accept, Authorization, Content-Type) in received order,
    // leaving out those Qt adds by itself.
    [[nodiscard]] QList<QByteArray> ownHeaderNames() const;
};

// What the server does with one request.
struct ScriptedAnswer {
    enum class Mode {
        Answer,       // status line, headers and the whole body
        Drop,         // close the connection without a byte
        CutBody,      // announce the whole body, send half of it, close
        Hang,         // keep the connection open without answering (see answerPending)
        Reset,        // reset the connection (RST) without a byte
        ResetInBody,  // announce the whole body, send half of it, reset
        Trickle,      // no length, the body, then a few blanks every few milliseconds, forever
        Flood,        // no length, the body, then blanks as fast as the peer reads them, forever
        Slow,         // the length, then the body in kSlowPieces pieces kSlowPace apart, then close
    };
    static constexpr int kSlowPieces = 20;
    static constexpr int kSlowPaceMs = 40;

    int status = 200;
    QByteArray contentType = "application/json";  // empty: no Content-Type header
    QByteArray body = "{}";
    Mode mode = Mode::Answer;
    // Sent after Content-Type, in this order.
    QList<std::pair<QByteArray, QByteArray>> headers = {};

    [[nodiscard]] static ScriptedAnswer json(int status, QByteArray body) {
        return {status, "application/json", std::move(body), Mode::Answer};
    }
    [[nodiscard]] static ScriptedAnswer drop() { return {0, {}, {}, Mode::Drop}; }
    [[nodiscard]] static ScriptedAnswer cutBody(int status, QByteArray body) {
        return {status, "application/json", std::move(body), Mode::CutBody};
    }
    [[nodiscard]] static ScriptedAnswer hang() { return {0, {}, {}, Mode::Hang}; }
    [[nodiscard]] static ScriptedAnswer reset() { return {0, {}, {}, Mode::Reset}; }
    [[nodiscard]] static ScriptedAnswer resetInBody(int status, QByteArray body) {
        return {status, "application/json", std::move(body), Mode::ResetInBody};
    }
    [[nodiscard]] static ScriptedAnswer slow(int status, QByteArray body) {
        return {status, "application/json", std::move(body), Mode::Slow};
    }
    [[nodiscard]] static ScriptedAnswer endless(Mode mode, int status, QByteArray start) {
        return {status, "application/json", std::move(start), mode};
    }
};
// Data-driven tests of several files take answers as a column.
Q_DECLARE_METATYPE(ScriptedAnswer)

// `data` as a gzip member (RFC 1952), as a web server sends it under "Content-Encoding: gzip".
[[nodiscard]] QByteArray gzipped(const QByteArray& data);

// An HTTP/1.1 server on 127.0.0.1 (free port) that records every request and answers from a
// script: an answer for a method and path first, then queued answers in order, then the default.
class FakeServer : public QObject {
    Q_OBJECT
public:
    explicit FakeServer(QObject* parent = nullptr);
    ~FakeServer() override;

    // "http://127.0.0.1:<port>"
    [[nodiscard]] QString baseUrl() const;

    // The answer to every request not otherwise scripted (initially 200 with "{}").
    void setDefaultAnswer(ScriptedAnswer answer) { m_default = std::move(answer); }
    // Shortcut: JSON answer with that status and body for every following request.
    void answer(int status, QByteArray jsonBody) {
        setDefaultAnswer(ScriptedAnswer::json(status, std::move(jsonBody)));
    }
    // Used once, in order, before the default.
    void enqueue(ScriptedAnswer answer) { m_queue.append(std::move(answer)); }
    // Every request with that method and path (without query), before the queue.
    void setRoute(const QByteArray& method, const QByteArray& path, ScriptedAnswer answer);

    [[nodiscard]] const QList<RecordedRequest>& requests() const { return m_requests; }
    // Requests received since the start, cleared or not.
    [[nodiscard]] int receivedCount() const { return m_received; }
    // The last request received; an empty one when none arrived.
    [[nodiscard]] RecordedRequest lastRequest() const;
    void clearRequests() { m_requests.clear(); }

    // Closes the listening socket: the next connection is refused.
    void refuseConnections() { m_server.close(); }
    // Bytes of endless bodies written so far, past their start.
    [[nodiscard]] qint64 streamedBytes() const { return m_streamed; }

    // Requests held by a Hang answer, oldest first.
    [[nodiscard]] int pendingCount() const { return static_cast<int>(m_pending.size()); }
    // Answers (or drops) the held request at `index`.
    void answerPending(int index, ScriptedAnswer answer);

signals:
    void requestReceived();

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    ScriptedAnswer nextAnswer(const RecordedRequest& request);
    void respond(QTcpSocket* socket, const ScriptedAnswer& answer);
    void stream(QTcpSocket* socket, ScriptedAnswer::Mode mode);
    void trickleWhole(QTcpSocket* socket, const QByteArray& body);

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<RecordedRequest> m_requests;
    QList<ScriptedAnswer> m_queue;
    QList<std::pair<std::pair<QByteArray, QByteArray>, ScriptedAnswer>> m_routes;
    ScriptedAnswer m_default;
    QList<QTcpSocket*> m_pending;
    qint64 m_streamed = 0;
    int m_received = 0;
};
