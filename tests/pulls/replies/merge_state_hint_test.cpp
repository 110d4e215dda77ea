/*
 * Checks the line that tells the user whether a pull request can merge, and the merged test that
 * goes with it. The rows follow the order in which conditions win, and many also meet a condition
 * from further down, which must then stay silent.
 */
#include "pulls/replies/merge_state_hint.h"
#include "support/records.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace merge_state_hint_test {

TEST(MergeStateHint, TheFirstConditionThatHoldsWins)
{
    struct Case {
        const char* name;
        QString state;
        bool merged;
        bool push;
        bool draft;
        // Three answers: empty means GitHub has not worked it out yet, which must not be read as a
        // conflict.
        std::optional<bool> mergeable;
        std::optional<int> queuePosition;
        QString hint;
    };
    // The first row is also closed, a draft, in conflict and second in the queue, yet only
    // "Merged" shows. The conflicts row holds queue position 3, so conflicts outrank the queue.
    const Case cases[] = {
        {"merged, whatever else holds", "closed", true, false, true, false, 2, "Merged into main"},
        {"closed without push permission", "closed", false, false, false, true, std::nullopt, "Closed without merging"},
        {"no push permission", "open", false, false, true, false, std::nullopt, "You can't merge in octo/app"},
        {"draft", "open", false, true, true, false, std::nullopt, "Draft: not ready to merge"},
        {"conflicts", "open", false, true, false, false, 3, "Has conflicts with main: resolve them on GitHub"},
        {"queued", "open", false, true, false, true, 3, "In the merge queue for main · position 3"},
        {"not yet known", "open", false, true, false, std::nullopt, std::nullopt,
            "GitHub is checking whether it can merge…"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Conversation item = Records::pull(QStringLiteral("octo/app"), 4);
        item.state = c.state;
        GHRepo repo = Records::repo(QStringLiteral("octo/app"));
        if (c.push) {
            repo.permissions = GHRepo::Permissions{};
            repo.permissions->push = true;
        }
        GHPull pull;
        pull.base.ref = QStringLiteral("main");
        pull.merged = c.merged;
        pull.draft = c.draft;
        pull.mergeable = c.mergeable;
        std::optional<MergeGate> gate;
        // Without a position there is no gate at all, so the hint has to manage without one.
        if (c.queuePosition) {
            gate = MergeGate{};
            gate->queued = MergeGate::QueueEntry{*c.queuePosition, QStringLiteral("QUEUED"), std::nullopt};
        }
        EXPECT_EQ(mergeStateHint(item, repo, pull, gate), c.hint);
        // A closed state is not enough: the second row is closed and must not count as merged.
        EXPECT_EQ(mergeStateHintIsMerged(item, pull), c.merged);
    }
}

} // namespace merge_state_hint_test
} // namespace
