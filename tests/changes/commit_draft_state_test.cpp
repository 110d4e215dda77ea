/*
 * Tests the rules of the commit box that need no repository: its header line, whether committing
 * is allowed, the tips, the summary counter and the names of co-authors. They are static functions
 * of CommitDraftState, fed with hand-built statuses. One table runs each status through header,
 * readiness and button tip together, so a row shows how the three agree.
 */
#include "changes/commit_draft_state.h"
#include "workingcopy/git_status.h"

#include <gtest/gtest.h>

namespace {
namespace commit_draft_state_test {

GitChange change(const QString& path, bool staged, GitChange::Kind kind = GitChange::Kind::modified)
{
    return GitChange{path, std::nullopt, kind, staged};
}

// Builds a status with the given numbers of files. Conflicted files go into the unstaged list and
// are told apart only by their kind, so clone(mainBranch, 1, 1, 1) has one staged and two unstaged
// entries. No upstream is set, so nothing counts as pushed unless a test adds one.
GitStatus clone(std::optional<QString> branch, int staged, int unstaged, int conflicted = 0)
{
    GitStatus status;
    status.branch = std::move(branch);
    status.head = QStringLiteral("abc1234");
    for (int i = 0; i < staged; ++i)
        status.staged.append(change(QStringLiteral("s%1.txt").arg(i), true));
    for (int i = 0; i < conflicted; ++i)
        status.unstaged.append(change(QStringLiteral("c%1.txt").arg(i), false, GitChange::Kind::conflicted));
    for (int i = 0; i < unstaged; ++i)
        status.unstaged.append(change(QStringLiteral("w%1.txt").arg(i), false));
    return status;
}

const QString mainBranch = QStringLiteral("main");

// One row of the table: status, amend, summary and busy go in; target, ready and tip are expected.
// The name becomes part of the test's name, so it must be unique and hold only letters and digits.
struct BoxCase {
    const char* name;
    GitStatus status;
    bool amend;
    QString summary;
    std::optional<QString> busy;
    QString target;
    bool ready;
    QString tip;
};

class CommitBoxRules : public ::testing::TestWithParam<BoxCase> { };

TEST_P(CommitBoxRules, HeaderReadinessAndTip)
{
    const BoxCase& c = GetParam();
    EXPECT_EQ(CommitDraftState::targetLineFor(c.status, c.amend), c.target);
    // Only readiness depends on the summary and the running task. The header and the tip stay the
    // same for a blank summary or a busy clone.
    EXPECT_EQ(CommitDraftState::canCommitWith(c.status, c.busy, c.summary, c.amend), c.ready);
    EXPECT_EQ(CommitDraftState::buttonTipFor(c.status, c.amend), c.tip);
}

const QString staged = QStringLiteral("Commit what's staged");
// Expected only when files are changed and none is staged. A clean clone gets the text above
// instead.
const QString everything = QStringLiteral("Nothing is staged, so every changed file goes in");
const QString conflicts = QStringLiteral("Fix the conflicts first");
const QString fix = QStringLiteral("Fix the login");

// Staged files alone are counted if there are some, so 1 staged and 2 unstaged give "1 file"; with
// none staged the count covers all changes and says "all". A conflict blocks the commit even with
// a staged file or while amending. The long branch loses its "feature/" part, and the 23
// characters left shrink to 18: ten, the ellipsis and seven.
INSTANTIATE_TEST_SUITE_P(States, CommitBoxRules,
    ::testing::Values(BoxCase{"cleanClone", clone(mainBranch, 0, 0), false, fix, std::nullopt,
                          QStringLiteral("nothing to commit"), false, staged},
        BoxCase{"oneStagedTwoNot", clone(mainBranch, 1, 2), false, fix, std::nullopt, QStringLiteral("1 file → main"),
            true, staged},
        BoxCase{"noneStagedThreeNot", clone(mainBranch, 0, 3), false, fix, std::nullopt,
            QStringLiteral("all 3 files → main"), true, everything},
        BoxCase{"oneUnstagedOnly", clone(mainBranch, 0, 1), false, fix, std::nullopt,
            QStringLiteral("all 1 file → main"), true, everything},
        BoxCase{"detachedSaysHead", clone(std::nullopt, 2, 0), false, fix, std::nullopt,
            QStringLiteral("2 files → HEAD"), true, staged},
        BoxCase{"longBranchShortened", clone(QStringLiteral("feature/a-very-long-branch-name"), 1, 0), false, fix,
            std::nullopt, QStringLiteral("1 file → a-very-lon…ch-name"), true, staged},
        BoxCase{"blankSummary", clone(mainBranch, 1, 0), false, QStringLiteral("  \n\t "), std::nullopt,
            QStringLiteral("1 file → main"), false, staged},
        BoxCase{"busyClone", clone(mainBranch, 1, 0), false, fix, QStringLiteral("pushing"),
            QStringLiteral("1 file → main"), false, staged},
        BoxCase{"conflicted", clone(mainBranch, 1, 1, 1), false, fix, std::nullopt, QStringLiteral("1 file → main"),
            false, conflicts},
        BoxCase{"conflictedWhileAmending", clone(mainBranch, 0, 0, 1), true, fix, std::nullopt,
            QStringLiteral("the last commit on main"), false, conflicts},
        BoxCase{"amendWithoutChanges", clone(mainBranch, 0, 0), true, fix, std::nullopt,
            QStringLiteral("the last commit on main"), true, staged}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SummaryCounter, ShowsFrom51CharactersAndTurnsAmberAt73)
{
    // Both limits are tested on either side: 50 shows no counter and 51 does, 72 is still plain
    // and 73 sets the warning flag.
    EXPECT_EQ(CommitDraftState::counterFor(QString(50, u'a')), std::nullopt);
    EXPECT_EQ(CommitDraftState::counterFor(QString(51, u'a')), (CommitDraftState::Counter{51, false}));
    EXPECT_EQ(CommitDraftState::counterFor(QString(72, u'a')), (CommitDraftState::Counter{72, false}));
    EXPECT_EQ(CommitDraftState::counterFor(QString(73, u'a')), (CommitDraftState::Counter{73, true}));
    // What the reader sees as one character counts once.
    const QString flag = QStringLiteral("🇩🇪");
    // A flag is two code points of two UTF-16 units each, so this string has a size() of 201 but
    // must count as 51.
    EXPECT_EQ(CommitDraftState::counterFor(flag.repeated(50) + u'x'), (CommitDraftState::Counter{51, false}));
}

TEST(AmendTip, WarnsOnlyWhenTheLastCommitIsPushed)
{
    GitStatus status = clone(mainBranch, 0, 0);
    EXPECT_EQ(
        CommitDraftState::amendTipFor(status), QStringLiteral("Change the last commit instead of making a new one"));
    // An upstream with nothing ahead of it means the last commit is already there, so amending
    // would rewrite pushed history.
    status.upstream = QStringLiteral("origin/main");
    EXPECT_TRUE(CommitDraftState::amendTipFor(status).startsWith(
        QStringLiteral("Change the last commit. It's already pushed")));
    // One commit ahead is the last commit itself, not pushed yet, so the plain tip returns.
    status.ahead = 1;
    EXPECT_EQ(
        CommitDraftState::amendTipFor(status), QStringLiteral("Change the last commit instead of making a new one"));
}

TEST(CoauthorNames, AreTheTextBeforeTheAddress)
{
    EXPECT_EQ(
        CommitDraftState::nameOf(QStringLiteral("Ada Lovelace <ada@example.com>")), QStringLiteral("Ada Lovelace"));
    // Without an address the whole text is the name.
    EXPECT_EQ(CommitDraftState::nameOf(QStringLiteral("ada")), QStringLiteral("ada"));
}

}
}
