/*
 * Checks how long the model shows a toast, with a clock moved by hand. A toast stays 3 seconds, or
 * 6 if it offers an undo. A newer toast does not call off the older one's timer; when a timer
 * runs, it clears the toast only if the text shown is still its own. Most tests here follow from
 * that rule.
 */
#include "fresh_stored_state.h"
#include "manual_clock.h"
#include "model/app_model.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class ToastTest : public ::testing::Test {
protected:
    FreshStoredState fresh;
    ManualClock clock;
    AppModel model {AppModel::Setup {.clock = &clock, .showcase = QStringList {}}};
    int undone = 0;

    // Counts its calls, so a test can tell that a toast going away by itself or being dismissed
    // does not run the undo.
    std::function<void()> undo()
    {
        return [this] { ++undone; };
    }
};

TEST_F(ToastTest, ClearsAfterThreeSecondsOrSixWithAnUndo)
{
    model.toast(QStringLiteral("Merged"));
    EXPECT_EQ(model.toast(), QStringLiteral("Merged"));
    EXPECT_FALSE(model.toastUndo());
    clock.advance(2999);
    EXPECT_TRUE(model.toast());
    clock.advance(1);
    EXPECT_FALSE(model.toast());

    model.toast(QStringLiteral("Marked done"), undo());
    ASSERT_TRUE(model.toastUndo());
    clock.advance(5999);
    EXPECT_EQ(model.toast(), QStringLiteral("Marked done"));
    clock.advance(1);
    EXPECT_FALSE(model.toast());
    EXPECT_FALSE(model.toastUndo());
    EXPECT_EQ(undone, 0);
}

// The first timer is due at 3000 ms and the second at 4000. At 3500 the first has found another
// text and left it alone.
TEST_F(ToastTest, ANewerToastWithAnotherTextOutlivesTheOldTimer)
{
    model.toast(QStringLiteral("First"));
    clock.advance(1000);
    model.toast(QStringLiteral("Second"));
    clock.advance(2500); // the first timer has run
    EXPECT_EQ(model.toast(), QStringLiteral("Second"));
    clock.advance(500);
    EXPECT_FALSE(model.toast());
}

// The repeat at 2000 ms would last until 8000 with its undo, but the first timer, due at 3000,
// finds its own text and clears both.
TEST_F(ToastTest, TheSameTextShownAgainIsClearedByTheEarlierTimerWithItsUndo)
{
    model.toast(QStringLiteral("Snoozed"));
    clock.advance(2000);
    model.toast(QStringLiteral("Snoozed"), undo());
    ASSERT_TRUE(model.toastUndo());
    clock.advance(1000);
    EXPECT_FALSE(model.toast());
    EXPECT_FALSE(model.toastUndo());
}

TEST_F(ToastTest, SameTextNotifiesOnlyTheUndo)
{
    model.toast(QStringLiteral("Saved"));
    QSignalSpy text(&model, &AppModel::toastChanged);
    QSignalSpy undoSpy(&model, &AppModel::toastUndoChanged);
    model.toast(QStringLiteral("Saved"), undo());
    EXPECT_EQ(text.count(), 0);
    EXPECT_EQ(undoSpy.count(), 1);
}

// Here the old timer runs at 3000 ms, and a comparison that ignored case would clear the new
// toast.
TEST_F(ToastTest, TextsThatDifferInLetterCaseAreDifferentToasts)
{
    model.toast(QStringLiteral("closed"));
    clock.advance(1000);
    model.toast(QStringLiteral("Closed"));
    clock.advance(2000);
    EXPECT_EQ(model.toast(), QStringLiteral("Closed"));
}

TEST_F(ToastTest, DismissedToastLeavesItsTimerNothingToDo)
{
    model.toast(QStringLiteral("Commented"), undo());
    model.dismissToast();
    EXPECT_FALSE(model.toast());
    EXPECT_FALSE(model.toastUndo());

    QSignalSpy text(&model, &AppModel::toastChanged);
    clock.advance(6000);
    EXPECT_EQ(text.count(), 0);
    EXPECT_EQ(undone, 0);
}

// No toast is an empty optional, which is not the same as a toast with an empty string.
TEST_F(ToastTest, AnEmptyTextIsAToastLikeAnyOther)
{
    model.toast(QString());
    ASSERT_TRUE(model.toast());
    EXPECT_TRUE(model.toast()->isEmpty());
    clock.advance(3000);
    EXPECT_FALSE(model.toast());
}

TEST_F(ToastTest, TimerOfAModelThatIsGoneDoesNothing)
{
    auto* other = new AppModel(AppModel::Setup {.clock = &clock, .showcase = QStringList {}});
    other->toast(QStringLiteral("Bye"));
    delete other;
    clock.advance(3000); // AddressSanitizer would report a use after free
    // The fixture's own model has shown no toast, so the count speaks for the deleted one alone.
    EXPECT_EQ(clock.pendingCount(), 0);
}

}
