#pragma once

#include "providers/connectivity_monitor.h"
#include "providers/notifier.h"

#include <functional>
#include <memory>

// The online flag. It starts true without asking anyone and follows the monitor's reports; it
// changes, and tells its watchers, only when a report flips it.
class ConnectivityNotifier : public Notifier {
public:
    using MonitorFactory = std::function<std::unique_ptr<ConnectivityMonitor>()>;

    // Without a monitor the one of the installed factory is used; without a factory nothing ever
    // reports and the flag stays online.
    explicit ConnectivityNotifier(std::unique_ptr<ConnectivityMonitor> monitor = nullptr);
    ~ConnectivityNotifier() override;

    [[nodiscard]] bool isOnline() const { return m_online; }

    void report(ConnectionKinds kinds);

    // The platform's monitor, installed by main (the state layer does not know the platform).
    static void setSystemMonitorFactory(MonitorFactory factory);

private:
    std::unique_ptr<ConnectivityMonitor> m_monitor;
    bool m_online = true;
};

[[nodiscard]] ConnectivityNotifier& connectivityProvider();
