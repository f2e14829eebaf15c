/*
 * Builds the online notifier around a monitor: one passed in, else one made by the factory
 * installed through setSystemMonitorFactory, else none. Each report is reduced to online or
 * offline, and changed is emitted only on a flip.
 */
#include "providers/connectivity_provider.h"

#include "providers/provider_container.h"

namespace {

// A function-local static, so the factory exists before its first use; it starts empty.
ConnectivityNotifier::MonitorFactory& systemMonitorFactory() {
    static ConnectivityNotifier::MonitorFactory factory;
    return factory;
}

}  // namespace

ConnectivityNotifier::ConnectivityNotifier(std::unique_ptr<ConnectivityMonitor> monitor)
    : m_monitor(monitor                  ? std::move(monitor)
                : systemMonitorFactory() ? systemMonitorFactory()()
                                         : nullptr) {
    if (m_monitor)
        connect(m_monitor.get(), &ConnectivityMonitor::reported, this, &ConnectivityNotifier::report);
}

void ConnectivityNotifier::setSystemMonitorFactory(MonitorFactory factory) {
    systemMonitorFactory() = std::move(factory);
}

ConnectivityNotifier::~ConnectivityNotifier() = default;

void ConnectivityNotifier::report(ConnectionKinds kinds) {
    const bool online = kinds != ConnectionKind::None;
    // Example: Wifi and then Wifi|Vpn are both online, so the second report emits nothing; a later
    // None emits changed once.
    if (online == m_online) return;
    m_online = online;
    emit changed();
}

ConnectivityNotifier& connectivityProvider() {
    return ProviderContainer::current().get<ConnectivityNotifier>();
}
