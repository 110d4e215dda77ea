/*
 * Checks as a plain calculation, with no mission or process, how the length of one refresh sets
 * the pause after it.
 */
#include "agents/mission.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace mission_live_diff_test {

using namespace std::chrono_literals;

TEST(LiveDiffPause, TenTimesTheRefreshBetweenTwoAndSixtySeconds)
{
    // 199ms gives 1990ms, raised to 2s; 8s gives 80s, cut to 60s.
    const struct {
        std::chrono::nanoseconds refresh;
        std::chrono::milliseconds pause;
    } cases[] = {
        {0ns, 2s},
        {100ms, 2s},
        {199ms, 2s},
        {500ms, 5s},
        {1234ms, 12340ms},
        {6s, 60s},
        {8s, 60s},
        {10min, 60s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Mission::liveDiffPause(c.refresh), c.pause) << c.refresh.count() << " ns";
}

} // namespace mission_live_diff_test
} // namespace
