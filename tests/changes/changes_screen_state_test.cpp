/*
 * Checks two duties of the screen state: handing a commit draft over once, and gathering changes
 * of its own and of its copy into one signal. Signals are sent by hand, and settleChanges lets the
 * gathered one come out before the checks.
 */
#include "changes/changes_screen_state.h"
#include "support/manual_clock.h"
#include "support/records.h"
#include "support/wait.h"
#include "workingcopy/working_copy.h"

#include <gtest/gtest.h>

namespace {
namespace changes_screen_state_test {

using Change = ChangesScreenState::Change;

// A screen state over a copy that was never read: no git runs.
class ChangesScreenStateTest : public ::testing::Test {
protected:
    // The order matters: the copy is built on the clock and the screen on the copy, and they are
    // destroyed in reverse.
    ManualClock clock;
    WorkingCopy copy{Records::repo(QStringLiteral("octo/site")), QStringLiteral("/nowhere"), clock};
    ChangesScreenState screen{copy};
};

TEST_F(ChangesScreenStateTest, EachDraftIsHandedOutOnce)
{
    EXPECT_EQ(screen.takeCommitDraft(), std::nullopt);
    screen.setCommitDraft(QStringLiteral("First"), QString());
    // Replaces the first draft before it was taken. The tick counts drafts set and not drafts
    // taken, so it reaches 2 although only the second is handed out.
    screen.setCommitDraft(QStringLiteral("Second"), QStringLiteral("Body"), ChangesScreenState::DraftFill::untypedOnly);
    EXPECT_EQ(screen.commitDraftTick(), 2);
    EXPECT_EQ(screen.commitDraftFill(), ChangesScreenState::DraftFill::untypedOnly);
    EXPECT_EQ(screen.takeCommitDraft(), (WorkingCopy::Draft{QStringLiteral("Second"), QStringLiteral("Body")}));
    EXPECT_EQ(screen.takeCommitDraft(), std::nullopt);
    screen.setCommitDraft(QStringLiteral("Third"), QString());
    EXPECT_EQ(screen.takeCommitDraft(), (WorkingCopy::Draft{QStringLiteral("Third"), QString()}));
}

// The views redraw once for a burst of the screen's and the clone's changes.
TEST_F(ChangesScreenStateTest, ABurstOfChangesComesOutAsOneChangeWithAllItsParts)
{
    QList<ChangeCoalescer::Flags> seen;
    QObject::connect(
        &screen.changes(), &ChangeCoalescer::changed, [&](ChangeCoalescer::Flags flags) { seen.append(flags); });
    screen.setTab(ChangesTab::all);
    screen.setCommitDraft(QStringLiteral("Summary"), QString());
    // The copy never runs git here, so its signals are sent directly to show that the screen
    // passes them on.
    Q_EMIT copy.busyChanged();
    Q_EMIT copy.statusChanged();
    // Nothing may come out during the calls themselves, or each change would cause its own redraw.
    EXPECT_TRUE(seen.isEmpty());
    settleChanges();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(
        seen.first(), ChangeCoalescer::flagsOf(Change::tab | Change::commitDraft | Change::busy | Change::status));

    // The tab it holds already is no change.
    screen.setTab(ChangesTab::all);
    settleChanges();
    EXPECT_EQ(seen.size(), 1);
    screen.setTab(ChangesTab::file);
    settleChanges();
    ASSERT_EQ(seen.size(), 2);
    // Only the tab flag is left, so the parts of the first burst were cleared once they had been
    // delivered.
    EXPECT_EQ(seen.last(), ChangeCoalescer::flagsOf(Change::tab));
}

}
}
