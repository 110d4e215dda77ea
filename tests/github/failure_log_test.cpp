/*
 * Checks that a failed GitHub call leaves one warning naming what was being done, and that a
 * cancelled call leaves none. The capture has to exist before the first logFailure, since the
 * lines are read back from it.
 */
#include "github/failure_log.h"

#include "github/github_error.h"
#include "github/network_error.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace failure_log_test {

TEST(FailureLog, AFailureIsOneLineAndTheCallersCancellationNone)
{
    const LogCapture log;
    logFailure(QStringLiteral("Reading the labels of octo/app"),
        std::make_exception_ptr(GitHubError::http(403, QStringLiteral("Resource not accessible"))));
    logFailure(QStringLiteral("Reading the README of octo/app"), std::make_exception_ptr(NetworkError::cancelled()));
    logFailure(QStringLiteral("Reading run 7 of octo/app"), std::make_exception_ptr(NetworkError::timedOut()));
    const QStringList lines = log.warnings("quillmore.github");
    // Three failures went in and two lines come out, so the time-out stands at index 1, directly
    // after the 403.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "Reading the labels of octo/app failed: GitHub: Resource not accessible (403)");
    EXPECT_TRUE(lines[1].startsWith("Reading run 7 of octo/app failed: ")) << lines[1].toStdString();
}

} // namespace failure_log_test
} // namespace
