#pragma once

#include <QFlags>
#include <QObject>

// The connection kinds a report lists; a report of None means no connection at all.
enum class ConnectionKind {
    None = 0x00,
    Wifi = 0x01,
    Ethernet = 0x02,
    Mobile = 0x04,
    Vpn = 0x08,
    Bluetooth = 0x10,
    Other = 0x20,
};
Q_DECLARE_FLAGS(ConnectionKinds, ConnectionKind)
Q_DECLARE_OPERATORS_FOR_FLAGS(ConnectionKinds)

// Tells when the set of available connection kinds changes. It reports changes only, never the
// state it found at start.
class ConnectivityMonitor : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void reported(ConnectionKinds kinds);
};
