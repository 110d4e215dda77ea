/*
 * Pins down the wording and button states that BatchTexts derives from a batch's items and their
 * states. A parameterised test feeds tables of state and tick pairs to `finish`, and plain tests
 * cover the row summary, the open area's text, and the detail and elapsed texts. No widget is
 * involved: each test builds its values, calls a BatchTexts function and compares the returned
 * text or flags.
 */
#include "ui/batches/batch_texts.h"

#include <gtest/gtest.h>

namespace {

using Kind = BatchState::Kind;

// An empty `picked` means that nobody has ticked or unticked the item, so its state decides
// whether it counts. That differs from an explicit false, which keeps even a ready item out.
Batch::Item item(qint64 number, std::optional<bool> picked = std::nullopt)
{
    Batch::Item made;
    made.repo = QStringLiteral("mona/app");
    made.number = number;
    made.title = QStringLiteral("Bump lodash from 4.17.20 to 4.17.21");
    made.picked = picked;
    return made;
}

// One row of the table: the batch to build, followed by the values expected from
// `BatchTexts::finish`.
struct FinishCase {
    const char* name;
    QList<std::pair<Kind, std::optional<bool>>> items; // each item's state and tick
    bool stopped;
    QString selected;
    bool showsStop;
    QString push;
    QString merge;
    bool enabled;
};

class FinishTest : public ::testing::TestWithParam<FinishCase> { };

TEST_P(FinishTest, TheFinishBarCountsTheTickedItemsAndOffersWhatTheirStatesAllow)
{
    const FinishCase& row = GetParam();
    QList<Batch::Item> items;
    QHash<QString, BatchState> states;
    // Numbering from 1 gives each item its own id. The states are keyed by that id, so items
    // sharing a number would overwrite one another's state.
    for (qsizetype at = 0; at < row.items.size(); ++at) {
        items.append(item(at + 1, row.items[at].second));
        states.insert(items.last().id(), BatchState::of(row.items[at].first));
    }
    Batch batch({.id = QUuid::createUuid(), .ask = QStringLiteral("Fix it"), .items = items, .stopped = row.stopped});
    const BatchTexts::Finish finish = BatchTexts::finish(batch, states);
    EXPECT_EQ(finish.selected, row.selected);
    EXPECT_EQ(finish.showsStop, row.showsStop);
    EXPECT_EQ(finish.push, row.push);
    EXPECT_EQ(finish.merge, row.merge);
    EXPECT_EQ(finish.enabled, row.enabled);
}

// A ready item counts unless it is unticked; needsYou, mergeFailed and pushed items count only
// when ticked; a working item does not count even when ticked. In "tickedOnesCount" three ticked
// items and one untouched ready item therefore give 4. An item being pushed or merged disables the
// buttons but leaves their counts alone, so one ready item beside it still reads "merge 1". Stop
// is offered while work is waiting or running, unless the batch is already stopped. The names
// become test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, FinishTest,
    ::testing::Values(
        FinishCase{"noItems", {}, false, "tick the ones to merge", false, "push 0, don't merge", "merge 0", false},
        FinishCase{"readyTickedByDefault", {{Kind::ready, std::nullopt}}, false, "1 selected", false,
            "push 1, don't merge", "merge 1", true},
        FinishCase{"readyUnticked", {{Kind::ready, false}}, false, "tick the ones to merge", false,
            "push 0, don't merge", "merge 0", false},
        FinishCase{"needsYouMergeFailedPushedWaitForATick",
            {{Kind::needsYou, std::nullopt}, {Kind::mergeFailed, std::nullopt}, {Kind::pushed, std::nullopt}}, false,
            "tick the ones to merge", false, "push 0, don't merge", "merge 0", false},
        FinishCase{"tickedOnesCount",
            {{Kind::needsYou, true}, {Kind::mergeFailed, true}, {Kind::pushed, true}, {Kind::ready, std::nullopt}},
            false, "4 selected", false, "push 4, don't merge", "merge 4", true},
        FinishCase{"aPickedWorkingItemIsNotCounted", {{Kind::working, true}, {Kind::ready, std::nullopt}}, false,
            "1 selected", true, "push 1, don't merge", "merge 1", true},
        FinishCase{"pushingBlocksBothButtons", {{Kind::pushing, std::nullopt}, {Kind::ready, std::nullopt}}, false,
            "1 selected", true, "push 1, don't merge", "merge 1", false},
        FinishCase{"mergingBlocksBothButtons", {{Kind::merging, std::nullopt}, {Kind::ready, true}}, false,
            "1 selected", true, "push 1, don't merge", "merge 1", false},
        FinishCase{"allQueuedOffersStop", {{Kind::queued, std::nullopt}, {Kind::queued, std::nullopt}}, false,
            "tick the ones to merge", true, "push 0, don't merge", "merge 0", false},
        FinishCase{"aStoppedBatchNeverOffersStop", {{Kind::queued, std::nullopt}, {Kind::checks, std::nullopt}}, true,
            "tick the ones to merge", false, "push 0, don't merge", "merge 0", false},
        FinishCase{"restingItemsOfferNoStop",
            {{Kind::merged, std::nullopt}, {Kind::closed, std::nullopt}, {Kind::left, std::nullopt},
                {Kind::failed, std::nullopt}, {Kind::stopped, std::nullopt}},
            false, "tick the ones to merge", false, "push 0, don't merge", "merge 0", false}),
    [](const ::testing::TestParamInfo<FinishCase>& info) { return std::string(info.param.name); });

// The state map is empty, so the item has no entry. It is treated like a queued one: stop is
// offered and nothing is counted as selected.
TEST(BatchTexts, AMissingStateCountsAsQueued)
{
    Batch batch({.id = QUuid::createUuid(), .items = {item(1)}});
    const BatchTexts::Finish finish = BatchTexts::finish(batch, {});
    EXPECT_TRUE(finish.showsStop);
    EXPECT_EQ(finish.selected, QStringLiteral("tick the ones to merge"));
}

TEST(BatchTexts, TheRowsMarkAndSummaryFollowTheItemsStates)
{
    struct Case {
        QList<Kind> states;
        QString mark;
        QString summary;
    };
    // An empty mark means that the row shows a spinner in place of a character.
    const QString spinner;
    // The mark goes by precedence: a working or checks item gives the spinner even beside a ready
    // one, then ready or pushed gives the dot, and otherwise the row gets the tick, which includes
    // failures and an empty batch. The summary counts the whole list but names only ready and
    // merged, leaving out a part that would be zero. So ready, merged and checks read "3 pull
    // requests · 1 ready · 1 merged".
    const QList<Case> cases{
        {{}, QStringLiteral("✓"), QStringLiteral("0 pull requests")},
        {{Kind::ready}, QStringLiteral("●"), QStringLiteral("1 pull request · 1 ready")},
        {{Kind::merged, Kind::merged, Kind::closed}, QStringLiteral("✓"), QStringLiteral("3 pull requests · 2 merged")},
        {{Kind::working, Kind::failed}, spinner, QStringLiteral("2 pull requests")},
        {{Kind::pushed, Kind::pushed}, QStringLiteral("●"), QStringLiteral("2 pull requests")},
        {{Kind::ready, Kind::merged, Kind::checks}, spinner, QStringLiteral("3 pull requests · 1 ready · 1 merged")},
        {{Kind::failed, Kind::mergeFailed, Kind::stopped, Kind::left}, QStringLiteral("✓"),
            QStringLiteral("4 pull requests")},
    };
    for (const Case& each : cases) {
        QList<BatchState> states;
        for (Kind kind : each.states)
            states.append(BatchState::of(kind));
        const BatchTexts::RowSummary summary = BatchTexts::rowSummary(states);
        // The expected summary is printed on a mismatch because the cases have no names of their
        // own.
        EXPECT_EQ(summary.mark, each.mark) << each.summary.toStdString();
        EXPECT_EQ(summary.summary, each.summary);
    }
}

// A needsYou reason that starts with a verb gets "it" put before it, while one that already names
// the agent is used as it stands. A failed item's reason appears bare, without a lead-in or an
// added full stop, and a ready item has no text.
TEST(BatchTexts, TheOpenAreasTextFramesTheStatesReason)
{
    EXPECT_EQ(BatchTexts::openText(BatchState::with(Kind::needsYou, QStringLiteral("changes a workflow"))),
        QStringLiteral("Needs you: it changes a workflow. It's left out until you tick it."));
    EXPECT_EQ(BatchTexts::openText(BatchState::with(Kind::needsYou, QStringLiteral("the agent changed a workflow"))),
        QStringLiteral("Needs you: the agent changed a workflow. It's left out until you tick it."));
    EXPECT_EQ(BatchTexts::openText(BatchState::with(Kind::mergeFailed, QStringLiteral("checks failed"))),
        QStringLiteral("Didn't merge: checks failed."));
    EXPECT_EQ(BatchTexts::openText(BatchState::with(Kind::failed, QStringLiteral("the agent exited with code 1"))),
        QStringLiteral("the agent exited with code 1"));
    EXPECT_EQ(BatchTexts::openText(BatchState::of(Kind::checks)),
        QStringLiteral("Merges once every check on the pushed commit has passed."));
    EXPECT_EQ(BatchTexts::openText(BatchState::of(Kind::ready)), QString());
}

TEST(BatchTexts, AnItemWithoutAMissionShowsItsWaitOrItsNote)
{
    Batch::Item waiting = item(42);
    EXPECT_EQ(BatchTexts::detail(waiting, BatchState::waitingAfter(41), nullptr, nullptr),
        QStringLiteral("same package as #41; goes after it"));
    // Once the item is closed, its note takes the place of the waiting text.
    waiting.note = QStringLiteral("the pull request was closed");
    EXPECT_EQ(BatchTexts::detail(waiting, BatchState::of(Kind::closed), nullptr, nullptr),
        QStringLiteral("the pull request was closed"));
    // Without a mission there is no start to measure from, so a dash is shown whatever the current
    // time.
    EXPECT_EQ(BatchTexts::elapsed(nullptr, QDateTime::currentDateTimeUtc()), QStringLiteral("—"));
}

}
