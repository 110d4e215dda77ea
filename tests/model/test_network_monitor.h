#pragma once

#include "platform/network_monitor.h"

// A network monitor the test drives: report() hands the handler what a
// system monitor would. Test thread only.
class TestNetworkMonitor final : public NetworkMonitor {
public:
    bool hasHandler() const override { return bool(m_handler); }
    void start(Handler handler) override
    {
        m_handler = std::move(handler);
        ++starts;
    }

    // Calls the handler, as a report of the path, when there is one.
    void report(bool satisfied)
    {
        if (m_handler)
            m_handler(satisfied);
    }

    int starts = 0;

private:
    Handler m_handler;
};
