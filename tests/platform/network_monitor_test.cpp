#include "platform/network_monitor.h"

#include <QNetworkInformation>

#include <gtest/gtest.h>

namespace {

TEST(SystemNetworkMonitor, CreationStartsNothingAndStartKeepsTheHandler)
{
    SystemNetworkMonitor monitor;
    EXPECT_FALSE(monitor.hasHandler());
    int reports = 0;
    monitor.start([&](bool) { ++reports; });
    EXPECT_TRUE(monitor.hasHandler());
    // Reports come on later turns of the event loop, never inside start().
    EXPECT_EQ(reports, 0);
}

}
