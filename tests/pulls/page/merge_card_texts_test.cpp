/*
 * Checks the wording shown when merging or updating a pull request, and the joining of check runs
 * and commit statuses into one sorted list. The functions take plain values and their exact
 * results are compared, so a changed word, plural or full stop fails a test. The sorting test
 * builds its runs with a small helper that gives each the same id.
 */
#include "pulls/page/commit_checks.h"
#include "pulls/page/merge_card_texts.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace merge_card_texts_test {

using namespace MergeCardTexts;

TEST(MergeCardTexts, TheWarningPutsBlockersBeforeFailingBeforeRunningAndAddsTheDependencySentence)
{
    const QString deps = QStringLiteral("Adds lodash 4.17.20 with a critical vulnerability.");
    struct Case {
        const char* name;
        QStringList hard;
        int failing;
        int running;
        std::optional<QString> dependencies;
        std::optional<QString> warning;
    };
    // One kind is reported: blockers win over failing checks and those over running ones, so 2
    // failing and 1 running mentions the 2. Blockers are joined with a space and bring their own
    // full stops, which is why A B has none. The dependency sentence follows whatever came first,
    // with a full stop put before it where one is lacking.
    const Case cases[] = {
        {"nothing", {}, 0, 0, std::nullopt, std::nullopt},
        {"two failing", {}, 2, 1, std::nullopt, "2 checks are failing"},
        {"one running", {}, 0, 1, std::nullopt, "1 check is still running"},
        {"blockers win", {"A", "B"}, 2, 0, std::nullopt, "Blocked: A B You're an admin, so it can merge anyway."},
        {"the sentence alone", {}, 0, 0, deps, deps},
        {"a full stop before the sentence", {}, 1, 0, deps, "1 check is failing. " + deps},
        {"no second full stop", {"A."}, 0, 0, deps, "Blocked: A. You're an admin, so it can merge anyway. " + deps},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mergeWarning(c.hard, c.failing, c.running, c.dependencies), c.warning);
    }
}

TEST(MergeCardTexts, MessageAndButtonFollowTheChoices)
{
    // With the first argument true the message says anyway; the second then decides whether
    // waiting for checks is offered.
    EXPECT_EQ(mergeMessage(false, true), QStringLiteral("Merges on GitHub."));
    EXPECT_EQ(mergeMessage(true, true), QStringLiteral("Merge now anyway, or wait for checks."));
    EXPECT_EQ(mergeMessage(true, false), QStringLiteral("Merges on GitHub anyway."));

    // Auto-merge takes the label whatever the method. Otherwise the method is named when there are
    // two to choose from; with one or none the label is plain merge.
    const QStringList two{"merge", "squash"};
    EXPECT_EQ(mergeLabel(true, "squash", two), QStringLiteral("auto-merge"));
    EXPECT_EQ(mergeLabel(false, "squash", two), QStringLiteral("squash"));
    EXPECT_EQ(mergeLabel(false, "squash", {"squash"}), QStringLiteral("merge"));
    EXPECT_EQ(mergeLabel(false, "merge", {}), QStringLiteral("merge"));

    EXPECT_EQ(queueWarning(0), std::nullopt);
    EXPECT_EQ(queueWarning(1), QStringLiteral("1 check is failing: the queue will likely take it back out"));
    EXPECT_EQ(updateMessage(1, "main"),
        QStringLiteral("Merges 1 new commit from main into this branch, on GitHub. Its checks run again."));
    EXPECT_EQ(updateMessage(3, "dev"),
        QStringLiteral("Merges 3 new commits from dev into this branch, on GitHub. Its checks run again."));
}

TEST(MergeCardTexts, SuggestionSubjectsShortenLongPathsAndNameTheirLines)
{
    EXPECT_EQ(suggestionLines(10, 12), QStringLiteral("10\u201312"));
    EXPECT_EQ(suggestionLines(std::nullopt, 7), QStringLiteral("7"));
    // A missing end falls back to the start, giving 4 twice, whereas a missing start leaves a
    // single number.
    EXPECT_EQ(suggestionLines(4, std::nullopt), QStringLiteral("4\u20134"));
    EXPECT_EQ(suggestionLines(std::nullopt, std::nullopt), QStringLiteral("0"));
    const QString forty(40, u'a');
    EXPECT_EQ(shortPath(forty), forty);
    // One character over the longest path kept whole. The first 23 and the last 16 stay with the
    // ellipsis between them, 40 in all, so the two x go.
    const QString long41 =
        QStringLiteral("abcdefghijklmnopqrstuvw") + QString(2, u'x') + QStringLiteral("0123456789abcdef");
    ASSERT_EQ(long41.size(), 41);
    EXPECT_EQ(shortPath(long41), QStringLiteral("abcdefghijklmnopqrstuvw\u20260123456789abcdef"));
    // Characters as the reader counts them, never cut in half: each emoji is two UTF-16 units.
    const QString emoji = QStringLiteral("📦").repeated(40);
    EXPECT_EQ(shortPath(emoji), emoji);
    // Again 41 characters: the last 16 are 15 emoji and the a.
    EXPECT_EQ(shortPath(emoji + u'a'),
        QStringLiteral("📦").repeated(23) + QStringLiteral("\u2026") + QStringLiteral("📦").repeated(15) + u'a');
}

GHCheckRuns::Run run(const QString& name, const QString& status, std::optional<QString> conclusion)
{
    GHCheckRuns::Run r;
    r.id = 1;
    r.name = name;
    r.status = status;
    r.conclusion = std::move(conclusion);
    return r;
}

TEST(CommitChecks, RunsAndStatusesMergeWorstFirstThenByName)
{
    GHCheckRuns runs;
    // A conclusion counts once the run is completed: e2e has success but is in progress, so it
    // sorts as running. docs, completed without a conclusion, counts as failed, as do timed_out
    // and a status of error.
    runs.checkRuns = {run("lint", "completed", "failure"), run("deploy", "completed", "success"),
        run("build", "completed", "timed_out"), run("e2e", "in_progress", "success"),
        run("docs", "completed", std::nullopt), run("skip", "completed", "skipped"),
        run("note", "completed", "neutral")};
    runs.checkRuns[1].detailsUrl = QStringLiteral("https://ci/deploy");
    runs.checkRuns[1].app = GHCheckRuns::App{QStringLiteral("github-actions")};
    GHCombinedStatus statuses;
    statuses.statuses = {{QStringLiteral("ci/old"), QStringLiteral("error"), std::nullopt, std::nullopt},
        {QStringLiteral("ci/wait"), QStringLiteral("pending"), QStringLiteral("https://ci/wait"), std::nullopt}};
    const QList<PRCheck> checks = commitChecks(runs, statuses);
    QStringList order;
    // Writes the state as its number, so the expected list also fixes the enum's order: 0 failed,
    // 1 running, 2 neutral, 3 passed, 4 skipped.
    for (const PRCheck& c : checks)
        order.append(c.name + u':' + QString::number(int(c.state)));
    EXPECT_EQ(order,
        (QStringList{"build:0", "ci/old:0", "docs:0", "lint:0", "ci/wait:1", "e2e:1", "note:2", "deploy:3", "skip:4"}));
    // The indexes used from here on rely on the order just checked: 7 is deploy and 1 is ci/old.
    const PRCheck& deploy = checks[7];
    EXPECT_EQ(deploy.url, QStringLiteral("https://ci/deploy"));
    EXPECT_TRUE(deploy.isActions);
    EXPECT_EQ(deploy.runID, 1);
    EXPECT_FALSE(checks[1].runID) << "a status has no run";
    EXPECT_TRUE(commitChecks(std::nullopt, std::nullopt).isEmpty());
}

// A title that is blank, or equals the name apart from case, gives nothing. The ellipsis counts
// towards the limit: 161 characters become 159 and the mark, 160 in all.
TEST(CommitChecks, TitlesAreOneLineAndNeverRepeatTheName)
{
    EXPECT_EQ(checkTitle(std::nullopt, "build"), std::nullopt);
    EXPECT_EQ(checkTitle(QStringLiteral("Build"), "build"), std::nullopt);
    EXPECT_EQ(checkTitle(QStringLiteral("  \n "), "build"), std::nullopt);
    EXPECT_EQ(checkTitle(QStringLiteral("two\nlines"), "build"), QStringLiteral("two lines"));
    const QString exactly(160, u'x');
    EXPECT_EQ(checkTitle(exactly, "build"), exactly);
    EXPECT_EQ(checkTitle(exactly + u'y', "build"), QString(159, u'x') + QChar(0x2026));
}

} // namespace merge_card_texts_test
} // namespace
