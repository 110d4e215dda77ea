/*
 * Tests the row of tabs above a Changes pane through real clicks and the shared screen state. A
 * click sets the tab in that state, and the bar in turn redraws when the state changes from
 * elsewhere, so both directions are covered. Changes are announced together on a later turn, so
 * tests settle them before checking what follows. The review tab is special: it exists only when
 * the bar is given a way to start a review.
 */
#include "ui/changes/changes_tab_bar.h"

#include "agents/agent.h"
#include "changes/changes_screen_state.h"
#include "changes/review/self_review.h"
#include "support/manual_clock.h"
#include "support/records.h"
#include "support/ui_snapshot.h"
#include "support/wait.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/tip_hover.h"
#include "workingcopy/working_copy.h"

#include <QTest>

namespace {

// The tab bar over a working copy that never runs git.
class ChangesTabBarTest : public ::testing::Test {
protected:
    // Replaces the bar of an earlier call, so a test can compare two setups over the same state.
    // References and buttons taken from the old bar are dead afterwards. An empty start function
    // means no review tab.
    ChangesTabBar& bar(int files, std::function<void()> start = {})
    {
        made = std::make_unique<ChangesTabBar>(screen, files, std::move(start));
        made->resize(520, made->sizeHint().height());
        made->show();
        QCoreApplication::processEvents();
        return *made;
    }
    void click(ChangesTab tab) { QTest::mouseClick(made->button(tab), Qt::LeftButton); }

    // The order matters: the copy uses the clock, the state uses the copy and the bar uses the
    // state, so each is declared after what it needs and destroyed before it.
    ManualClock clock;
    WorkingCopy copy{Records::repo(QStringLiteral("octo/site")), QStringLiteral("/nowhere"), clock};
    ChangesScreenState screen{copy};
    std::unique_ptr<ChangesTabBar> made;
};

TEST_F(ChangesTabBarTest, ClickingATabSwitchesTheCopysPane)
{
    bar(3);
    QSignalSpy switched(&screen.changes(), &ChangeCoalescer::changed);
    click(ChangesTab::all);
    settleChanges();
    EXPECT_EQ(screen.tab(), ChangesTab::all);
    // Clicking the tab that is already chosen must announce nothing, so the count stays at 1 until
    // the file tab makes it 2.
    click(ChangesTab::all);
    settleChanges();
    EXPECT_EQ(switched.count(), 1);
    click(ChangesTab::file);
    settleChanges();
    EXPECT_EQ(screen.tab(), ChangesTab::file);
    EXPECT_EQ(switched.count(), 2);
}

TEST_F(ChangesTabBarTest, AllChangesCountsTheFilesFromOne)
{
    bar(1);
    EXPECT_EQ(made->countText(ChangesTab::all), "1");
    EXPECT_EQ(made->countText(ChangesTab::file), "");
    // The width with one digit is the measure: without a count the tab must shrink, and with
    // "1200" it must grow.
    const int withOne = made->button(ChangesTab::all)->sizeHint().width();
    made->setFiles(0);
    EXPECT_EQ(made->countText(ChangesTab::all), "");
    EXPECT_LT(made->button(ChangesTab::all)->sizeHint().width(), withOne);
    made->setFiles(1200);
    EXPECT_EQ(made->countText(ChangesTab::all), "1200");
    EXPECT_GT(made->button(ChangesTab::all)->sizeHint().width(), withOne);
}

TEST_F(ChangesTabBarTest, TheReviewTabShowsOnlyWithAWayToStartOne)
{
    bar(2);
    EXPECT_EQ(made->button(ChangesTab::review), nullptr);
    EXPECT_EQ(made->findChildren<PlainButton*>().size(), 2);

    int started = 0;
    bar(2, [&] { ++started; });
    ASSERT_NE(made->button(ChangesTab::review), nullptr);
    click(ChangesTab::review);
    EXPECT_EQ(started, 1);
    // Starting a review is what moves to its tab.
    EXPECT_EQ(screen.tab(), ChangesTab::file);
}

TEST_F(ChangesTabBarTest, TheBarFollowsATabChosenElsewhere)
{
    bar(12, [] {});
    saveSnapshot(*made, QStringLiteral("changes"), QStringLiteral("tab-bar"));
    // Compares pictures of the bar, since the chosen tab shows in its painting. No click is made;
    // the state alone changes.
    const QImage before = made->grab().toImage();
    screen.setTab(ChangesTab::all);
    QCoreApplication::processEvents();
    EXPECT_NE(made->grab().toImage(), before);
    saveSnapshot(*made, QStringLiteral("changes"), QStringLiteral("tab-bar-all"));
}

TEST_F(ChangesTabBarTest, TheReviewTabsTipAndCountFollowTheReview)
{
    bar(2, [] {});
    auto* tip = made->button(ChangesTab::review)->findChild<TipHover*>();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->text(), QStringLiteral("Have your agent review your changes"));
    EXPECT_EQ(made->countText(ChangesTab::review), QString());
    // This copy can't be read, so the review fails at once: no count.
    screen.startReview(*Agent::find(QStringLiteral("claude")));
    ASSERT_TRUE(screen.review()->state().is(SelfReview::State::Kind::failed));
    settleChanges();
    EXPECT_EQ(tip->text(), QStringLiteral("The review"));
    EXPECT_EQ(made->countText(ChangesTab::review), QString());
    // With the review dropped the tab offers to start one again, so its tip returns to the first
    // wording.
    screen.stopReview();
    settleChanges();
    EXPECT_EQ(tip->text(), QStringLiteral("Have your agent review your changes"));
}

}
