#include "platform/network_monitor.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace network_monitor_test {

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

} // namespace network_monitor_test
} // namespace
