/*
 * Pins the wording and choices of the branch bar with GitStatus values built by hand, so no
 * repository is read. Two table-driven suites pass a status through remoteFor and pullLineFor and
 * compare the whole result, so a changed arrow, tip or flag fails its own case. Plain tests then
 * cover the cleaning of typed branch names and the two commit count tips.
 */
#include "changes/branch_bar_state.h"

#include <gtest/gtest.h>

namespace {
namespace branch_bar_state_test {

using Remote = BranchBarState::Remote;
using PullLine = BranchBarState::PullLine;

// A null branch stands for a detached head and a null upstream for a branch that was never
// published. The counts are taken as given, so a case can pair values freely, such as one commit
// behind with no upstream.
GitStatus onBranch(std::optional<QString> branch, std::optional<QString> upstream, int ahead, int behind)
{
    GitStatus status;
    status.branch = std::move(branch);
    status.head = QStringLiteral("1a2b3c4d5e6f");
    status.upstream = std::move(upstream);
    status.ahead = ahead;
    status.behind = behind;
    return status;
}

const QString up = QStringLiteral("origin/feature");

// The name ends up in the test's name, so it may hold only letters, digits and underscores and
// must be unique within its suite.
struct RemoteCase {
    const char* name;
    GitStatus status;
    std::optional<QString> busy;
    Remote expected;
};

class RemoteControl : public ::testing::TestWithParam<RemoteCase> { };

TEST_P(RemoteControl, FirstMatchingStateWins)
{
    const RemoteCase& c = GetParam();
    // The label is passed apart from the status because a detached head has no branch name to
    // show. The detached cases expect a result in which that label doesn't appear.
    EXPECT_EQ(
        BranchBarState::remoteFor(c.status, c.busy, c.status.branch.value_or(QStringLiteral("detached at 1a2b3c4"))),
        c.expected);
}

// The rows follow the order of precedence. A running action wins over everything, then a detached
// head gives the default Remote. Commits to pull come before commits to push, so 2 ahead and 3
// behind gives "pull ↓3". Being behind also comes before a missing upstream, where the tip falls
// back to plain "origin". The last flag is true for pull, publish and push, and false for busy and
// fetch.
INSTANTIATE_TEST_SUITE_P(States, RemoteControl,
    ::testing::Values(RemoteCase{"busyOverEverything", onBranch(QStringLiteral("feature"), up, 2, 3),
                          QStringLiteral("pushing"), {Remote::Kind::busy, QStringLiteral("pushing…"), {}, false}},
        RemoteCase{"busyOnDetachedHead", onBranch(std::nullopt, std::nullopt, 0, 0), QStringLiteral("stashing"),
            {Remote::Kind::busy, QStringLiteral("stashing…"), {}, false}},
        RemoteCase{"detachedShowsNothing", onBranch(std::nullopt, std::nullopt, 0, 0), std::nullopt, {}},
        RemoteCase{"aheadAndBehindPulls", onBranch(QStringLiteral("feature"), up, 2, 3), std::nullopt,
            {Remote::Kind::pull, QStringLiteral("pull ↓3"),
                QStringLiteral("Bring in the new commits from origin/feature"), true}},
        RemoteCase{"behindWithoutUpstreamNamesOrigin", onBranch(QStringLiteral("feature"), std::nullopt, 0, 1),
            std::nullopt,
            {Remote::Kind::pull, QStringLiteral("pull ↓1"), QStringLiteral("Bring in the new commits from origin"),
                true}},
        RemoteCase{"noUpstreamPublishes", onBranch(QStringLiteral("new-work"), std::nullopt, 0, 0), std::nullopt,
            {Remote::Kind::publish, QStringLiteral("publish branch"), QStringLiteral("Push new-work to GitHub"), true}},
        RemoteCase{"aheadPushes", onBranch(QStringLiteral("feature"), up, 4, 0), std::nullopt,
            {Remote::Kind::push, QStringLiteral("push ↑4"), QStringLiteral("Push to origin/feature"), true}},
        RemoteCase{"inStepFetches", onBranch(QStringLiteral("feature"), up, 0, 0), std::nullopt,
            {Remote::Kind::fetch, QStringLiteral("fetch"), QStringLiteral("Look for new commits on GitHub"), false}}),
    [](const auto& info) { return std::string(info.param.name); });

struct PullCase {
    const char* name;
    GitStatus status;
    std::optional<WorkingCopy::Brief> pull;
    PullLine expected;
};

class PullRow : public ::testing::TestWithParam<PullCase> { };

TEST_P(PullRow, ShowsOnlyForAPublishedBranchOtherThanTheDefault)
{
    const PullCase& c = GetParam();
    EXPECT_EQ(BranchBarState::pullLineFor(c.status, c.pull, QStringLiteral("main")), c.expected);
}

// The pull request for the cases that have one; its number and title must come back unchanged in
// the link.
const WorkingCopy::Brief open{42, QStringLiteral("Fix the login")};

// A pull request is not enough by itself: the default branch and a detached head still give an
// empty line. An existing link stays with 3 unpushed commits, but the offer to open a new one goes
// away with a single unpushed commit. Being 2 behind doesn't stop the offer.
INSTANTIATE_TEST_SUITE_P(States, PullRow,
    ::testing::Values(PullCase{"defaultBranchEvenWithAPull",
                          onBranch(QStringLiteral("main"), QStringLiteral("origin/main"), 0, 0), open, {}},
        PullCase{"unpublished", onBranch(QStringLiteral("feature"), std::nullopt, 0, 0), std::nullopt, {}},
        PullCase{"detached", onBranch(std::nullopt, std::nullopt, 0, 0), open, {}},
        PullCase{"withAPull", onBranch(QStringLiteral("feature"), up, 3, 0), open,
            {PullLine::Kind::link, 42, QStringLiteral("Fix the login"),
                QStringLiteral("Open the pull request from feature")}},
        PullCase{"publishedInStepOffersOne", onBranch(QStringLiteral("feature"), up, 0, 2), std::nullopt,
            {PullLine::Kind::open, 0, {}, QStringLiteral("Into main, from feature")}},
        PullCase{"unpushedCommitsOfferNothing", onBranch(QStringLiteral("feature"), up, 1, 0), std::nullopt, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BranchNames, AreTrimmedOfBlanksAndTabsWithInnerSpacesMadeDashes)
{
    // Trimming has to come before the dashes are put in, or the two leading spaces would turn into
    // dashes at the front of the name.
    EXPECT_EQ(BranchBarState::cleanName(QStringLiteral("  my new branch\t")), QStringLiteral("my-new-branch"));
    EXPECT_EQ(BranchBarState::cleanName(QStringLiteral("fix/login")), QStringLiteral("fix/login"));
    // A name of blanks alone ends up empty and not as dashes. Qt treats null and empty strings as
    // equal here, so either passes.
    EXPECT_EQ(BranchBarState::cleanName(QStringLiteral(" \t ")), QString());
}

TEST(CountTips, SayCommitsInTheSingularOnlyForOne)
{
    EXPECT_EQ(BranchBarState::aheadTip(1), QStringLiteral("1 commit to push"));
    EXPECT_EQ(BranchBarState::aheadTip(3), QStringLiteral("3 commits to push"));
    EXPECT_EQ(BranchBarState::behindTip(1), QStringLiteral("1 new commit to pull"));
    EXPECT_EQ(BranchBarState::behindTip(2), QStringLiteral("2 new commits to pull"));
}

}
}
