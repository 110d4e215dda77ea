/*
 * Drives the overlay state of a fresh AppModel: toasts that expire on a hand-driven clock, and the
 * flag that tells whether an overlay takes the keyboard. The model is given the test's own clock,
 * so a toast ages only through advance, and limits can be checked to the millisecond. The
 * parameterized suite opens one overlay per case and compares both the flag and the number of its
 * change signals with what the case expects.
 */
#include "support/fresh_stored_state.h"
#include "root/app_model.h"
#include "model/confirm_request.h"
#include "model/drop_state.h"
#include "model/tip_state.h"
#include "support/case_name.h"
#include "support/manual_clock.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace overlays_test {

// Members are built from top to bottom, so the stored state and the clock exist before the model
// that receives the clock's address, and both outlive it on the way down. The overlays reference
// must stay below the model it is taken from.
class OverlaysTest : public ::testing::Test {
protected:
    FreshStoredState fresh;
    ManualClock clock;
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
    Overlays& overlays = model.overlays();
    int undone = 0;

    // The closure holds the fixture's address and counts its runs, so a test can tell an undo that
    // was dropped from one that was run.
    std::function<void()> undo()
    {
        return [this] { ++undone; };
    }
};

TEST_F(OverlaysTest, ClearsAfterThreeSecondsOrSixWithAnUndo)
{
    overlays.showToast(QStringLiteral("Merged"));
    EXPECT_EQ(overlays.toast(), QStringLiteral("Merged"));
    EXPECT_FALSE(overlays.toastUndo());
    // One millisecond short of three seconds; the next advance of 1 reaches 3000 and clears the
    // toast.
    clock.advance(2999);
    EXPECT_TRUE(overlays.toast());
    clock.advance(1);
    EXPECT_FALSE(overlays.toast());

    overlays.showToast(QStringLiteral("Marked done"), undo());
    ASSERT_TRUE(overlays.toastUndo());
    clock.advance(5999);
    EXPECT_EQ(overlays.toast(), QStringLiteral("Marked done"));
    clock.advance(1);
    EXPECT_FALSE(overlays.toast());
    EXPECT_FALSE(overlays.toastUndo());
    // Expiry drops the undo without running it.
    EXPECT_EQ(undone, 0);
}

TEST_F(OverlaysTest, ANewerToastWithAnotherTextOutlivesTheOldTimer)
{
    overlays.showToast(QStringLiteral("First"));
    clock.advance(1000);
    overlays.showToast(QStringLiteral("Second"));
    clock.advance(2500); // the first timer has run
    EXPECT_EQ(overlays.toast(), QStringLiteral("Second"));
    // The second toast appeared at 1000, so it ends at 4000: 3500 so far plus these 500.
    clock.advance(500);
    EXPECT_FALSE(overlays.toast());
}

TEST_F(OverlaysTest, TheSameTextShownAgainIsClearedByTheEarlierTimerWithItsUndo)
{
    overlays.showToast(QStringLiteral("Snoozed"));
    clock.advance(2000);
    overlays.showToast(QStringLiteral("Snoozed"), undo());
    ASSERT_TRUE(overlays.toastUndo());
    // The clock reaches 3000, when the first toast's timer is due. That timer goes by the text,
    // finds the same one and clears it, though the undo would otherwise have kept the toast until
    // 2000 + 6000 = 8000.
    clock.advance(1000);
    EXPECT_FALSE(overlays.toast());
    EXPECT_FALSE(overlays.toastUndo());
}

TEST_F(OverlaysTest, SameTextNotifiesOnlyTheUndo)
{
    overlays.showToast(QStringLiteral("Saved"));
    // The spies are attached after the first toast, so they count only what the second call emits.
    QSignalSpy text(&overlays, &Overlays::toastChanged);
    QSignalSpy undoSpy(&overlays, &Overlays::toastUndoChanged);
    overlays.showToast(QStringLiteral("Saved"), undo());
    EXPECT_EQ(text.count(), 0);
    EXPECT_EQ(undoSpy.count(), 1);
}

TEST_F(OverlaysTest, TextsThatDifferInLetterCaseAreDifferentToasts)
{
    overlays.showToast(QStringLiteral("closed"));
    clock.advance(1000);
    overlays.showToast(QStringLiteral("Closed"));
    // At 3000 the timer of "closed" is due. With a comparison that ignores case it would take down
    // "Closed" too, which has until 4000.
    clock.advance(2000);
    EXPECT_EQ(overlays.toast(), QStringLiteral("Closed"));
}

TEST_F(OverlaysTest, DismissedToastLeavesItsTimerNothingToDo)
{
    overlays.showToast(QStringLiteral("Commented"), undo());
    overlays.dismissToast();
    EXPECT_FALSE(overlays.toast());
    EXPECT_FALSE(overlays.toastUndo());

    // Created after the dismissal, so the signal of the dismissal itself is not counted. The 6000
    // below cover the whole life of a toast with an undo.
    QSignalSpy text(&overlays, &Overlays::toastChanged);
    clock.advance(6000);
    EXPECT_EQ(text.count(), 0);
    EXPECT_EQ(undone, 0);
}

TEST_F(OverlaysTest, AnEmptyTextIsAToastLikeAnyOther)
{
    overlays.showToast(QString());
    // The toast is an optional, so this asks whether one is present, not whether it has text; it
    // also guards the dereference on the next line.
    ASSERT_TRUE(overlays.toast());
    EXPECT_TRUE(overlays.toast()->isEmpty());
    clock.advance(3000);
    EXPECT_FALSE(overlays.toast());
}

TEST_F(OverlaysTest, TimerOfOverlaysThatAreGoneDoesNothing)
{
    // Built straight on the clock, outside the model, so that it can be deleted while its timer is
    // still to come.
    auto* other = new Overlays(clock);
    other->showToast(QStringLiteral("Bye"));
    delete other;
    clock.advance(3000); // AddressSanitizer would report a use after free
    // The fixture's model shares this clock, so a timer pending there would fail the check as
    // well.
    EXPECT_EQ(clock.pendingCount(), 0);
}

// Each entry opens one overlay on a fresh model.
struct OverlayCase {
    const char* name;
    // Takes the whole model because some cases go through the composer and not through Overlays.
    std::function<void(AppModel&)> open;
    // Also decides how many change signals are expected: one if true, none if false.
    bool takesKeys;
};

// GoogleTest finds this by the argument's namespace and prints the case's name in place of its raw
// bytes, so it must stay in the namespace of OverlayCase.
void PrintTo(const OverlayCase& c, std::ostream* os) { *os << c.name; }

class OverlayShowingTest : public ::testing::TestWithParam<OverlayCase> { };

TEST_P(OverlayShowingTest, OnlyOverlaysThatTakeTheKeyboardCount)
{
    ManualClock clock;
    AppModel model(AppModel::Setup{.clock = &clock, .showcase = QStringList{}});
    // Must be attached before the overlay opens, or the one expected signal would be missed.
    QSignalSpy changed(&model.overlays(), &Overlays::overlayShowingChanged);
    GetParam().open(model);
    EXPECT_EQ(model.overlays().overlayShowing(), GetParam().takesKeys);
    EXPECT_EQ(changed.count(), GetParam().takesKeys ? 1 : 0);
}

// The composer appears twice: its focus counts as an overlay, its sheet does not.
INSTANTIATE_TEST_SUITE_P(Overlays, OverlayShowingTest,
    ::testing::Values(OverlayCase{"search", [](AppModel& m) { m.overlays().setShowSearch(true); }, true},
        OverlayCase{"newRepo", [](AppModel& m) { m.overlays().setShowNewRepo(true); }, true},
        OverlayCase{"feedback", [](AppModel& m) { m.overlays().setShowFeedback(true); }, true},
        OverlayCase{"composerFocused", [](AppModel& m) { m.composer().setFocused(true); }, true},
        OverlayCase{
            "dropdown", [](AppModel& m) { m.overlays().setDropdown(std::make_shared<const DropState>()); }, true},
        OverlayCase{
            "confirm", [](AppModel& m) { m.overlays().setConfirm(std::make_shared<const ConfirmRequest>()); }, false},
        OverlayCase{"tip", [](AppModel& m) { m.overlays().setTip(std::make_shared<const TipState>()); }, false},
        OverlayCase{"toast", [](AppModel& m) { m.overlays().showToast(QStringLiteral("Done")); }, false},
        OverlayCase{"missionSheet", [](AppModel& m) { m.composer().setShowSheet(true); }, false}),
    CaseName());

// Two sources hold the flag up at once. Closing the search must leave it true while the composer
// has the focus, so the flag has to be worked out from all sources and not just cleared by the one
// that closes.
TEST_F(OverlaysTest, OverlayShowingFallsBackWhenTheLastOverlayCloses)
{
    overlays.setShowSearch(true);
    model.composer().setFocused(true);
    overlays.setShowSearch(false);
    EXPECT_TRUE(overlays.overlayShowing());
    model.composer().setFocused(false);
    EXPECT_FALSE(overlays.overlayShowing());
}

} // namespace overlays_test
} // namespace
