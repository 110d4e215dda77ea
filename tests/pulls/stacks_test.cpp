// Working out a pull request's stack from the open and merged lists.

#include "pulls/stacks.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace stacks_test {

// Only the number, the branches and the state matter for a chain. The rest is set to neutral
// values: no draft, no decision and not from a fork.
StackPull pr(qint64 number, const QString& head, const QString& base, const QString& state = QStringLiteral("OPEN"))
{
    return StackPull{
        number, QStringLiteral("Pull ") + QString::number(number), false, head, base, std::nullopt, state, false};
}

QList<qint64> numbers(const QList<StackPull>& chain)
{
    QList<qint64> list;
    for (const StackPull& p : chain)
        list.append(p.number);
    return list;
}

// The default branch is main in all these tests, and it marks where a stack ends at the bottom.
QList<qint64> chainOf(qint64 number, const QList<StackPull>& pulls)
{
    return numbers(Stacks::chain(number, pulls, QStringLiteral("main")));
}

TEST(StackChain, ThreeInARowGiveTheSameChainFromAnyOfThem)
{
    // The links run from base to head: 3 sits on b, the head of 2, which sits on a, the head of 1.
    // The list is shuffled because a chain must come out bottom first whatever the input order.
    const QList<StackPull> pulls{pr(3, "c", "b"), pr(1, "a", "main"), pr(2, "b", "a"), pr(9, "z", "main")};
    for (const qint64 n : {1, 2, 3})
        EXPECT_EQ(chainOf(n, pulls), (QList<qint64>{1, 2, 3})) << n;
    const QList<StackPull> chain = Stacks::chain(3, pulls, "main");
    // Within a chain this gives the pull request directly below: none for the bottom one, and none
    // for 9, which is not in the chain.
    EXPECT_EQ(Stacks::findStackPull(1, chain), std::nullopt);
    EXPECT_EQ(Stacks::findStackPull(2, chain)->number, 1);
    EXPECT_EQ(Stacks::findStackPull(3, chain)->number, 2);
    EXPECT_EQ(Stacks::findStackPull(9, chain), std::nullopt);
    EXPECT_TRUE(chainOf(9, pulls).isEmpty()) << "on the default branch with nothing on it";
    EXPECT_TRUE(chainOf(77, pulls).isEmpty()) << "not in the lists";
}

TEST(StackChain, UpwardOnlyTheSmallestNumberGoesOn)
{
    const QList<StackPull> pulls{pr(1, "a", "main"), pr(8, "x", "a"), pr(5, "y", "a"), pr(6, "w", "y")};
    // Both 5 and 8 sit on branch a. Going up from 1 takes 5, the smaller, and then 6 on top of it.
    EXPECT_EQ(chainOf(1, pulls), (QList<qint64>{1, 5, 6}));
    // Starting from 8 goes down to 1 but does not turn up again into its sibling 5.
    EXPECT_EQ(chainOf(8, pulls), (QList<qint64>{1, 8}));
}

TEST(StackChain, MergedPullRequestsOnlyEverSitAtTheBottom)
{
    // 4 was merged into 3's branch, which was itself merged into main.
    const QList<StackPull> pulls{pr(5, "e", "d"), pr(6, "f", "e"), pr(4, "d", "c", "MERGED"),
        pr(3, "c", "main", "MERGED"), pr(2, "old", "d", "MERGED")};
    // From 5 the base d leads to 4, which is merged, so 3 below it is not reached. The merged 2
    // also sits on d but is not taken in.
    EXPECT_EQ(chainOf(5, pulls), (QList<qint64>{4, 5, 6})) << "walking down stops at the first merged one";
    EXPECT_EQ(chainOf(6, pulls), (QList<qint64>{4, 5, 6}));
    EXPECT_EQ(Stacks::chain(5, pulls, "main").first().status(), "merged");
}

TEST(StackChain, ACycleOfBranchesEnds)
{
    const QList<StackPull> pulls{pr(1, "a", "b"), pr(2, "b", "a")};
    // Going down from 1 finds 2, whose base leads back to 1. That one has been visited, so the
    // walk stops and 2 is the bottom.
    EXPECT_EQ(chainOf(1, pulls), (QList<qint64>{2, 1}));
    EXPECT_EQ(chainOf(2, pulls), (QList<qint64>{1, 2}));
    const QList<StackPull> three{pr(1, "a", "c"), pr(2, "b", "a"), pr(3, "c", "b")};
    // From 1 the base c leads to 3, then b leads to 2, and a would lead back to 1. Bottom first,
    // that reads 2, 3, 1.
    EXPECT_EQ(chainOf(1, three), (QList<qint64>{2, 3, 1}));
}

TEST(StackChain, ForksTakeNoPart)
{
    // A fork's branch may share its name with one in the repository without being the same branch,
    // so its b must not link 1 and 3.
    StackPull fork = pr(2, "b", "a");
    fork.isCrossRepository = true;
    const QList<StackPull> pulls{pr(1, "a", "main"), fork, pr(3, "c", "b")};
    EXPECT_TRUE(chainOf(2, pulls).isEmpty());
    EXPECT_TRUE(chainOf(1, pulls).isEmpty());
    EXPECT_TRUE(chainOf(3, pulls).isEmpty()) << "its base is a fork's branch: no pull request below";
}

TEST(StackPullStatus, FirstRuleThatAppliesWins)
{
    StackPull p = pr(1, "a", "main", "MERGED");
    p.isDraft = true;
    EXPECT_EQ(p.status(), "merged");
    // Merged hides the draft flag, so the state has to change before the next rule can show. In
    // the same way the draft flag is cleared before the decisions are tried.
    p.state = "OPEN";
    EXPECT_EQ(p.status(), "draft");
    p.isDraft = false;
    p.reviewDecision = "APPROVED";
    EXPECT_EQ(p.status(), "approved");
    p.reviewDecision = "CHANGES_REQUESTED";
    EXPECT_EQ(p.status(), "changes");
    // A review that is still required has no status of its own and falls through to the plain one.
    p.reviewDecision = "REVIEW_REQUIRED";
    EXPECT_EQ(p.status(), "open");
}

} // namespace stacks_test
} // namespace
