/*
 * Turns QNetworkInformation's reachability and transport medium into ConnectionKinds, and emits
 * reported only when that value changes. The constructor loads a backend, stores the starting
 * kinds in m_last without reporting them, and connects both change signals to onNetworkChange.
 * onNetworkChange recomputes the kinds through kindsOf and compares them with m_last.
 */
#include "platform/connectivity_monitor_system.h"

SystemConnectivityMonitor::SystemConnectivityMonitor(QObject* parent) : ConnectivityMonitor(parent) {
    // Linux's default backend needs NetworkManager; any backend that tells reachability will do.
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend() &&
        !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return;
    // Reached only when a backend was already loaded or one of the two loads succeeded, so
    // instance() is not null here.
    const QNetworkInformation* info = QNetworkInformation::instance();
    // What the backend knows at start is the baseline, not a report.
    m_last = kindsOf(info->reachability(), info->transportMedium());
    connect(info, &QNetworkInformation::reachabilityChanged, this,
            &SystemConnectivityMonitor::onNetworkChange);
    connect(info, &QNetworkInformation::transportMediumChanged, this,
            &SystemConnectivityMonitor::onNetworkChange);
}

ConnectionKinds SystemConnectivityMonitor::kindsOf(QNetworkInformation::Reachability reachability,
                                                   QNetworkInformation::TransportMedium medium) {
    using Reachability = QNetworkInformation::Reachability;
    using Medium = QNetworkInformation::TransportMedium;
    // Disconnected wins over any medium: WiFi with Disconnected gives None. Every other
    // reachability, Local and Site included, maps by medium alone.
    if (reachability == Reachability::Disconnected) return ConnectionKind::None;
    switch (medium) {
        case Medium::WiFi:
            return ConnectionKind::Wifi;
        case Medium::Ethernet:
            return ConnectionKind::Ethernet;
        case Medium::Cellular:
            return ConnectionKind::Mobile;
        case Medium::Bluetooth:
            return ConnectionKind::Bluetooth;
        // Unknown falls through to Other, so a reachable link of unidentified medium still counts
        // as a connection.
        case Medium::Unknown:
            break;
    }
    return ConnectionKind::Other;
}

void SystemConnectivityMonitor::onNetworkChange() {
    const QNetworkInformation* info = QNetworkInformation::instance();
    // A backend that cannot tell yet says nothing useful either way.
    if (info->reachability() == QNetworkInformation::Reachability::Unknown) return;
    const ConnectionKinds kinds = kindsOf(info->reachability(), info->transportMedium());
    // Both signals may fire for one change of network. Comparing with m_last turns a repeat of the
    // same kinds into no report.
    if (kinds == m_last) return;
    m_last = kinds;
    emit reported(kinds);
}
