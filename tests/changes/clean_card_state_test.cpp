/*
 * Checks the sentence, the suggested next step and the reload key that CleanCardState derives from
 * a GitStatus. Small builders start from one ordinary branch status and take its branch or head
 * away, and a table pairs the resulting statuses with the exact sentence and step expected. No
 * repository is involved: the functions are called on plain values, so the cases share nothing
 * that changes.
 */
#include "changes/clean_card_state.h"

#include <gtest/gtest.h>

namespace {

using Kind = CleanCardState::Step::Kind;

GitStatus onBranch(std::optional<QString> upstream, int ahead = 0, int behind = 0)
{
    GitStatus status;
    status.branch = QStringLiteral("main");
    // A full 40-digit head lets the detached case prove the shortening: its sentence shows only
    // 0123456, the first seven digits.
    status.head = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
    status.upstream = std::move(upstream);
    status.ahead = ahead;
    status.behind = behind;
    return status;
}

const QString upstream = QStringLiteral("origin/main");

struct Variant {
    const char* name;
    GitStatus status;
    QString sentence;
    std::optional<CleanCardState::Step> step;
};

GitStatus detached()
{
    GitStatus status = onBranch(std::nullopt);
    status.branch.reset();
    return status;
}

GitStatus unborn()
{
    GitStatus status = onBranch(std::nullopt);
    status.head.reset();
    return status;
}

GitStatus detachedUnborn()
{
    // With branch and head both missing the detached wording wins over "no commits yet", and a
    // question mark takes the place of the head.
    GitStatus status = unborn();
    status.branch.reset();
    return status;
}

// A step is expected only on a named branch that has commits. Detached and unborn statuses have no
// upstream either, yet they must not be offered "publish branch".
std::vector<Variant> variants()
{
    return {
        {"even", onBranch(upstream), "on main, up to date with origin/main", std::nullopt},
        {"one ahead", onBranch(upstream, 1), "on main, 1 commit ahead of origin/main", {{Kind::push, "push ↑1"}}},
        {"seven ahead", onBranch(upstream, 7), "on main, 7 commits ahead of origin/main", {{Kind::push, "push ↑7"}}},
        {"one behind", onBranch(upstream, 0, 1), "on main, 1 commit behind origin/main", {{Kind::pull, "pull ↓1"}}},
        // Pulling comes before pushing.
        {"diverged", onBranch(upstream, 2, 3), "on main, 2 commits to push and 3 commits to pull",
            {{Kind::pull, "pull ↓3"}}},
        {"diverged by one", onBranch(upstream, 1, 1), "on main, 1 commit to push and 1 commit to pull",
            {{Kind::pull, "pull ↓1"}}},
        {"no upstream", onBranch(std::nullopt), "on main, not on GitHub yet", {{Kind::publish, "publish branch"}}},
        {"no commits yet", unborn(), "on main, no commits yet", std::nullopt},
        {"detached head", detached(), "HEAD is detached at 0123456", std::nullopt},
        {"detached without commits", detachedUnborn(), "HEAD is detached at ?", std::nullopt},
    };
}

}

TEST(CleanCardStateTest, EachBranchStateHasGitsSentenceAndItsNextStep)
{
    for (const Variant& variant : variants()) {
        // Names the row in a failure, since all rows share the two checks below.
        SCOPED_TRACE(variant.name);
        EXPECT_EQ(CleanCardState::statusLine(variant.status), variant.sentence);
        EXPECT_EQ(CleanCardState::step(variant.status), variant.step);
    }
}

TEST(CleanCardStateTest, CountPhrasesAreSingularOnlyForOne)
{
    EXPECT_EQ(CleanCardState::countPhrase(0), "0 commits");
    EXPECT_EQ(CleanCardState::countPhrase(1), "1 commit");
    EXPECT_EQ(CleanCardState::countPhrase(12), "12 commits");
}

TEST(CleanCardStateTest, TheCommitsReloadOnANewHeadOrAheadCountButNotOnBehindAlone)
{
    const GitStatus even = onBranch(upstream);
    EXPECT_EQ(CleanCardState::loadKey(even), CleanCardState::loadKey(onBranch(upstream, 0, 4)));
    EXPECT_NE(CleanCardState::loadKey(even), CleanCardState::loadKey(onBranch(upstream, 1)));
    GitStatus moved = even;
    moved.head = QStringLiteral("fedcba");
    EXPECT_NE(CleanCardState::loadKey(even), CleanCardState::loadKey(moved));
    // Without a head nothing stands before the #, and the number after it is the ahead count, here
    // 0.
    EXPECT_EQ(CleanCardState::loadKey(unborn()), "#0");
}
