/*
 * Lets a second start of the program ask the running one to show itself, over a local socket. The
 * running instance listens under a name derived from its data folder and emits showRequested when
 * a peer sends the show line. askToShow connects, writes that line and waits up to the timeout for
 * each step.
 */
#include "platform/instance_channel.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>

namespace {

const QByteArray kShow = QByteArrayLiteral("show\n");

}  // namespace

InstanceChannel::InstanceChannel(QString name, QObject* parent) : QObject(parent), m_name(std::move(name)) {}

QString InstanceChannel::nameFor(const QString& dataFolder) {
    const QByteArray digest = QCryptographicHash::hash(dataFolder.toUtf8(), QCryptographicHash::Sha256);
    // The name uses the first 24 hex digits of the SHA-256 of the data folder, so each data folder
    // gets its own fixed-length name.
    return QStringLiteral("mestiva-") + QString::fromLatin1(digest.toHex().left(24));
}

bool InstanceChannel::listen() {
    // A repeated call reports whether the first server is listening instead of creating another
    // one.
    if (m_server) return m_server->isListening();
    m_server = new QLocalServer(this);
    // UserAccessOption limits the socket to the current user.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Only the holder of the run marker gets here: whatever is left under this name is from a dead run.
    QLocalServer::removeServer(m_name);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = m_server->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                // Anything else than the one request is ignored.
                if (peer->bytesAvailable() < kShow.size()) return;
                // A peer that has sent fewer bytes is waited for. After that read, the peer is
                // disconnected whether or not it matched.
                if (peer->read(kShow.size()) == kShow) emit showRequested();
                peer->disconnectFromServer();
            });
        }
    });
    return m_server->listen(m_name);
}

bool InstanceChannel::askToShow(const QString& name, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write(kShow);
    // True once the line was written within the timeout. It does not wait for the running instance
    // to act on it.
    return socket.waitForBytesWritten(timeoutMs);
}
