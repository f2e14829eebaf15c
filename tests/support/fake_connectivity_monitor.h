#pragma once

#include "providers/connectivity_monitor.h"

// A monitor fed by hand: every report() is passed on as it is, repeats included.
class FakeConnectivityMonitor : public ConnectivityMonitor {
    Q_OBJECT

public:
    using ConnectivityMonitor::ConnectivityMonitor;

    void report(ConnectionKinds kinds) { emit reported(kinds); }
};
