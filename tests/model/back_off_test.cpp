/*
 * Drives the retry timer with a manual clock and checks how long it waits, how it counts failures
 * in a row and what calls a retry off. Scheduling adds one to the row, replaces the pending retry
 * and returns the time of the new one. Cancelling drops the retry but keeps the count, while
 * resetting drops both. The last test checks that the model's start-up and sync retries count
 * separately.
 */
#include "model/back_off.h"

#include "support/manual_clock.h"
#include "root/app_model.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// Its own names, apart from the files compiled with it.
namespace back_off_test {

const StartFailure other = StartFailure::other(QStringLiteral("boom"));

class BackOffTest : public ::testing::Test {
protected:
    BackOff::Retry counting()
    {
        // Captures the fixture, so the retry must not run after the test has ended.
        return [this] { ++runs; };
    }

    ManualClock clock;
    QObject owner;
    // Declared last of the three it depends on, so it is destroyed before the clock and the owner.
    BackOff backOff{RetryColumn::sync, clock, &owner, QStringLiteral("the test's retry")};
    int runs = 0;
};

TEST_F(BackOffTest, CountsTheRowAndRunsTheLastRetryOnceItsTimeHasCome)
{
    backOff.schedule(StartFailure::offline(), counting());
    backOff.schedule(StartFailure::offline(), counting());
    // Different failures share one row: two offline and one other make three, and the wait comes
    // from the third place.
    EXPECT_EQ(backOff.schedule(other, counting()), clock.now().addSecs(30)); // third in the row
    EXPECT_EQ(backOff.attempts(), 3);
    ASSERT_TRUE(backOff.isPending());

    clock.advance(29'999);
    EXPECT_EQ(runs, 0); // the two earlier retries were called off
    clock.advance(1);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(backOff.isPending());
    EXPECT_EQ(backOff.attempts(), 3); // only a success starts the row again
    clock.advance(60'000);
    EXPECT_EQ(runs, 1);

    backOff.reset();
    EXPECT_EQ(backOff.attempts(), 0);
    // After the reset the row starts over, so the wait is the first one again, 5 seconds.
    EXPECT_EQ(backOff.schedule(StartFailure::offline(), counting()), clock.now().addSecs(5));
}

TEST_F(BackOffTest, ACancelledOrResetRetryRunsNothing)
{
    backOff.schedule(StartFailure::tokenRejected(), counting());
    backOff.cancel();
    EXPECT_FALSE(backOff.isPending());
    EXPECT_EQ(backOff.attempts(), 1);
    backOff.schedule(StartFailure::tokenRejected(), counting());
    backOff.reset();
    clock.advance(60'000);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(BackOffTest, TheRetryMayCallOffItsOwnBackOffAndSchedulesAnew)
{
    backOff.schedule(StartFailure::offline(), [this] {
        ++runs;
        backOff.cancel(); // as an immediate retry does
        // The retry runs inside the back-off's own callback, so its pending state must already be
        // cleared by then, or it would wipe out the retry set here.
        backOff.schedule(StartFailure::offline(), counting());
    });
    clock.advance(5'000);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(backOff.isPending());
    // Cancelling kept the count, so this is the second failure and waits 10 seconds, not 5.
    clock.advance(10'000); // second in the row
    EXPECT_EQ(runs, 2);
}

TEST(BackOffOwnerTest, APendingRetryDoesNothingOnceItsOwnerIsGone)
{
    ManualClock clock;
    int runs = 0;
    auto owner = std::make_unique<QObject>();
    BackOff backOff(RetryColumn::startUp, clock, owner.get(), QStringLiteral("a retry"));
    backOff.schedule(StartFailure::offline(), [&runs] { ++runs; });
    owner.reset(); // AddressSanitizer would report a use after free
    clock.advance(60'000);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST(ModelBackOffsTest, StartUpAndSyncCountTheirOwnRowsInTheirOwnColumns)
{
    ManualClock clock;
    AppModel model(AppModel::Setup{.clock = &clock, .showcase = QStringList{}});
    model.repositories().scheduleSyncRetry(StartFailure::tokenRejected());
    model.session().scheduleStartRetry(StartFailure::tokenRejected());
    EXPECT_EQ(model.session().startAttempts(), 1);
    EXPECT_EQ(model.repositories().syncAttempts(), 1);
    // The same failure waits 10 seconds at start-up and 15 for sync, so the two columns cannot be
    // swapped unnoticed.
    EXPECT_EQ(model.session().retryAt(), clock.now().addSecs(10));
    EXPECT_EQ(model.repositories().syncRetryAt(), clock.now().addSecs(15));
}

} // namespace back_off_test
} // namespace
