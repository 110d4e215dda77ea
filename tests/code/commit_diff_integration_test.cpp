#include "code/commit_diff.h"

#include "support/repo_commits_fixture.h"
#include "standin/stand_in_gate.h"
#include "support/qt_printers.h"
#include "support/task_wait.h"

#include <gtest/gtest.h>

namespace {
namespace commit_diff_integration_test {

class CommitDiffTest : public ::testing::Test, protected RepoCommitsFixture {
protected:
    CommitDiffTest()
        : RepoCommitsFixture(QStringLiteral("octo/diffs"))
    {
    }

    QString diffPath() const { return commitsPath() + QStringLiteral("/") + commitSha(1); }
    void load(Cancellation cancel = {})
    {
        finish(diff.load(model->session().gh(), page->repo(), commitSha(1), cancel));
    }

    CommitDiff diff;
};

TEST_F(CommitDiffTest, KeepsTheFirst4000LinesButCountsTheWholeCommit)
{
    // Two files: the second lies wholly past the cut.
    QByteArray text = "diff --git a/big.txt b/big.txt\n--- a/big.txt\n+++ b/big.txt\n@@ -1,2 +1,4101 @@\n-old\n";
    for (int n = 0; n < 4100; ++n)
        text += "+line " + QByteArray::number(n) + "\n";
    // The context line completes the first hunk: 4100 added lines and this one make the 4101 new
    // lines its header announces.
    text += " kept\ndiff --git a/late.txt b/late.txt\n--- a/late.txt\n+++ b/late.txt\n@@ -1 +1 @@\n-a\n+b\n";
    apiStandIn().route("GET", diffPath(), StandIn::statusOnly(200, text));
    load();
    EXPECT_TRUE(diff.loaded());
    EXPECT_FALSE(diff.loadError());
    ASSERT_EQ(diff.diff().size(), 4000);
    EXPECT_TRUE(diff.cut());
    // 4100 added lines plus one in late.txt give 4101, and one removed line in each file gives 2.
    EXPECT_EQ(diff.totals(), (CommitDiff::Totals{2, 4101, 2}));
}

TEST_F(CommitDiffTest, ADiffThatFitsIsNotCut)
{
    apiStandIn().route(
        "GET", diffPath(), StandIn::statusOnly(200, "diff --git a/a b/a\n--- a/a\n+++ b/a\n@@ -1 +1 @@\n-x\n+y\n"));
    load();
    EXPECT_FALSE(diff.cut());
    EXPECT_EQ(diff.totals(), (CommitDiff::Totals{1, 1, 1}));
    EXPECT_EQ(diff.diff().size(), 4);
}

TEST_F(CommitDiffTest, NoClientOrACancelledLoadChangesNothing)
{
    model->session().setGh(std::nullopt);
    load();
    EXPECT_FALSE(diff.loaded());

    model->session().setGh(GitHub(QStringLiteral("token-1")));
    StandInGate gate;
    // The held reply is an error, so a load that ignored the cancel would show up in loadError().
    apiStandIn().route("GET", diffPath(), StandIn::errorReply(500, "Server Error")).holdUntil(gate);
    Cancellation cancel;
    QCoro::Task<> running = diff.load(model->session().gh(), page->repo(), commitSha(1), cancel);
    // The request must have arrived before the cancel, or no load would be in flight to stop.
    ASSERT_TRUE(waitUntil([&] { return !apiStandIn().requestsTo(diffPath()).isEmpty(); }));
    cancel.cancel();
    gate.open();
    finish(std::move(running));
    EXPECT_FALSE(diff.loaded());
    EXPECT_FALSE(diff.loadError());
}

} // namespace commit_diff_integration_test
} // namespace
