/*
 * Builds missions in a chosen state, shows the page of one mission and checks what its header,
 * footer, plan card and facts say and offer. The state is written straight into the mission
 * through MissionAccess, so no agent has to run to reach it. Time is the fixture's clock, moved on
 * by hand. The page follows its mission through the event loop, so after a change the cases mostly
 * let events run, with processEvents or settleChanges, before they read it again. Two settings
 * shape the page besides the mission: the window's width, and whether missions live in one place
 * or beside the repository.
 */
#include "ui/missions/mission_view.h"

#include "missioncomposer/mission_composer.h"
#include "missions/mission_page_state.h"
#include "missions/mission_page_texts.h"
#include "support/missions_support.h"
#include "model/confirm_request.h"
#include "support/fresh_stored_state.h"
#include "model/section_gate.h"
#include "support/test_section_switches.h"
#include "support/mission_access.h"
#include "support/records.h"
#include "support/ui_snapshot.h"
#include "support/wait.h"
#include "ui/diff/diff_view.h"
#include "support/screen_for_repo.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/status_strip.h"
#include "ui/kit/styled_button.h"
#include "ui/missions/composer_view.h"
#include "ui/missions/mission_action_row.h"
#include "ui/missions/mission_footer.h"
#include "ui/missions/mission_header.h"
#include "ui/missions/mission_upper_sections.h"
#include "ui/missions/plan_review_card.h"
#include "support/shell_fixture.h"

#include <QAccessible>
#include <QPlainTextEdit>

namespace {
// Its own names, apart from the files compiled with it.
namespace mission_view_ui_test {

using Kind = Mission::Status::Kind;

using Records::site;
// The plan case compares this text whole, with a third step appended to it, so a change here has
// to keep it a numbered list that ends without a line break.
const QString plan = QStringLiteral("1. Add a guard to the submit handler\n2. Cover it with a test");

// Bases are built in the order written and destroyed in reverse, so FreshStoredState is in place
// before ShellFixture starts and goes after it has ended.
class MissionViewTest : private FreshStoredState, public ShellFixture {
protected:
    void SetUp() override
    {
        // A case that stops at a failed ASSERT skips its own cleanup. A cap left behind that way
        // would refuse runs in the next case, so the setting is removed before the case starts.
        Defaults::shared().remove(QStringLiteral("missionCap"));
        showOnlyRepository(model, site);
        model.session().setMe(Records::user(QStringLiteral("me")));
        model.missions().setAgents({Records::agent("claude"), Records::agent("codex")});
    }
    // The plan case gives the gate a pointer to a local object. Clearing it here keeps the gate
    // from holding a dead pointer when that case leaves early at an ASSERT.
    void TearDown() override { model.featureGate().setSwitches(nullptr); }

    // Adds the mission to the model first and then overwrites its status, so a case can start from
    // any kind without passing through the ones before it.
    Mission* missionWith(Kind status, const QString& prompt = QStringLiteral("Fix the double submit on the login page"))
    {
        Mission* mission = missions_support::addMissionTo(model, prompt);
        MissionAccess(mission).setStatus(Mission::Status::of(status));
        return mission;
    }
    // A mission waiting for its plan to be approved is a finished one: the status is done, and the
    // planning flag together with a plan text sets it apart from finished work.
    Mission* planReady()
    {
        Mission* mission = missionWith(Kind::done);
        MissionAccess access(mission);
        access.setPlanning(true);
        access.setPlan(plan);
        access.setWorktree(QStringLiteral("/tmp/quillmore-no-such-worktree"));
        return mission;
    }
    // The window gets its size before the page is placed, so the first layout already has the
    // width under test. At the default 780 the long forms of the texts fit; the cases go down to
    // 300 to get the short ones.
    MissionView* show(Mission* mission, int width = 780)
    {
        window.resize(width, 720);
        auto* view = new MissionView({model.session(), model.repositories(), model.navigation(), model.missions(),
                                         model.composer(), model.overlays(), model.featureGate()},
            model.opener(), model.agentPublish(), model.clock(), mission);
        place(view);
        return view;
    }
    static StyledButton* buttonIn(const QWidget* root, const QString& text)
    {
        for (StyledButton* button : root->findChildren<StyledButton*>()) {
            if (button->text() == text && button->isVisibleTo(root->window()))
                return button;
        }
        return nullptr;
    }
};

TEST_F(MissionViewTest, TheHeaderTicksEverySecondOnTheModelClockAndStopsWithTheRun)
{
    // Beside the repository: no message box to hold the page wide.
    model.navigation().setOnePlaceSetting(false);
    Mission* mission = missionWith(Kind::running);
    // 75 * 60 + 3 is 4503 seconds, which the strip shows as 75:03: minutes run on past 60 instead
    // of turning into hours.
    MissionAccess(mission).setStartedAt(clock.now().addSecs(-(75 * 60 + 3)));
    MissionView* view = show(mission);
    StatusStrip* stats = view->header()->stats();
    EXPECT_EQ(stats->shownValues(), (QStringList{QStringLiteral("running"), QStringLiteral("75:03")}));
    // The fixture's clock takes milliseconds, so this is one second, passed without any real
    // waiting.
    clock.advance(1000);
    EXPECT_EQ(stats->shownValues(), (QStringList{QStringLiteral("running"), QStringLiteral("75:04")}));

    // A cost under half a cent still counts as a cost: the strip gains a third value, rounded to
    // $0.00.
    MissionAccess(mission).setCost(0.004);
    // The end is fixed at 4504 seconds after the start. The five seconds that pass next must not
    // show, so the strip stays at 75:04.
    MissionAccess(mission).setEndedAt(clock.now());
    MissionAccess(mission).setStatus(Mission::Status::of(Kind::stopped));
    clock.advance(5000);
    // The new statistic widens the strip at the next layout pass.
    QApplication::processEvents();
    EXPECT_EQ(stats->shownValues(),
        (QStringList{QStringLiteral("stopped"), QStringLiteral("75:04"), QStringLiteral("$0.00")}));

    // A follow-up counts from its own start.
    MissionAccess(mission).setStartedAt(clock.now());
    // The old end has to go as well as the start being moved, since an end is what holds the time
    // still. One second later the strip counts 00:01, not 75:05 or more.
    MissionAccess(mission).setEndedAt(std::nullopt);
    MissionAccess(mission).setStatus(Mission::Status::of(Kind::running));
    clock.advance(1000);
    // value(1) gives an empty string when the strip has one entry, so a missing time fails the
    // comparison instead of reading past the end of the list.
    EXPECT_EQ(stats->shownValues().value(1), QStringLiteral("00:01"));

    // The strip gives up its other values when they don't fit, and the status is the one it keeps.
    window.resize(300, 720);
    QApplication::processEvents();
    EXPECT_EQ(stats->shownValues(), QStringList{QStringLiteral("running")}) << "too narrow: the status alone";
}

TEST_F(MissionViewTest, TheChipStopsALiveMissionDiscardsAFinishedOneAndIsGoneWithoutAWorkingCopy)
{
    // Preparing already counts as live, so the chip offers stop before the agent is at work.
    Mission* mission = missionWith(Kind::preparing);
    MissionView* view = show(mission);
    StyledButton* chip = view->header()->chip();
    ASSERT_TRUE(chip->isVisible());
    EXPECT_EQ(chip->text(), QStringLiteral("■ stop"));
    click(chip);
    EXPECT_TRUE(mission->status().is(Kind::stopped)) << "stop acts at once";
    // Stopping raises no confirm card, unlike discarding, which asks first.
    EXPECT_FALSE(model.overlays().confirm());
    EXPECT_FALSE(chip->isVisible()) << "no working copy: nothing to discard";

    // The status stays stopped here. Setting a working copy is enough to bring the chip back, now
    // with something to discard.
    MissionAccess(mission).setWorktree(QStringLiteral("/tmp/quillmore-no-such-worktree"));
    settleChanges();
    EXPECT_TRUE(chip->isVisible());
    EXPECT_EQ(chip->text(), QStringLiteral("✕ discard"));
}

TEST_F(MissionViewTest, DiscardAsksInTheEnginesWordsAndNamesWhatWouldBeLost)
{
    // An empty `warning` means the card must carry none, and an empty `prURL` means the mission
    // has no pull request.
    struct Case {
        const char* name;
        std::optional<QString> prURL;
        QStringList changed;
        std::optional<QString> warning;
        QString message;
    };
    const QString pr = QStringLiteral("https://github.com/octo/site/pull/3");
    // The warning depends on the changed files and the message on the pull request. Two files
    // without one give a count, \"2 changed files\", and a message that names the branch. With a
    // pull request the warning speaks of the latest changes, and the message says what stays on
    // GitHub. No changed files gives no warning at all.
    const Case cases[] = {
        {"changes only here", std::nullopt, {QStringLiteral("a.c"), QStringLiteral("b.c")},
            QStringLiteral("2 changed files aren't on GitHub"),
            QStringLiteral("Deletes its working copy and the mission/slug-0000 branch on this computer.")},
        {"changes and a pull request", pr, {QStringLiteral("a.c")},
            QStringLiteral("its latest changes may not be on GitHub"),
            QStringLiteral("Deletes its working copy on this computer. Its pull request stays on GitHub.")},
        {"nothing changed", std::nullopt, {}, std::nullopt,
            QStringLiteral("Deletes its working copy and the mission/slug-0000 branch on this computer.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mission* mission = missionWith(Kind::stopped);
        MissionAccess(mission).setWorktree(QStringLiteral("/tmp/quillmore-no-such-worktree"));
        MissionAccess(mission).setPrURL(c.prURL);
        MissionAccess(mission).setChangedFiles(c.changed);
        MissionView* view = show(mission);
        click(view->header()->chip());
        const std::shared_ptr<const ConfirmRequest> asked = model.overlays().confirm();
        ASSERT_TRUE(asked);
        EXPECT_EQ(asked->title, QStringLiteral("Discard this mission?"));
        EXPECT_EQ(asked->warning, c.warning);
        EXPECT_EQ(asked->message, c.message);
        EXPECT_EQ(asked->confirm, QStringLiteral("discard"));
        EXPECT_TRUE(asked->destructive);
        // The anchor names the place the card stands at. It is built from the id in capitals
        // without braces, so both sides have to write the id the same way.
        EXPECT_EQ(asked->anchor, QStringLiteral("discard-") + mission->id().toString(QUuid::WithoutBraces).toUpper());
        // Dismissed: nothing goes.
        model.overlays().setConfirm(nullptr);
        EXPECT_TRUE(model.missions().missions().contains(mission));
        // The loop shows a new page for the next case, so the old one is removed first and can't
        // lie in the same window.
        delete view;
    }
}

TEST_F(MissionViewTest, BesideTheRepositoryThePageOffersChipsAndTheContextLineInsteadOfItsOwnBox)
{
    // Set before the page is built, so that it starts without a box; the switch to one place
    // further down tests the change on a living page.
    model.navigation().setOnePlaceSetting(false);
    Mission* mission = missionWith(Kind::running);
    MissionView* view = show(mission);
    MissionFooter* footer = view->footer();
    EXPECT_EQ(view->composer(), nullptr);
    // The row's texts hold the status sentence first and the chips after it. While the agent works
    // the chip says \"message\"; once stopped it says \"continue\".
    EXPECT_EQ(footer->actionRow()->texts(),
        (QStringList{QStringLiteral("Claude Code is working…"), QStringLiteral("message")}));
    EXPECT_TRUE(footer->contextLine()->isVisible());
    EXPECT_EQ(footer->contextLine()->givenText(), QStringLiteral("claude · main ← mission/slug-0000"));

    // The working copy is set before the status changes, because a mission can be continued only
    // where there is one. The last part of this case shows the other side of that.
    MissionAccess(mission).setWorktree(QStringLiteral("/tmp/quillmore-no-such-worktree"));
    MissionAccess(mission).setStatus(Mission::Status::of(Kind::stopped));
    QApplication::processEvents();
    EXPECT_EQ(footer->actionRow()->texts(), (QStringList{QStringLiteral("Stopped."), QStringLiteral("continue")}));

    // In one place the page has its own box, and neither chip nor context line.
    model.navigation().setOnePlaceSetting(true);
    settleChanges();
    // The next lines read through this pointer, so a missing box has to end the case here.
    ASSERT_NE(view->composer(), nullptr);
    EXPECT_EQ(view->composer()->state().place(), ComposerState::Place::mission);
    EXPECT_EQ(footer->actionRow()->texts(), QStringList{QStringLiteral("Stopped.")});
    EXPECT_FALSE(footer->contextLine()->isVisible());

    // A failed mission without a working copy takes no more messages.
    MissionAccess(mission).setWorktree(std::nullopt);
    MissionAccess(mission).setStatus(Mission::Status::failed(QStringLiteral("git worktree add failed")));
    QApplication::processEvents();
    EXPECT_EQ(view->composer(), nullptr);
    EXPECT_TRUE(footer->contextLine()->isVisible());
    EXPECT_EQ(footer->actionRow()->texts(), QStringList{QStringLiteral("git worktree add failed")});
}

TEST_F(MissionViewTest, ThePushButtonFitsItsFormIsHeldWhileBusyAndAsksFirst)
{
    model.navigation().setOnePlaceSetting(false);
    Mission* mission = missionWith(Kind::done);
    MissionAccess access(mission);
    access.setWorktree(QStringLiteral("/tmp/quillmore-no-such-worktree"));
    access.setChangedFiles({QStringLiteral("src/login.ts")});
    access.setPrURL(QStringLiteral("https://github.com/octo/site/pull/3"));
    // A pull request together with uncommitted work is what turns the main button into a push.
    // Without such work the same mission offers to view the pull request, as the end of this case
    // shows.
    access.setUncommitted(true);
    MissionView* view = show(mission);
    MissionActionRow* row = view->footer()->actionRow();
    EXPECT_FALSE(row->compact());
    StyledButton* push = row->button(QStringLiteral("Push to pull request →"));
    ASSERT_NE(push, nullptr);
    // The file list is set but no diff, so the counts are zero. The minus is U+2212, not a hyphen,
    // and the comparison would fail with the latter.
    EXPECT_EQ(row->texts().constLast(), QStringLiteral("+0 \u22120"));
    click(push);
    ASSERT_TRUE(model.overlays().confirm());
    EXPECT_EQ(model.overlays().confirm()->title, QStringLiteral("Push to the pull request?"));
    // The card is dismissed without running its action, so no push is started and the mission is
    // unchanged for the next step.
    model.overlays().setConfirm(nullptr);

    access.setBusy(true);
    QApplication::processEvents();
    // The row is asked for its button again, so the check doesn't rest on the pointer from before
    // the change still being the button on show.
    EXPECT_FALSE(row->button(QStringLiteral("Push to pull request →"))->isEnabled());

    // At 300 the row turns compact and the button takes its short label, so it has to be looked up
    // by the new text.
    window.resize(300, 720);
    QApplication::processEvents();
    EXPECT_TRUE(row->compact());
    EXPECT_NE(row->button(QStringLiteral("Push →")), nullptr);

    // Up to date: the pull request itself.
    access.setUncommitted(false);
    access.setBusy(false);
    window.resize(780, 720);
    QApplication::processEvents();
    EXPECT_NE(row->button(QStringLiteral("View pull request →")), nullptr);
}

TEST_F(MissionViewTest, NotesGoToTheMissionsOwnBoxAsTextToSendAndLeaveTheList)
{
    Mission* mission = missionWith(Kind::done);
    MissionAccess(mission).setWorktree(QStringLiteral("/tmp/quillmore-no-such-worktree"));
    // The added line has the number 7, the path is src/login.ts, and its text is what the notes
    // below quote. A note finds its quote by path, side and line, so these have to agree with the
    // note's fields.
    MissionAccess(mission).setDiff({{QStringLiteral("file"), 0, 0, QStringLiteral("src/login.ts")},
        {QStringLiteral("hunk"), 0, 0, QString()}, {QStringLiteral("add"), 0, 7, QStringLiteral("if (busy) return;")}});
    MissionView* view = show(mission);
    MissionFooter* footer = view->footer();
    EXPECT_FALSE(footer->notesBar()->isVisible());
    PendingComment note;
    note.path = QStringLiteral("src/login.ts");
    note.line = 7;
    note.side = QStringLiteral("RIGHT");
    note.body = QStringLiteral("Log it too.");
    // A copy carries the first note's id, so it gets one of its own; otherwise the two would be
    // the same note. Their path, line and text stay equal, and both must still be counted and sent
    // on.
    PendingComment second = note;
    second.id = QUuid::createUuid();
    view->pageState().setNotes({note, second});
    EXPECT_TRUE(footer->notesBar()->isVisible());
    EXPECT_EQ(footer->notesText()->givenText(), QStringLiteral("2 notes for the agent"));
    ASSERT_NE(view->composer(), nullptr);
    // Text the user has already typed must survive the handover, so the box is filled before the
    // button is pressed.
    view->composer()->state().setText(QStringLiteral("Also rename it."));
    EXPECT_EQ(footer->handOver()->text(), QStringLiteral("Add to the box ↓"));
    // The notes' rows make the diff taller; the page's layout follows in the event loop.
    const DiffView* diff = view->findChild<DiffView*>(QStringLiteral("missionDiff"));
    ASSERT_NE(diff, nullptr);
    EXPECT_TRUE(waitUntil([&] { return diff->geometry().bottom() <= diff->parentWidget()->height(); }))
        << "the changes hold both notes whole";
    saveSnapshot(*view, QStringLiteral("missions"), QStringLiteral("mission-page-notes"));

    click(footer->handOver());
    EXPECT_TRUE(view->pageState().notes().isEmpty());
    EXPECT_FALSE(footer->notesBar()->isVisible());
    // The old text comes first, then a blank line, a heading and the numbered notes. Every note
    // gives its place, the quoted line after \">\" and its body, indented by three spaces to stay
    // inside its number.
    EXPECT_EQ(view->composer()->state().text(),
        QStringLiteral("Also rename it.\n\nChanges to make, from my review of the diff:\n\n"
                       "1. src/login.ts, line 7\n   > if (busy) return;\n   Log it too.\n\n"
                       "2. src/login.ts, line 7\n   > if (busy) return;\n   Log it too."));
    EXPECT_EQ(mission->followUps(), QStringList{}) << "nothing is sent";
}

TEST_F(MissionViewTest, ThePlanCardEditsAndARefusedRunKeepsTheEditAndSaysWhy)
{
    Mission* mission = planReady();
    MissionView* view = show(mission);
    PlanReviewCard* card = view->planReview();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->stateText(), QStringLiteral("nothing has changed yet"));
    EXPECT_EQ(card->runButton()->text(), QStringLiteral("Run the plan →"));
    // A reader hears the button's own words, and its tip as what it does.
    QAccessibleInterface* run = QAccessible::queryAccessibleInterface(card->runButton());
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->text(QAccessible::Name), QStringLiteral("Run the plan →"));
    EXPECT_EQ(run->text(QAccessible::Description), MissionPageTexts::runPlanTip(*mission));
    saveSnapshot(*view, QStringLiteral("missions"), QStringLiteral("mission-page-plan"));

    click(card->editButton());
    ASSERT_NE(card->editor(), nullptr);
    EXPECT_EQ(card->editor()->toPlainText(), plan);
    EXPECT_EQ(card->stateText(), QStringLiteral("editing"));
    EXPECT_EQ(card->runButton()->text(), QStringLiteral("Run it as edited →"));
    EXPECT_EQ(card->editButton()->text(), QStringLiteral("cancel"));
    card->editor()->setPlainText(plan + QStringLiteral("\n3. Run the linter"));
    // The edit lives in the page's state and follows the editor at once. The card's saved plan
    // isn't touched, which is why cancelling can bring it back.
    EXPECT_EQ(view->pageState().planEdit(), plan + QStringLiteral("\n3. Run the linter"));
    saveSnapshot(*view, QStringLiteral("missions"), QStringLiteral("mission-page-plan-editing"));

    // The organisation switched missions off: neither run goes, and the edit stays.
    TestSectionSwitches off;
    off.read = true;
    off.off = {QStringLiteral("missions")};
    model.featureGate().setSwitches(&off);
    // A run would add to the log, so an unchanged number of lines, with the status still done,
    // shows that neither button started one.
    const qsizetype lines = mission->log().size();
    click(card->runButton());
    EXPECT_EQ(
        model.overlays().toast(), QStringLiteral("Running missions is turned off for now, while we fix a problem."));
    EXPECT_EQ(view->pageState().planEdit(), plan + QStringLiteral("\n3. Run the linter"));
    // The first message has to be gone, or the check after the second click would find it and pass
    // without a new refusal.
    model.overlays().dismissToast();
    // This button belongs to the footer and keeps its plain label while the card's own says \"Run
    // it as edited →\". Both ways to run have to pass the same gate.
    click(view->footer()->actionRow()->button(QStringLiteral("Run the plan →")));
    EXPECT_TRUE(model.overlays().toast());
    EXPECT_TRUE(mission->status().is(Kind::done));
    EXPECT_EQ(mission->log().size(), lines);

    // So does a spent cap.
    model.featureGate().setSwitches(nullptr);
    Defaults::shared().set(QStringLiteral("missionCap"), 1);
    // Spending equal to the cap is already too much: $1.00 of $1 is refused, not just amounts
    // above it.
    MissionAccess(mission).setCost(1);
    click(card->runButton());
    EXPECT_EQ(model.overlays().toast(),
        QStringLiteral("This mission has spent $1.00 of its $1 cap. Raise it in Settings › Missions."));
    EXPECT_TRUE(view->pageState().planEdit());
    Defaults::shared().remove(QStringLiteral("missionCap"));

    // While editing, this same button reads \"cancel\". It drops the edit, closes the editor and
    // puts the card back to its first state.
    click(card->editButton());
    EXPECT_FALSE(view->pageState().planEdit());
    EXPECT_EQ(card->editor(), nullptr);
    EXPECT_EQ(card->stateText(), QStringLiteral("nothing has changed yet"));
}

TEST_F(MissionViewTest, AFinishedMissionWithAPullRequestShowsItsFactsAndOffersThePullRequest)
{
    Mission* mission = missionWith(Kind::published, QStringLiteral("Make the login form reject a double submit"));
    MissionAccess access(mission);
    access.setModel(QStringLiteral("opus"));
    // Started 400 and ended 150 seconds ago makes a run of 250 seconds, shown as 04:10. The 150
    // seconds since the end don't count.
    access.setStartedAt(clock.now().addSecs(-400));
    access.setEndedAt(clock.now().addSecs(-150));
    access.setCost(0.42);
    access.setWorktree(QStringLiteral("/tmp/quillmore-no-such-worktree"));
    access.setChangedFiles({QStringLiteral("src/login.ts"), QStringLiteral("test/login.test.ts")});
    access.setPrURL(QStringLiteral("https://github.com/octo/site/pull/31"));
    MissionView* view = show(mission);
    const QList<QPair<QString, QString>> facts = view->upperSections()->shownFacts();
    QStringList labels;
    for (const auto& fact : facts)
        labels << fact.first;
    EXPECT_EQ(labels,
        (QStringList{QStringLiteral("repository"), QStringLiteral("branch"), QStringLiteral("agent"),
            QStringLiteral("model"), QStringLiteral("started")}));
    // Index 1 is the branch in the labels checked above. The mission's branch stands first here,
    // while the footer's context line puts the base first and turns the arrow round.
    EXPECT_EQ(facts[1].second, QStringLiteral("mission/slug-0000 → main"));
    EXPECT_EQ(view->header()->stats()->shownValues(),
        (QStringList{QStringLiteral("pr opened"), QStringLiteral("04:10"), QStringLiteral("$0.42")}));
    EXPECT_NE(view->footer()->actionRow()->button(QStringLiteral("View pull request →")), nullptr);
    EXPECT_EQ(view->header()->chip()->text(), QStringLiteral("✕ discard"));
    saveSnapshot(*view, QStringLiteral("missions"), QStringLiteral("mission-page-pull-request"));

    // Without a model there are four facts.
    access.setModel(std::nullopt);
    settleChanges();
    EXPECT_EQ(view->upperSections()->shownFacts().size(), 4);
}

} // namespace mission_view_ui_test
} // namespace
