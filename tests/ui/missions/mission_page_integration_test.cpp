/*
 * Drives the mission page through whole runs: a plan that is edited and carried out, a run that is
 * stopped, and a mission that is discarded. A test sets up the fake agent, starts a mission, waits
 * for the state it needs and then puts the page in the window, so the page opens on a mission
 * already in that state. Buttons are pressed through one helper that also lets pending events run,
 * and the results are read from the mission, the page and the confirmation held by the model.
 * Whatever the agent's process or git does comes later than the press, so it is waited for.
 */
#include "ui/missions/mission_view.h"

#include "missions/live_diff_task.h"
#include "missions/mission_page_state.h"
#include "support/model_mission_fixture.h"
#include "model/confirm_request.h"
#include "support/wait.h"
#include "ui/kit/overlay_layer.h"
#include "ui/kit/styled_button.h"
#include "ui/missions/mission_action_row.h"
#include "ui/missions/mission_footer.h"
#include "ui/missions/mission_header.h"
#include "ui/missions/plan_review_card.h"

#include <QApplication>
#include <QBoxLayout>
#include <QPlainTextEdit>

namespace {
// Its own names, apart from the files compiled with it.
namespace mission_page_integration_test {

// Real missions of fake agents on real git, seen through their page.
class MissionPageTest : public ModelMissionFixture {
protected:
    // The layout and the overlay layer get the window as parent, which deletes them with it. The
    // margins are zero so that the page gets the full 800 by 720.
    MissionPageTest()
    {
        window.resize(800, 720);
        content = new QVBoxLayout(&window);
        content->setContentsMargins(0, 0, 0, 0);
        new OverlayLayer(&window, model.overlays(), clock);
    }

    // Starts a mission whose first run makes a plan instead of doing the work. The agent must have
    // been set up with addAgent() before. value() throws if no agent goes by that name.
    Mission* startPlanning()
    {
        const Agent claude = Agent::find(QStringLiteral("claude")).value();
        return model.missions().startMission({.prompt = QStringLiteral("Fix the login page"),
                                                 .agent = claude,
                                                 .repo = Records::repo(QStringLiteral("octo/site")),
                                                 .slug = QStringLiteral("fix-login"),
                                                 .branch = QStringLiteral("mission/fix-login-3f2a"),
                                                 .planning = true},
            false);
    }
    // Adding the view to the layout makes it a child of the window, which then owns it. The events
    // are run so that the page is laid out and has handled being shown before a test reads it.
    MissionView* show(Mission* mission)
    {
        auto* view = new MissionView({model.session(), model.repositories(), model.navigation(), model.missions(),
                                         model.composer(), model.overlays(), model.featureGate()},
            model.opener(), model.agentPublish(), model.clock(), mission);
        content->addWidget(view);
        window.show();
        QApplication::processEvents();
        return view;
    }
    static void press(QAbstractButton* button)
    {
        // A failed ASSERT leaves this helper but not the test that called it, which goes on with
        // its next line.
        ASSERT_NE(button, nullptr);
        // click() does nothing on a disabled button, so without this check the failure would turn
        // up later, as an effect that didn't happen.
        ASSERT_TRUE(button->isEnabled());
        button->click();
        QApplication::processEvents();
    }

    // As a member of the derived class it is destroyed before the fixture's model and clock, so
    // the widgets in it go while what they refer to still exists.
    QWidget window;
    QVBoxLayout* content = nullptr;
};

const QString plan = QStringLiteral("1. Add notes.txt\n2. Mention it in the README");

TEST_F(MissionPageTest, APlanIsReviewedEditedAndRunAsEdited)
{
    addAgent({.script = "save_file \"$FAKE_DIR/claude.stdin\""});
    Mission* mission = startPlanning();
    ASSERT_TRUE(waitUntil([&] { return runIsOver(mission); }, 30000)) << logOf(mission);
    // The review card depends on this: a run can end without a plan, and then planReview() has
    // nothing to show.
    ASSERT_TRUE(mission->planReady()) << logOf(mission);
    MissionView* view = show(mission);
    PlanReviewCard* card = view->planReview();
    ASSERT_NE(card, nullptr);

    press(card->editButton());
    ASSERT_NE(card->editor(), nullptr);
    const QString edited = QStringLiteral("1. Add notes.txt\n2. Mention it in the CHANGELOG");
    // The two line breaks at the end show that the edit is sent untrimmed; the follow-up below
    // must still end with them.
    card->editor()->setPlainText(edited + QStringLiteral("\n\n"));

    // The action row's own button would run the plan as written; the card's runs the edit, as typed.
    EXPECT_EQ(card->runButton()->text(), QStringLiteral("Run it as edited →"));
    press(card->runButton());
    // Running the edit uses it up. Running the plan as written, in the next test, leaves it in
    // place.
    EXPECT_FALSE(view->pageState().planEdit());
    // The planning run is already over, so runIsOver() could answer for that one. Waiting for the
    // follow-up first ties the later wait to the run that carries out the plan.
    ASSERT_TRUE(waitUntil([&] { return !mission->followUps().isEmpty(); }));
    EXPECT_EQ(
        mission->followUps().constLast(), QStringLiteral("Carry out this plan:\n\n") + edited + QStringLiteral("\n\n"));
    ASSERT_TRUE(waitUntil([&] { return runIsOver(mission); }, 30000)) << logOf(mission);
    // Asked of the view again rather than through card, which may be gone once the plan has run.
    EXPECT_EQ(view->planReview(), nullptr) << "the plan has run";
}

TEST_F(MissionPageTest, WhileEditingTheActionRowRunsThePlanAsWritten)
{
    addAgent({.script = "save_file \"$FAKE_DIR/claude.stdin\""});
    Mission* first = startPlanning();
    ASSERT_TRUE(waitUntil([&] { return runIsOver(first); }, 30000)) << logOf(first);
    MissionView* view = show(first);
    press(view->planReview()->editButton());
    view->planReview()->editor()->setPlainText(QStringLiteral("Something else entirely"));
    // Found by its label, so a changed wording gives null and fails in press().
    press(view->footer()->actionRow()->button(QStringLiteral("Run the plan →")));
    ASSERT_TRUE(waitUntil([&] { return !first->followUps().isEmpty(); }));
    EXPECT_FALSE(first->followUps().constLast().contains(QStringLiteral("Something else entirely")));
    // The edit lives in the page's state, apart from the mission, which is why a run of the
    // original plan doesn't lose it.
    EXPECT_EQ(view->pageState().planEdit(), QStringLiteral("Something else entirely")) << "the edit stays";
    ASSERT_TRUE(waitUntil([&] { return runIsOver(first); }, 30000)) << logOf(first);
}

TEST_F(MissionPageTest, StopEndsTheRunAtOnceAndTheDiffStopsBeingFollowed)
{
    // The agent prints one line and then sleeps for 600 seconds, far longer than the waits here,
    // so the run is still going when stop is pressed.
    addAgent({.standardOutput = QByteArray("working\n"), .sleepAfterOutputSeconds = 600});
    Mission* mission = start(QStringLiteral("Fix the login page"));
    // Both are needed: a process to end and the status that gives the chip its stop label.
    ASSERT_TRUE(waitUntil([&] { return mission->process() && mission->status().is(Status::running); }, 30000))
        << logOf(mission);
    MissionView* view = show(mission);
    EXPECT_TRUE(view->diffTask().running()) << "a live mission's diff is followed while its page shows";
    window.hide();
    // Hiding a widget delivers its hide event directly, so no events have to be run before this
    // check.
    EXPECT_FALSE(view->diffTask().running());
    window.show();
    QApplication::processEvents();
    EXPECT_TRUE(view->diffTask().running());

    StyledButton* chip = view->header()->chip();
    EXPECT_EQ(chip->text(), QStringLiteral("■ stop"));
    press(chip);
    // Read straight after the press, before the wait for the process: the status changes at once,
    // even if the process takes a while to end.
    EXPECT_TRUE(mission->status().is(Status::stopped));
    EXPECT_FALSE(model.overlays().confirm()) << "stop doesn't ask";
    EXPECT_FALSE(view->diffTask().running());
    ASSERT_TRUE(waitUntil([&] { return runIsOver(mission); }, 30000));
    // The same button serves both purposes and changes its label once the run is over, so the
    // pointer taken earlier still holds.
    EXPECT_EQ(chip->text(), QStringLiteral("✕ discard"));
    // value(0) gives an empty string for an empty list, so a row without texts fails the
    // comparison instead of crashing.
    EXPECT_EQ(view->footer()->actionRow()->texts().value(0), QStringLiteral("Stopped."));
}

TEST_F(MissionPageTest, DiscardWarnsOfTheWorkOnlyHereAndRemovesTheWorkingCopyOnceConfirmed)
{
    addAgent();
    Mission* mission = start(QStringLiteral("Fix the login page"));
    ASSERT_TRUE(waitUntil([&] { return runIsOver(mission); }, 30000)) << logOf(mission);
    ASSERT_EQ(mission->changedFiles().size(), 2) << logOf(mission);
    const QString worktree = mission->worktree().value_or(QString());
    ASSERT_TRUE(QFileInfo::exists(worktree));
    MissionView* view = show(mission);

    press(view->header()->chip());
    // Shares ownership of the request, so its texts and action can still be used after the overlay
    // lets go of it.
    std::shared_ptr<const ConfirmRequest> asked = model.overlays().confirm();
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->warning, QStringLiteral("2 changed files aren't on GitHub"));
    EXPECT_EQ(asked->message,
        QStringLiteral("Deletes its working copy and the ") + mission->branch()
            + QStringLiteral(" branch on this computer."));
    // Clearing the request without calling its action is what dismissing comes to.
    model.overlays().setConfirm(nullptr);
    EXPECT_TRUE(QFileInfo::exists(worktree)) << "dismissed, nothing goes";

    press(view->header()->chip());
    asked = model.overlays().confirm();
    // Calling an empty std::function throws, so the action is checked before it is used.
    ASSERT_TRUE(asked && asked->action);
    model.overlays().setConfirm(nullptr);
    asked->action();
    // contains() compares pointers and doesn't look into the mission, which may already be deleted
    // when it leaves the list. That is also why its log isn't printed here.
    ASSERT_TRUE(waitUntil([&] { return !model.missions().missions().contains(mission); }, 30000));
    EXPECT_FALSE(QFileInfo::exists(worktree));
}

} // namespace mission_page_integration_test
} // namespace
