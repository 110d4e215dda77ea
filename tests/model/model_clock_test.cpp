/*
 * Drives a ManualClock by hand to check that a coroutine's sleep and delayed actions fire when
 * their time is reached, in time order, and not for a context that was deleted. The last test uses
 * the system clock, whose actions come from the Qt event loop, so it waits where the others
 * advance.
 */
#include "support/manual_clock.h"
#include "support/wait.h"

#include <QObject>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace model_clock_test {

// The flag is a reference written after the suspension, so it has to outlive the task.
QCoro::Task<> sleepThenMark(ModelClock& clock, QObject* context, bool& woke)
{
    co_await clock.sleep(1000, context);
    woke = true;
}

TEST(ModelClockTest, SleepResumesWhenTheClockReachesItsTime)
{
    ManualClock clock;
    QObject context;
    bool woke = false;
    auto task = sleepThenMark(clock, &context, woke);
    clock.advance(999);
    EXPECT_FALSE(woke);
    clock.advance(1);
    EXPECT_TRUE(woke);
    EXPECT_TRUE(task.isReady());
}

TEST(ModelClockTest, ActionsRunInTimeOrderAndNotAfterTheirContextIsGone)
{
    ManualClock clock;
    QStringList ran;
    auto* gone = new QObject;
    clock.callAfter(200, nullptr, [&] { ran << "b"; });
    clock.callAfter(100, gone, [&] { ran << "never"; });
    clock.callAfter(100, nullptr, [&] { ran << "a"; });
    // Deleted while its action is still pending: advancing past 100 must run "a" but not "never".
    delete gone;
    clock.advance(300);
    EXPECT_EQ(ran, QStringList({"a", "b"}));
}

TEST(ModelClockTest, SystemClockRunsActionsFromTheEventLoop)
{
    ModelClock& clock = ModelClock::system();
    const QDateTime before = clock.now();
    bool ran = false;
    QObject context;
    clock.callAfter(0, &context, [&] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_TRUE(waitUntil([&] { return ran; }));
    EXPECT_LE(before, clock.now());
}

} // namespace model_clock_test
} // namespace
