/*
 * Checks retryDelaySeconds against a table: each row names a failure, a column and the waits
 * expected for attempts 1, 2, 3 and so on. The current time is passed in, so waits that depend on
 * a reset time come out the same on each run. A last test tries attempt numbers far beyond the
 * rows, and zero.
 */
#include "model/retry_delay.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace retry_delay_test {

// Reset times in the table are offsets from this moment, and the same value goes into the
// function.
const QDateTime now(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);

struct DelayCase {
    const char* name;
    StartFailure failure;
    // One failure can wait differently in each column: offline begins at 3 seconds for startUp and
    // at 5 for sync.
    RetryColumn column;
    QList<double> waits; // for attempts 1, 2, 3, ...
};

void PrintTo(const DelayCase& c, std::ostream* os) { *os << c.name; }

class RetryDelay : public testing::TestWithParam<DelayCase> { };

TEST_P(RetryDelay, FollowsTheTableRowForEachAttempt)
{
    const DelayCase& c = GetParam();
    // Attempts count from 1 and the list from 0, hence the minus one below.
    for (int attempt = 1; attempt <= c.waits.size(); ++attempt) {
        SCOPED_TRACE(attempt);
        EXPECT_DOUBLE_EQ(retryDelaySeconds(c.failure, c.column, attempt, now), c.waits.at(attempt - 1));
    }
}

const StartFailure other = StartFailure::other(QStringLiteral("boom"));

// Other failures wait 10 seconds per attempt up to 60. Offline doubles up to a cap: 3, 6, 12, 24,
// then 30 in place of 48, or up to 60 for sync. A rate limit waits until the reset plus 2 seconds,
// but at least 5: 100 gives 102, 3.5 gives 5.5, while 1.5 would give 3.5 and is raised to 5. A
// wait that was asked for wins over the reset time, so 30 stays 30, and 0 becomes 1.
INSTANTIATE_TEST_SUITE_P(Table, RetryDelay,
    testing::Values(DelayCase{"other_start", other, RetryColumn::startUp, {10, 20, 30, 40, 50, 60, 60, 60}},
        DelayCase{"other_sync", other, RetryColumn::sync, {10, 20, 30, 40, 50, 60, 60}},
        DelayCase{"offline_start", StartFailure::offline(), RetryColumn::startUp, {3, 6, 12, 24, 30, 30}},
        DelayCase{"offline_sync", StartFailure::offline(), RetryColumn::sync, {5, 10, 20, 40, 60, 60}},
        DelayCase{"tokenRejected_start", StartFailure::tokenRejected(), RetryColumn::startUp, {10, 10}},
        DelayCase{"tokenRejected_sync", StartFailure::tokenRejected(), RetryColumn::sync, {15, 15}},
        DelayCase{"noCLI_start", StartFailure::noCLI(), RetryColumn::startUp, {3, 3}},
        DelayCase{"noCLI_sync", StartFailure::noCLI(), RetryColumn::sync, {15, 15}},
        DelayCase{"signedOut_start", StartFailure::signedOut(), RetryColumn::startUp, {3, 3}},
        DelayCase{"signedOut_sync", StartFailure::signedOut(), RetryColumn::sync, {15, 15}},
        DelayCase{"limited_without_reset", StartFailure::rateLimited(std::nullopt), RetryColumn::startUp, {62, 62}},
        DelayCase{"limited_100s_ahead", StartFailure::rateLimited(now.addSecs(100)), RetryColumn::sync, {102, 102}},
        DelayCase{"limited_1500ms_ahead", StartFailure::rateLimited(now.addMSecs(1500)), RetryColumn::startUp, {5}},
        DelayCase{"limited_3500ms_ahead", StartFailure::rateLimited(now.addMSecs(3500)), RetryColumn::startUp, {5.5}},
        DelayCase{"limited_in_the_past", StartFailure::rateLimited(now.addSecs(-600)), RetryColumn::sync, {5}},
        DelayCase{
            "limited_asked_to_wait_30s", StartFailure::rateLimited(now.addSecs(100), 30), RetryColumn::sync, {30, 30}},
        DelayCase{"limited_asked_to_wait_0s", StartFailure::rateLimited(std::nullopt, 0), RetryColumn::startUp, {1}}),
    CaseName());

TEST(RetryDelayEdges, ALongRowStaysAtTheCap)
{
    // Doubling 5 for a thousand attempts would overflow any integer type, so the cap must hold
    // however large the attempt is.
    EXPECT_DOUBLE_EQ(retryDelaySeconds(StartFailure::offline(), RetryColumn::sync, 1000, now), 60);
    EXPECT_DOUBLE_EQ(retryDelaySeconds(other, RetryColumn::startUp, 1'000'000, now), 60);
    // Attempt 0 waits as long as attempt 1.
    EXPECT_DOUBLE_EQ(retryDelaySeconds(StartFailure::offline(), RetryColumn::startUp, 0, now), 3);
}

} // namespace retry_delay_test
} // namespace
