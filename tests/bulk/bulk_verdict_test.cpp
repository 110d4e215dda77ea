/*
 * Pins the order in which BulkVerdict::of() weighs a draft flag, write access and an optional
 * merge gate to reach one verdict. Many table rows match more than one rule on purpose, and the
 * expected reason shows which must win. Write access comes before draft, and draft before a gate
 * that is absent; after that come the gate's state, review decision and required checks.
 */
#include "bulk/bulk_verdict.h"

#include <gtest/gtest.h>

namespace {

struct VerdictCase {
    // Becomes the end of the test's name, so gtest needs it unique and free of spaces and dashes.
    const char* name;
    bool draft;
    bool write;
    // Empty when there is no gate to judge, which reads "couldn't check it" unless write access or
    // draft decides first.
    std::optional<MergeGate> gate;
    std::optional<QString> reason; // none: ready
};

// The defaults mean no review decision and no required checks, so a case spells out only what its
// rule needs.
MergeGate gate(
    const char* state, std::optional<QString> review = std::nullopt, QList<MergeGate::RequiredCheck> required = {})
{
    MergeGate gate;
    gate.state = QString::fromLatin1(state);
    gate.reviewDecision = std::move(review);
    gate.required = std::move(required);
    return gate;
}

// The four checks share a name and differ only in result, so the result alone moves the verdict.
const MergeGate::RequiredCheck fail{"test", "fail"};
const MergeGate::RequiredCheck running{"test", "running"};
const MergeGate::RequiredCheck missing{"test", "missing"};
const MergeGate::RequiredCheck pass{"test", "pass"};

class BulkVerdictTable : public ::testing::TestWithParam<VerdictCase> { };

TEST_P(BulkVerdictTable, TheFirstMatchingRuleDecides)
{
    const VerdictCase& c = GetParam();
    EXPECT_EQ(BulkVerdict::of(c.draft, c.write, c.gate), BulkVerdict{c.reason});
}

// BLOCKED depends on the rest of the gate: with REVIEW_REQUIRED and a passing check it is ready,
// since the run approves before it merges, but with APPROVED or no decision something else blocks
// it. Among required checks a failure beats a running one, and running beats missing, whatever
// their order in the list. States match by exact case, so "dirty" falls through to ready.
INSTANTIATE_TEST_SUITE_P(Rules, BulkVerdictTable,
    ::testing::Values(VerdictCase{"noWriteBeatsDraft", true, false, gate("CLEAN"), "no write access"},
        VerdictCase{"draftBeatsMissingGate", true, true, std::nullopt, "draft"},
        VerdictCase{"noGate", false, true, std::nullopt, "couldn't check it"},
        VerdictCase{"dirty", false, true, gate("DIRTY", "CHANGES_REQUESTED"), "conflicts"},
        VerdictCase{"behind", false, true, gate("BEHIND"), "behind its base"},
        VerdictCase{"behindBeatsAFailingCheck", false, true, gate("BEHIND", std::nullopt, {fail}), "behind its base"},
        VerdictCase{"draftState", false, true, gate("DRAFT"), "draft"},
        VerdictCase{"unstable", false, true, gate("UNSTABLE", std::nullopt, {pass}), "checks failing"},
        VerdictCase{"unstableWithoutRequiredChecks", false, true, gate("UNSTABLE"), "checks failing"},
        VerdictCase{"unknownBeatsChangesRequested", false, true, gate("UNKNOWN", "CHANGES_REQUESTED"),
            "GitHub is still checking it"},
        VerdictCase{
            "blockedWithChangesRequested", false, true, gate("BLOCKED", "CHANGES_REQUESTED"), "changes requested"},
        VerdictCase{"changesRequested", false, true, gate("CLEAN", "CHANGES_REQUESTED", {fail}), "changes requested"},
        VerdictCase{
            "requiredFailBeforeRunning", false, true, gate("BLOCKED", std::nullopt, {running, fail}), "checks failing"},
        VerdictCase{
            "requiredRunning", false, true, gate("CLEAN", std::nullopt, {pass, running, missing}), "checks running"},
        VerdictCase{"requiredRunningBeforeMissing", false, true, gate("HAS_HOOKS", std::nullopt, {missing, running}),
            "checks running"},
        VerdictCase{
            "requiredMissing", false, true, gate("CLEAN", std::nullopt, {missing}), "required checks haven't run"},
        VerdictCase{"blockedOnlyByReview", false, true, gate("BLOCKED", "REVIEW_REQUIRED", {pass}), std::nullopt},
        VerdictCase{"blockedByARule", false, true, gate("BLOCKED", "APPROVED"), "blocked by a rule"},
        VerdictCase{"blockedWithoutDecision", false, true, gate("BLOCKED"), "blocked by a rule"},
        VerdictCase{"clean", false, true, gate("CLEAN"), std::nullopt},
        VerdictCase{"unnamedStateAllPassing", false, true, gate("HAS_HOOKS", std::nullopt, {pass, pass}), std::nullopt},
        VerdictCase{"lowerCaseStateIsNotDirty", false, true, gate("dirty"), std::nullopt}),
    [](const ::testing::TestParamInfo<VerdictCase>& info) { return std::string(info.param.name); });

TEST(BulkVerdict, ADraftReadsTheSameFromTheFlagAndFromTheGate)
{
    EXPECT_EQ(BulkVerdict::of(true, true, std::nullopt), BulkVerdict::of(false, true, gate("DRAFT")));
    // Two equal verdicts could both be ready; this rules that out.
    EXPECT_NE(BulkVerdict::of(true, true, std::nullopt), BulkVerdict::ready());
}

}
