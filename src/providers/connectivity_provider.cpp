#include "providers/connectivity_provider.h"

#include "platform/connectivity_monitor_system.h"
#include "providers/provider_container.h"

ConnectivityNotifier::ConnectivityNotifier(std::unique_ptr<ConnectivityMonitor> monitor)
    : m_monitor(monitor ? std::move(monitor) : std::make_unique<SystemConnectivityMonitor>()) {
    connect(m_monitor.get(), &ConnectivityMonitor::reported, this, &ConnectivityNotifier::report);
}

ConnectivityNotifier::~ConnectivityNotifier() = default;

void ConnectivityNotifier::report(ConnectionKinds kinds) {
    const bool online = kinds != ConnectionKind::None;
    if (online == m_online) return;
    m_online = online;
    emit changed();
}

ConnectivityNotifier& connectivityProvider() { return ProviderContainer::current().get<ConnectivityNotifier>(); }
