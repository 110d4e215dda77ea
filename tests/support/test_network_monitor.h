#pragma once

#include "platform/network_monitor.h"

// A network monitor the test drives: report() emits what a system monitor
// would, once started. Test thread only.
class TestNetworkMonitor final : public NetworkMonitor {
public:
    bool isStarted() const override { return starts > 0; }
    void start() override { ++starts; }

    void report(bool satisfied)
    {
        if (isStarted())
            Q_EMIT pathChanged(satisfied);
    }

    int starts = 0;
};
