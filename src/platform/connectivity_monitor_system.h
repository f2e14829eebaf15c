#pragma once

#include "providers/connectivity_monitor.h"

#include <QNetworkInformation>

// The platform's monitor through QNetworkInformation. When no backend can be loaded it never
// reports, and the application keeps believing it is online.
class SystemConnectivityMonitor : public ConnectivityMonitor {
    Q_OBJECT

public:
    explicit SystemConnectivityMonitor(QObject* parent = nullptr);

    [[nodiscard]] static ConnectionKinds kindsOf(QNetworkInformation::Reachability reachability,
                                                 QNetworkInformation::TransportMedium medium);

private:
    void onNetworkChange();

    ConnectionKinds m_last;
};
