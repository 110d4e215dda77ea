// The blockers of a merge gate and the reasons a pull request left the queue.

#include "pulls/merge_gate.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace merge_gate_test {

using Fix = MergeGate::Blocker::Fix;

// A gate with these two values set and the rest at their defaults; each test adds the fields it is
// about.
MergeGate gate(const QString& state, std::optional<QString> decision = std::nullopt)
{
    MergeGate g;
    g.state = state;
    g.reviewDecision = std::move(decision);
    return g;
}

// For tests that check wording alone; ids and fixes stay out of the comparison.
QStringList texts(const QList<MergeGate::Blocker>& blockers)
{
    QStringList list;
    for (const auto& b : blockers)
        list.append(b.text);
    return list;
}

struct ReviewCase {
    const char* name;
    std::optional<int> required;
    int approvals;
    bool codeOwners;
    const char* text;
};

class ReviewTextTest : public ::testing::TestWithParam<ReviewCase> { };

// The whole list is compared, so this also shows that a BLOCKED state explained by the review
// brings no general rules blocker with it.
TEST_P(ReviewTextTest, CountsWhatIsMissing)
{
    MergeGate g = gate("BLOCKED", "REVIEW_REQUIRED");
    g.requiredApprovals = GetParam().required;
    g.approvals = GetParam().approvals;
    g.codeOwners = GetParam().codeOwners;
    EXPECT_EQ(g.blockers("main", std::nullopt),
        (QList<MergeGate::Blocker>{{"review", GetParam().text, false, Fix::of(Fix::Kind::reviewers)}}));
}

// The number is required less approvals: 2 - 1 gives 1, in the singular, and 2 - 0 gives 2. With 3
// approvals of 2 the decision still asks for a review, so the sentence drops the count instead of
// showing a negative one. Without a required count it is general as well.
INSTANTIATE_TEST_SUITE_P(Reviews, ReviewTextTest,
    ::testing::Values(ReviewCase{"oneOfTwo", 2, 1, false, "Needs 1 more approving review."},
        ReviewCase{"noneOfTwoWithOwners", 2, 0, true, "Needs 2 more approving reviews, including a code owner."},
        ReviewCase{"enoughGiven", 2, 3, false, "Needs an approving review."},
        ReviewCase{"noCount", std::nullopt, 0, false, "Needs an approving review."},
        ReviewCase{"noCountOwners", std::nullopt, 0, true, "Needs an approving review from a code owner."}),
    CaseName());

// The decision makes this blocker even when the state is CLEAN; an empty list of names changes
// just the wording.
TEST(MergeGateBlockers, ChangesNameTheReviewersOrAReviewer)
{
    MergeGate g = gate("CLEAN", "CHANGES_REQUESTED");
    g.changesRequestedBy = {"bo", "cy"};
    EXPECT_EQ(texts(g.blockers("main", std::nullopt)), QStringList{"Changes requested by @bo, @cy."});
    g.changesRequestedBy.clear();
    EXPECT_EQ(texts(g.blockers("main", std::nullopt)), QStringList{"Changes requested by a reviewer."});
}

TEST(MergeGateBlockers, BehindComesAfterTheStateAndBeforeTheReview)
{
    MergeGate g = gate("BEHIND", "REVIEW_REQUIRED");
    const auto list = g.blockers("release/2", std::nullopt);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0],
        (MergeGate::Blocker{
            "behind", "Behind release/2, and the rules want it up to date.", false, Fix::of(Fix::Kind::update)}));
    EXPECT_EQ(list[1].id, "review");
}

// The general rules blocker is the fallback for a BLOCKED state. It returns when no conversation
// is open, when their number is unknown, and when threadsMustResolve is off even with 3 open.
TEST(MergeGateBlockers, ConversationsCountOnlyWhenTheRulesAskAndSomeAreOpen)
{
    MergeGate g = gate("BLOCKED");
    g.threadsMustResolve = true;
    EXPECT_EQ(texts(g.blockers("main", 1)), QStringList{"1 conversation on the diff must be resolved first."})
        << "and no rules blocker beside it";
    EXPECT_EQ(g.blockers("main", 0).first().id, "rules");
    EXPECT_EQ(g.blockers("main", std::nullopt).first().id, "rules");
    g.threadsMustResolve = false;
    EXPECT_EQ(g.blockers("main", 3).first().id, "rules");
}

// The 4 open conversations don't block, because this gate doesn't set threadsMustResolve.
TEST(MergeGateBlockers, PassedChecksAddNothingAndACleanGateHasNoBlocker)
{
    MergeGate g = gate("CLEAN", "APPROVED");
    g.required = {{"build", "pass"}};
    EXPECT_TRUE(g.blockers("main", 4).isEmpty());
}

struct RemovalCase {
    const char* name;
    std::optional<QString> reason;
    std::optional<QString> actor;
    std::optional<QString> text;
};

class RemovalReasonTest : public ::testing::TestWithParam<RemovalCase> { };

TEST_P(RemovalReasonTest, WordsTheReason)
{
    EXPECT_EQ(MergeGate::removalReason(GetParam().reason, GetParam().actor), GetParam().text);
}

// Reasons are matched without regard to case, and an empty one counts as none. MERGED gives no
// text at all. The actor is named for a manual removal. A reason without its own wording is put in
// lower case with spaces for underscores.
INSTANTIATE_TEST_SUITE_P(Reasons, RemovalReasonTest,
    ::testing::Values(RemovalCase{"none", std::nullopt, std::nullopt, "GitHub gave no reason"},
        RemovalCase{"empty", "", std::nullopt, "GitHub gave no reason"},
        RemovalCase{"merged", "MERGED", std::nullopt, std::nullopt},
        RemovalCase{"failedChecks", "failed_checks", std::nullopt, "a required check failed"},
        RemovalCase{"manualByActor", "MANUAL", "dee", "dee removed it"},
        RemovalCase{"manualByNobody", "manual", std::nullopt, "someone removed it"},
        RemovalCase{"conflict", "Merge_Conflict", std::nullopt, "it conflicts with the pull requests ahead of it"},
        RemovalCase{"timedOut", "TIMED_OUT", std::nullopt, "its checks took too long"},
        RemovalCase{"timeout", "timeout", std::nullopt, "its checks took too long"},
        RemovalCase{"other", "BRANCH_PROTECTION_CHANGED", std::nullopt, "branch protection changed"}),
    CaseName());

// Code that looks for a change with == won't notice the bypass, the required approvals, code
// owners, requested changes or the conversation rule. A required check's state and the queue entry
// do count.
TEST(MergeGateEquality, LeavesOutTheRuleFieldsAndTheBypass)
{
    MergeGate a = gate("BLOCKED", "APPROVED");
    a.required = {{"build", "running"}};
    MergeGate b = a;
    b.canBypass = true;
    b.requiredApprovals = 2;
    b.codeOwners = true;
    b.changesRequestedBy = {"bo"};
    b.threadsMustResolve = true;
    EXPECT_EQ(a, b);
    b.required = {{"build", "pass"}};
    EXPECT_NE(a, b);
    // Starts again from a, so that the queue entry is the one difference.
    b = a;
    b.queued = MergeGate::QueueEntry{1, "QUEUED", std::nullopt};
    EXPECT_NE(a, b);
}

} // namespace merge_gate_test
} // namespace
