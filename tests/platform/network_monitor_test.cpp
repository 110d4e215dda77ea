#include "platform/network_monitor.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(SystemNetworkMonitor, CreationStartsNothingAndReportsComeOnLaterTurns)
{
    SystemNetworkMonitor monitor;
    EXPECT_FALSE(monitor.isStarted());
    QSignalSpy reports(&monitor, &NetworkMonitor::pathChanged);
    monitor.start();
    monitor.start();
    EXPECT_TRUE(monitor.isStarted());
    // Reports come on later turns of the event loop, never inside start().
    EXPECT_EQ(reports.count(), 0);
}

}
