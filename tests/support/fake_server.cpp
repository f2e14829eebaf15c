/*
 * Runs a loopback HTTP/1.1 server for tests. Each accepted socket gets a byte buffer that fills
 * until takeRequest finds full headers and the announced body. The request is then recorded, an
 * answer is picked from routes, then the queue, then the default, and respond writes it in that
 * answer's mode. Most modes end the connection themselves. The exceptions are Hang, whose sockets
 * wait in m_pending until answerPending, and Trickle and Flood, which write until the peer goes. A
 * socket leaves m_buffers and m_pending when it disconnects.
 */
#include "support/fake_server.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <array>

#ifdef Q_OS_WIN
#include <winsock2.h>
using NativeSocket = SOCKET;
#else
#include <sys/socket.h>
using NativeSocket = int;
#endif

namespace {

// A complete request at the start of `buffer`; its length in `consumed`.
std::optional<RecordedRequest> takeRequest(const QByteArray& buffer, qsizetype& consumed) {
    // Nothing is taken until the blank line ending the headers has arrived; the request line is
    // split on spaces into method and path.
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) return std::nullopt;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    RecordedRequest request;
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.path = requestLine.value(1);
    // Without a Content-Length header the body is taken as empty.
    qsizetype contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        if (line.endsWith('\r')) line.chop(1);
        const qsizetype colon = line.indexOf(':');
        // Lines without a colon, or starting with one, are skipped.
        if (colon <= 0) continue;
        const QByteArray name = line.left(colon);
        // Kept as sent apart from the blank after the colon: "Bearer " must stay "Bearer ".
        QByteArray value = line.mid(colon + 1);
        if (value.startsWith(' ')) value.remove(0, 1);
        request.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) contentLength = value.toLongLong();
    }
    const qsizetype bodyStart = headerEnd + 4;
    // Waits for more data while the body is shorter than announced; for example, headers ending at
    // offset 100 with Content-Length 20 need 124 bytes in the buffer.
    if (buffer.size() < bodyStart + contentLength) return std::nullopt;
    request.body = buffer.mid(bodyStart, contentLength);
    consumed = bodyStart + contentLength;
    return request;
}

// Unlisted statuses get the placeholder phrase Status, so the status line keeps its three parts.
QByteArray reasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 204:
            return "No Content";
        case 301:
            return "Moved Permanently";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 407:
            return "Proxy Authentication Required";
        case 418:
            return "I'm a teapot";
        case 422:
            return "Unprocessable Content";
        case 429:
            return "Too Many Requests";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

// Closing with a zero linger time sends RST instead of FIN, as a crashed peer or a middlebox does.
void resetConnection(QTcpSocket* socket) {
    socket->flush();
    // l_onoff 1 with l_linger 0 turns the following abort into an immediate reset; flush first
    // hands already queued bytes to the system.
    const linger immediately{1, 0};
    ::setsockopt(static_cast<NativeSocket>(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER,
                 reinterpret_cast<const char*>(&immediately), sizeof immediately);
    socket->abort();
}

// Table-driven CRC-32 for the gzip trailer. The 256-entry table is built once on first use, and
// each byte then updates the running value with one lookup. The value starts inverted and is
// inverted again at the end.
quint32 crc32(const QByteArray& data) {
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> entries{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[i] = c;
        }
        return entries;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data) crc = table[(crc ^ static_cast<quint8>(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Writes the four bytes lowest first, as gzip stores its trailer fields; for example, 258 becomes
// 02 01 00 00.
void appendLittleEndian(QByteArray& out, quint32 value) {
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// One MiB of blanks per Flood write; refills keep up to two such chunks queued.
constexpr qsizetype kFloodChunk = qsizetype{1} << 20;

}  // namespace

QByteArray gzipped(const QByteArray& data) {
    // qCompress gives a 4-byte length, then a zlib stream: a 2-byte header, the deflate data and
    // a 4-byte Adler-32. gzip wraps the same deflate data in its own header and trailer.
    const QByteArray zlib = qCompress(data, 1);
    QByteArray out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    // Skips qCompress's 4-byte length and the 2-byte zlib header (6 bytes) and drops the 4-byte
    // Adler-32, 10 bytes in all; a 30-byte qCompress result leaves 20 bytes of deflate data.
    out += zlib.sliced(6, zlib.size() - 10);
    // The trailer is the CRC-32 and the length of the uncompressed data, both little-endian;
    // lengths past 4 GiB keep only their low 32 bits.
    appendLittleEndian(out, crc32(data));
    appendLittleEndian(out, static_cast<quint32>(data.size()));
    return out;
}

QByteArray RecordedRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    }
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray& name) const {
    for (const auto& entry : headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

QList<QByteArray> RecordedRequest::headerNames() const {
    QList<QByteArray> names;
    for (const auto& entry : headers) names.append(entry.first);
    return names;
}

// Matches names case-sensitively, unlike header() and hasHeader(), so a header sent as accept is
// left out.
QList<QByteArray> RecordedRequest::ownHeaderNames() const {
    static const QList<QByteArray> own{"Accept", "Authorization", "Content-Type"};
    QList<QByteArray> names;
    for (const auto& entry : headers) {
        if (own.contains(entry.first)) names.append(entry.first);
    }
    return names;
}

FakeServer::FakeServer(QObject* parent) : QObject(parent) {
    connect(&m_server, &QTcpServer::newConnection, this, &FakeServer::onNewConnection);
    // Port 0 lets the system pick a free port; failing to listen ends the whole test run through
    // qFatal.
    if (!m_server.listen(QHostAddress::LocalHost, 0)) qFatal("FakeServer: cannot listen on 127.0.0.1");
}

FakeServer::~FakeServer() {
    m_server.close();
    for (QTcpSocket* socket : m_buffers.keys()) {
        // Disconnecting first keeps the disconnected handler from also removing the socket and
        // calling deleteLater on it, since it is deleted right here.
        socket->disconnect(this);
        socket->abort();
        delete socket;
    }
}

QString FakeServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

void FakeServer::setRoute(const QByteArray& method, const QByteArray& path, ScriptedAnswer answer) {
    for (auto& route : m_routes) {
        // An existing route for the same method and path is replaced in place; otherwise the new
        // route is appended.
        if (route.first == std::pair(method, path)) {
            route.second = std::move(answer);
            return;
        }
    }
    m_routes.append({{method, path}, std::move(answer)});
}

RecordedRequest FakeServer::lastRequest() const {
    // With no requests this returns a default RecordedRequest, whose method, path and body are
    // empty.
    return m_requests.isEmpty() ? RecordedRequest{} : m_requests.last();
}

void FakeServer::answerPending(int index, ScriptedAnswer answer) {
    // index must lie in 0 to pendingCount() minus 1; the socket leaves the held list before it is
    // answered.
    QTcpSocket* socket = m_pending.takeAt(index);
    respond(socket, answer);
}

void FakeServer::onNewConnection() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        // The server owns its sockets; they go when the peer closes or the server is destroyed.
        socket->setParent(nullptr);
        m_buffers.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            m_pending.removeAll(socket);
            socket->deleteLater();
        });
    }
}

void FakeServer::onReadyRead(QTcpSocket* socket) {
    // Data may arrive in several pieces; it accumulates here, and nothing is recorded until
    // takeRequest sees a whole request.
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    qsizetype consumed = 0;
    const auto request = takeRequest(buffer, consumed);
    if (!request) return;
    // Every answer closes its connection, so one request is read from each.
    buffer.clear();
    m_requests.append(*request);
    // m_received is never reset, so it keeps counting after clearRequests().
    ++m_received;
    const ScriptedAnswer answer = nextAnswer(*request);
    // A held socket stays open with no reply until answerPending or until the peer disconnects.
    if (answer.mode == ScriptedAnswer::Mode::Hang) {
        m_pending.append(socket);
    } else {
        respond(socket, answer);
    }
    // Emitted after the answer was written or the socket held, so listeners already find the
    // request in requests().
    emit requestReceived();
}

ScriptedAnswer FakeServer::nextAnswer(const RecordedRequest& request) {
    // left(-1) is empty in Qt 6: a path without query is taken whole.
    const qsizetype query = request.path.indexOf('?');
    const QByteArray path = query < 0 ? request.path : request.path.left(query);
    for (const auto& route : m_routes) {
        if (route.first.first == request.method && route.first.second == path) return route.second;
    }
    // Queued answers are used up one per request, while a route or the default answers again and
    // again.
    if (!m_queue.isEmpty()) return m_queue.takeFirst();
    return m_default;
}

void FakeServer::respond(QTcpSocket* socket, const ScriptedAnswer& answer) {
    using Mode = ScriptedAnswer::Mode;
    if (answer.mode == Mode::Drop) {
        socket->abort();
        return;
    }
    if (answer.mode == Mode::Reset) {
        resetConnection(socket);
        return;
    }
    // Trickle and Flood never end their bodies, so they send no Content-Length.
    const bool endless = answer.mode == Mode::Trickle || answer.mode == Mode::Flood;
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonPhrase(answer.status) + "\r\n";
    if (!answer.contentType.isEmpty()) head += "Content-Type: " + answer.contentType + "\r\n";
    for (const auto& [name, value] : answer.headers) head += name + ": " + value + "\r\n";
    // Without a length the body runs until the connection closes.
    if (!endless) head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    // Slow writes the headers now and the body later, in timed pieces.
    if (answer.mode == Mode::Slow) {
        trickleWhole(socket, answer.body);
        return;
    }
    const bool half = answer.mode == Mode::CutBody || answer.mode == Mode::ResetInBody;
    // Cut modes send only the first half, rounded down: an 11-byte body sends 5 bytes after
    // announcing 11.
    socket->write(half ? answer.body.left(answer.body.size() / 2) : answer.body);
    if (endless) {
        stream(socket, answer.mode);
    } else if (answer.mode == Mode::ResetInBody) {
        resetConnection(socket);
    } else {
        // disconnectFromHost waits until the written bytes are sent before closing.
        socket->disconnectFromHost();
    }
}

void FakeServer::stream(QTcpSocket* socket, ScriptedAnswer::Mode mode) {
    if (mode == ScriptedAnswer::Mode::Trickle) {
        // The timer belongs to the socket, so it stops when the socket goes.
        auto* timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, this,
                [this, socket] { m_streamed += socket->write(QByteArray(16, ' ')); });
        timer->start(10);
        return;
    }
    const QByteArray chunk(kFloodChunk, ' ');
    const auto refill = [this, socket, chunk] {
        // Tops the socket's queue up to two chunks while it is connected, and runs again on every
        // bytesWritten, so the flood stops once the peer closes.
        while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 2 * kFloodChunk)
            m_streamed += socket->write(chunk);
    };
    connect(socket, &QTcpSocket::bytesWritten, this, refill);
    refill();
}

void FakeServer::trickleWhole(QTcpSocket* socket, const QByteArray& body) {
    const qsizetype piece =
        std::max<qsizetype>(1, (body.size() + ScriptedAnswer::kSlowPieces - 1) / ScriptedAnswer::kSlowPieces);
    // The timer belongs to the socket, so it stops when the socket goes.
    auto* timer = new QTimer(socket);
    // sent lives in the mutable lambda, so each tick continues where the last one stopped; mid
    // past the end yields an empty write.
    connect(timer, &QTimer::timeout, this, [socket, timer, body, piece, sent = qsizetype{0}]() mutable {
        socket->write(body.mid(sent, piece));
        sent += piece;
        if (sent >= body.size()) {
            timer->stop();
            socket->disconnectFromHost();
        }
    });
    timer->start(ScriptedAnswer::kSlowPaceMs);
}
