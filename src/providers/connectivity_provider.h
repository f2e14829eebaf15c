#pragma once

#include "platform/connectivity_monitor.h"
#include "providers/notifier.h"

#include <memory>

// The online flag. It starts true without asking anyone and follows the monitor's reports; it
// changes, and tells its watchers, only when a report flips it.
class ConnectivityNotifier : public Notifier {
public:
    // Without a monitor the platform's own is used.
    explicit ConnectivityNotifier(std::unique_ptr<ConnectivityMonitor> monitor = nullptr);
    ~ConnectivityNotifier() override;

    [[nodiscard]] bool isOnline() const { return m_online; }

    void report(ConnectionKinds kinds);

private:
    std::unique_ptr<ConnectivityMonitor> m_monitor;
    bool m_online = true;
};

[[nodiscard]] ConnectivityNotifier& connectivityProvider();
