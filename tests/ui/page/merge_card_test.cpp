// The words of the page's merge confirmations: which warning wins, how the
// dependency sentence joins it, and what the buttons and toasts say.

#include "ui/page/merge_card.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

namespace {

// No `warning` means the card shows none. The title is not part of a case because every case
// shares one number and base.
struct MergeCase {
    const char* name;
    MergeCard::Facts facts;
    std::optional<QString> warning;
    QString message;
};

// Fixes number 12 and base "main", which the title expected in the test repeats. The defaults
// leave out blockers, the dependency sentence and the auto-merge offer, so a case names only what
// it adds.
MergeCard::Facts facts(int failing, int running, QStringList blockers = {}, std::optional<QString> deps = {},
                       bool offersAuto = false)
{
    return {.number = 12, .base = "main", .failing = failing, .running = running, .hardBlockers = blockers,
        .dependencies = deps, .offersAutoMerge = offersAuto};
}

// One warning wins: blockers before failing checks, failing before running, so 2 failing and 1
// running mention only the failing ones. The dependency sentence is then added to the winner: "1
// check is failing" gets a full stop first, while a text already ending in one gets just a space.
// The message follows from the result: plain without a warning, "anyway" with one, and with "or
// wait for checks" when auto-merge is offered too.
const MergeCase mergeCases[] = {
    {"nothing to warn about", facts(0, 0), std::nullopt, "Merges on GitHub."},
    {"two failing and one running with auto-merge offered", facts(2, 1, {}, {}, true), "2 checks are failing",
        "Merge now anyway, or wait for checks."},
    {"one running", facts(0, 1, {}, {}, true), "1 check is still running", "Merge now anyway, or wait for checks."},
    {"three running without the offer", facts(0, 3), "3 checks are still running", "Merges on GitHub anyway."},
    {"blockers win over failing checks", facts(1, 0, {"Needs review.", "Conflicts with main."}),
        "Blocked: Needs review. Conflicts with main. You're an admin, so it can merge anyway.",
        "Merges on GitHub anyway."},
    {"dependency sentence alone", facts(0, 0, {}, "Adds lodash with a known critical vulnerability."),
        "Adds lodash with a known critical vulnerability.", "Merges on GitHub anyway."},
    {"dependency sentence alone with auto-merge offered",
        facts(0, 0, {}, "Adds lodash with a known critical vulnerability.", true),
        "Adds lodash with a known critical vulnerability.", "Merge now anyway, or wait for checks."},
    {"dependency sentence after a failing check", facts(1, 0, {}, "Adds left-pad."),
        "1 check is failing. Adds left-pad.", "Merges on GitHub anyway."},
    {"dependency sentence after a warning that ends a sentence", facts(0, 0, {"Needs review."}, "Adds left-pad."),
        "Blocked: Needs review. You're an admin, so it can merge anyway. Adds left-pad.", "Merges on GitHub anyway."},
};

class MergeCardTexts : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeCardTexts, WarnAndExplain)
{
    const MergeCard::Texts texts = MergeCard::merge(GetParam().facts);
    EXPECT_EQ(texts.title, "Merge #12 into main?");
    EXPECT_EQ(texts.warning, GetParam().warning);
    EXPECT_EQ(texts.message, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Cases, MergeCardTexts, ::testing::ValuesIn(mergeCases), CaseName());

// `allowed` is the number of merge methods the repository permits, with 0 standing for settings
// that have not loaded.
struct LabelCase {
    const char* name;
    bool autoMerge;
    QString method;
    int allowed;
    QString label;
};

// Auto-merge decides the label whatever the method. Otherwise the method is named only when there
// is a choice: "squash" with 2 allowed stays "squash", but with 1 allowed it reads "merge".
const LabelCase labelCases[] = {
    {"auto-merge chosen", true, "squash", 3, "auto-merge"},
    {"merge method", false, "merge", 3, "merge"},
    {"squash among several", false, "squash", 2, "squash"},
    {"squash as the only method", false, "squash", 1, "merge"},
    {"no settings loaded", false, "merge", 0, "merge"},
};

class MergeCardLabel : public ::testing::TestWithParam<LabelCase> {};

TEST_P(MergeCardLabel, FollowsTheChoice)
{
    const LabelCase& c = GetParam();
    EXPECT_EQ(MergeCard::confirmLabel(c.autoMerge, c.method, c.allowed), c.label);
}

INSTANTIATE_TEST_SUITE_P(Cases, MergeCardLabel, ::testing::ValuesIn(labelCases), CaseName());

TEST(MergeCardOthers, QueueUpdateRevertAndToast)
{
    // The third argument is the number of failing checks: 0 gives no warning, and 1 and 2 below
    // give the singular and plural wording.
    const MergeCard::Texts queue = MergeCard::queue(12, "main", 0);
    EXPECT_EQ(queue.title, "Add #12 to the merge queue?");
    EXPECT_EQ(queue.warning, std::nullopt);
    EXPECT_EQ(queue.message, "main uses a merge queue. GitHub tests this with the pull requests ahead of it, then "
                             "merges it the way the queue is set up.");
    EXPECT_EQ(MergeCard::queue(12, "main", 1).warning, "1 check is failing: the queue will likely take it back out");
    EXPECT_EQ(MergeCard::queue(12, "main", 2).warning, "2 checks are failing: the queue will likely take it back out");

    // The count changes only the noun: 1 gives "1 new commit" and 3 gives "3 new commits".
    EXPECT_EQ(MergeCard::updateMessage(1, "main"),
        "Merges 1 new commit from main into this branch, on GitHub. Its checks run again.");
    EXPECT_EQ(MergeCard::updateMessage(3, "main"),
        "Merges 3 new commits from main into this branch, on GitHub. Its checks run again.");
    EXPECT_EQ(MergeCard::revertMessage("main"),
        "GitHub opens a new pull request into main that undoes these changes. Nothing changes until you merge it.");

    // The last argument is the deleted branch. Without one, the toast drops the separator along
    // with the words after it.
    EXPECT_EQ(MergeCard::mergedToast(12, "main", QString("feature-x")), "Merged #12 into main · deleted feature-x");
    EXPECT_EQ(MergeCard::mergedToast(12, "main", std::nullopt), "Merged #12 into main");
}

}
