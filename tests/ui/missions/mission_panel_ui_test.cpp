/*
 * Checks the narrow panel that lists a repository's missions as cards under a header, with a
 * composer to start new ones. Some tests run a fake agent from start to end; others put made-up
 * missions with chosen status, times and files into the same model, where no process is needed.
 * The panel follows that model, so a test changes the model or clicks, lets the events settle and
 * reads the cards back. Times come from the fixture's clock, which tests move by hand, while real
 * processes are waited for.
 */
#include "ui/missions/mission_panel.h"

#include "missioncomposer/mission_composer.h"
#include "support/model_mission_fixture.h"
#include "model/confirm_request.h"
#include "support/mission_access.h"
#include "support/records.h"
#include "support/ui_snapshot.h"
#include "ui/kit/overlay_layer.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/text_block.h"
#include "ui/missions/composer_view.h"
#include "ui/missions/mission_thread.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {
// Its own names, apart from the files compiled with it.
namespace mission_panel_ui_test {

using A = MissionThreadTexts::Action::Kind;
using MStatus = Mission::Status;
using LineKind = Mission::Line::Kind;

using Records::site;

// The panel in a window of its own, on the model's clock, with missions run
// by fake agents in real git.
class MissionPanelTest : public ModelMissionFixture {
protected:
    // Puts the shared state in a known place before a panel exists. The stored model choice is
    // removed because Defaults is shared and could carry a value over from elsewhere, and the
    // repository is selected so that missions of octo/site are the ones shown. The width of 360
    // matters too: labels and status texts get shorter on narrow cards.
    MissionPanelTest()
    {
        Defaults::shared().remove(QStringLiteral("missionModel.octo/site.claude"));
        model.session().setMe(Records::user(QStringLiteral("me")));
        model.repositories().setSelectedRepo(site);
        model.navigation().setOnePlaceSetting(false);
        window.setObjectName(QStringLiteral("main"));
        window.resize(360, 760);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        new OverlayLayer(&window, model.overlays(), clock);
        clock.advance(10000);
    }

    // Missions made before this call are there when the panel opens, which the scrolling test
    // needs; those added later reach it through the model. The window owns the panel through its
    // layout.
    MissionPanel* showPanel()
    {
        auto* panel = new MissionPanel({{model.session(), model.repositories(), model.navigation(), model.missions(),
                                            model.composer(), model.overlays(), model.featureGate()},
            model.opener()});
        window.layout()->addWidget(panel);
        window.show();
        QApplication::setActiveWindow(&window);
        settle();
        return panel;
    }
    // Runs the events three times because handling one round can leave work for the next, as when
    // new cards change the layout. Call it after a change to the model and before reading the
    // panel.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    // Sends a real mouse click to the window at the widget's centre, so Qt decides which widget
    // lies under that point. The widget must be on screen and uncovered, which calling click() on
    // a button wouldn't show.
    void click(const QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->isVisible());
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, widget->mapTo(&window, widget->rect().center()));
        settle();
    }
    // A mission of octo/site made up for the screen, put first (newest) in the list.
    Mission* madeUp(const QString& prompt, MStatus::Kind status)
    {
        // The missions model is its parent and so deletes it. Slug and branch are the same for all
        // made-up missions; tests tell them apart by prompt.
        auto* mission = new Mission(Mission::Options{.prompt = prompt,
                                        .agent = Agent::find(QStringLiteral("claude")).value(),
                                        .repo = Records::repo(site),
                                        .slug = QStringLiteral("slug"),
                                        .branch = QStringLiteral("mission/slug-0000")},
            &model.missions());
        MissionAccess(mission).setStatus(MStatus::of(status));
        // 95 seconds before the test's clock, not the real one, so that durations shown on a card
        // come out the same on each run.
        MissionAccess(mission).setStartedAt(clock.now().addSecs(-95));
        // Joins the list after its status and start are set, so the panel doesn't meet a half-made
        // mission.
        model.missions().setMissions(QList<Mission*>{mission} + model.missions().missions());
        return mission;
    }
    // Works on a copy of the log and sets it once, so that many lines arrive as one change.
    static void addLines(Mission* mission, int count)
    {
        QList<Mission::Line> log = mission->log();
        // The page number is the log's size as it grows: six lines on an empty log are page0 to
        // page5, and one more added later is page6.
        for (int i = 0; i < count; ++i)
            log.append(
                {QUuid::createUuid(), {}, QStringLiteral("read src/page%1.ts").arg(log.size()), LineKind::step, {}});
        MissionAccess(mission).setLog(log);
    }
    // Keeps the panel's order from first card to last, so a comparison checks the order as well as
    // which missions are shown.
    static QStringList promptsOf(const MissionPanel* panel)
    {
        QStringList prompts;
        for (const MissionThread* thread : panel->threads())
            prompts.append(thread->mission()->prompt());
        return prompts;
    }

    // Destroyed before the fixture's model and clock, as members of a derived class go first, so
    // the panel doesn't outlive what it shows.
    QWidget window;
};

TEST_F(MissionPanelTest, AMissionStartedInThePanelRunsShowsItsWorkAndAsksBeforeItsWorkIsDeleted)
{
    addAgent();
    // Leaves one agent to choose from, so the composer starts the mission with the one set up
    // above.
    model.missions().setAgents({Agent::find(QStringLiteral("claude")).value()});
    MissionPanel* panel = showPanel();
    EXPECT_EQ(panel->headerText(), QStringLiteral("~/site"));
    EXPECT_TRUE(panel->showsEmptyState());
    ASSERT_NE(panel->composer(), nullptr);
    EXPECT_FALSE(panel->earlierButton()->isVisible());

    panel->composer()->state().setText(QStringLiteral("Fix the login page"));
    panel->composer()->state().send();
    // Checked before any events run: send() adds the mission to the list directly, though its run
    // takes longer.
    ASSERT_EQ(model.missions().missions().size(), 1);
    Mission* mission = model.missions().missions().first();
    settle();
    EXPECT_FALSE(panel->showsEmptyState());
    ASSERT_EQ(panel->threads().size(), 1);
    // Kept to check later that the panel updates this card rather than putting another in its
    // place when the run ends.
    MissionThread* thread = panel->threads().first();

    ASSERT_TRUE(waitUntil([&] { return runIsOver(mission); }, 30000)) << logOf(mission);
    ASSERT_TRUE(mission->status().is(MStatus::Kind::done)) << logOf(mission);
    ASSERT_TRUE(mission->worktree());
    // Copied now, because the mission is removed before the folder is checked again.
    const QString worktree = *mission->worktree();
    settle();
    EXPECT_EQ(panel->threads(), QList<MissionThread*>{thread}) << "the card stays the mission's";
    // The last label is empty because that button, the trash, has no text.
    EXPECT_EQ(thread->actionLabels(), (QStringList{"review 2 files →", "continue", ""}));
    // A card this narrow shows the form without the agent.
    EXPECT_TRUE(thread->statusShown().startsWith(QStringLiteral("ready to review  ·  ")))
        << thread->statusShown().toStdString();
    EXPECT_TRUE(thread->statusShown().endsWith(QStringLiteral("  ·  $0.42"))) << thread->statusShown().toStdString();
    EXPECT_EQ(thread->tailShown().size(), 2);
    saveSnapshot(window, QStringLiteral("missions"), QStringLiteral("panel-finished"));

    // Two files exist only in the working copy: the trash asks first, in the engine's words.
    click(thread->actionButton(A::remove));
    const std::shared_ptr<const ConfirmRequest> card = model.overlays().confirm();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->warning, QStringLiteral("2 changed files aren't on GitHub"));
    // The card repeats the mission's own words, so the two can't drift apart.
    EXPECT_EQ(card->message, mission->deleteDetail());
    EXPECT_TRUE(QDir(worktree).exists()) << "nothing is deleted before the person confirms";
    saveSnapshot(window, QStringLiteral("missions"), QStringLiteral("panel-delete-confirmation"));
    // Does by hand what confirming does: the overlay lets go of the request, then its action runs.
    // The shared pointer keeps the request alive in between.
    model.overlays().setConfirm(nullptr);
    card->action();
    ASSERT_TRUE(waitUntil([&] { return model.missions().missions().isEmpty(); }, 30000)) << logOf(mission);
    settle();
    EXPECT_FALSE(QDir(worktree).exists());
    EXPECT_TRUE(panel->threads().isEmpty());
    EXPECT_TRUE(panel->showsEmptyState());
}

TEST_F(MissionPanelTest, ARunningMissionShowsItsSpinnerAndStopsFromItsCard)
{
    // Sleeps for 600 seconds after its output, so the mission can't end by itself while the card
    // of a running mission is checked.
    addAgent({.name = QStringLiteral("codex"),
        .standardOutput = "working\n",
        .sleepAfterOutputSeconds = 600,
        .script = "printf 'x\\n' > notes.txt"});
    model.missions().setAgents({Agent::find(QStringLiteral("codex")).value()});
    Mission* running = start(QStringLiteral("Make the settings page load faster"), QStringLiteral("codex"));
    ASSERT_TRUE(waitUntil([&] { return running->status().is(MStatus::Kind::running); }, 30000)) << logOf(running);
    // Made after the running one and put first in the list, so it is the newer of the two. The
    // order expected below depends on that.
    Mission* finished =
        madeUp(QStringLiteral("Explain how the cache is filled\n\nand where it is cleared"), MStatus::Kind::done);
    // Ended 20 seconds ago and started 95 seconds ago, which gives the 75 seconds shown below as
    // 01:15. It has no changed files, hence "no changes".
    MissionAccess(finished).setEndedAt(clock.now().addSecs(-20));
    MissionAccess(finished).setCost(0.42);
    MissionPanel* panel = showPanel();
    EXPECT_EQ(promptsOf(panel), (QStringList{running->prompt(), finished->prompt()}))
        << "the older mission still works, above the newer";
    MissionThread* card = panel->threads().first();
    EXPECT_EQ(card->actionLabels(), (QStringList{"open →", "■ stop", "message"}));
    // The label list above has three entries and no empty one at the end, which fits with there
    // being no trash button.
    EXPECT_EQ(card->actionButton(A::remove), nullptr) << "no trash while it works";
    EXPECT_TRUE(card->statusShown().startsWith(QStringLiteral("running  ·  codex")))
        << card->statusShown().toStdString();
    EXPECT_EQ(panel->threads().last()->statusShown(), QStringLiteral("no changes  ·  claude  ·  01:15  ·  $0.42"));
    saveSnapshot(window, QStringLiteral("missions"), QStringLiteral("panel-running"));

    click(card->actionButton(A::stop));
    ASSERT_TRUE(waitUntil([&] { return runIsOver(running); }, 30000)) << logOf(running);
    settle();
    EXPECT_TRUE(running->status().is(MStatus::Kind::stopped));
    // An older mission keeps its card while it works. Once stopped it moves behind the button for
    // earlier missions, and the newest remains although it has ended too.
    EXPECT_EQ(promptsOf(panel), QStringList{finished->prompt()}) << "an ended older mission counts as earlier";
    EXPECT_TRUE(panel->earlierButton()->isVisible());
    EXPECT_EQ(panel->earlierShown(), QStringLiteral("1 earlier mission"));

    click(panel->earlierButton());
    EXPECT_EQ(model.navigation().section(), AppSection::missions);
    // The button leads to the list of missions as a whole, so none may be selected on arrival.
    EXPECT_FALSE(model.missions().selectedMission());
}

TEST_F(MissionPanelTest, ThePanelFollowsTheEndUntilThePersonScrollsAway)
{
    // All five are running, so none is counted as earlier and all get a card. Six log lines and a
    // brief of two lines make the cards tall enough to overflow.
    for (int i = 0; i < 5; ++i)
        addLines(madeUp(QStringLiteral("Mission %1\nwith a second line of brief").arg(i), MStatus::Kind::running), 6);
    MissionPanel* panel = showPanel();
    QScrollBar* bar = panel->scrollArea()->verticalScrollBar();
    // The scroll below goes 150 up from the end, so the range has to be larger than that for the
    // position to be well away from both ends.
    ASSERT_GT(bar->maximum(), 200) << "five cards overflow the panel";
    EXPECT_EQ(bar->value(), bar->maximum()) << "it opens at the end";
    Mission* newest = qobject_cast<Mission*>(panel->threads().last()->mission());

    bar->setValue(bar->maximum() - 150);
    // Read back from the bar before the card grows. The end moves down with the new line, so a
    // position kept relative to the end would differ from this one.
    const int left = bar->value();
    EXPECT_FALSE(panel->following());
    addLines(newest, 1);
    settle();
    // Gives a scroll timed by the clock the chance to happen; without it the position could look
    // kept merely because no time had passed.
    clock.advance(1000);
    settle();
    EXPECT_EQ(bar->value(), left) << "it stays where the person left it";

    // A new mission takes the panel back to the end even though the person had scrolled away,
    // unlike a new line in an existing one.
    madeUp(QStringLiteral("One more"), MStatus::Kind::preparing);
    settle();
    clock.advance(1000);
    // Waited for because the end may be reached in several steps. Position and maximum are
    // compared afresh in each round, as the maximum can still change.
    ASSERT_TRUE(waitUntil([&] { return bar->value() == bar->maximum(); }, 5000)) << "a new mission scrolls to the end";
    EXPECT_TRUE(panel->following());
}

TEST_F(MissionPanelTest, ThePanelFollowsTheRepositoryOnScreen)
{
    // The order matters: octo/site comes first and is what an unknown name falls back to below.
    model.repositories().setRepos({Records::repo(site), Records::repo(QStringLiteral("octo/docs"))});
    madeUp(QStringLiteral("Fix the login page"), MStatus::Kind::done);
    MissionPanel* panel = showPanel();
    // Kept for its address, to tell whether changing the repository gives another composer or
    // reuses this one.
    ComposerView* composer = panel->composer();
    EXPECT_EQ(panel->threads().size(), 1);

    model.repositories().setSelectedRepo(QStringLiteral("octo/docs"));
    settle();
    EXPECT_EQ(panel->headerText(), QStringLiteral("~/docs"));
    EXPECT_TRUE(panel->showsEmptyState());
    EXPECT_NE(panel->composer(), composer) << "a composer for the repository shown";

    // This name isn't in the list set above. The panel goes back to the first repository and shows
    // its mission again instead of staying on octo/docs.
    model.repositories().setSelectedRepo(QStringLiteral("octo/gone"));
    settle();
    EXPECT_EQ(panel->headerText(), QStringLiteral("~/site")) << "an unknown name falls back to the first";
    EXPECT_EQ(panel->threads().size(), 1);

    // With no repository left there is nothing to fall back to: the header shows a general name
    // and there is no composer, so callers must expect null from composer().
    model.repositories().setRepos({});
    settle();
    EXPECT_EQ(panel->headerText(), QStringLiteral("~/github"));
    EXPECT_TRUE(panel->showsEmptyState());
    EXPECT_EQ(panel->composer(), nullptr);
    saveSnapshot(window, QStringLiteral("missions"), QStringLiteral("panel-no-repository"));
}

TEST_F(MissionPanelTest, TheCardFoldsItsBriefAndNarrowsItsLabels)
{
    // Seven lines are more than a folded card shows, which gives the fold button something to
    // open.
    Mission* mission = madeUp(QStringLiteral("One\nTwo\nThree\nFour\nFive\nSix\nSeven"), MStatus::Kind::done);
    // This folder doesn't exist. The card goes by the mission's fields, so nothing has to be on
    // disk for its labels.
    MissionAccess(mission).setWorktree(QStringLiteral("/nowhere/wt"));
    MissionAccess(mission).setChangedFiles({QStringLiteral("a.txt"), QStringLiteral("b.txt")});
    MissionAccess(mission).setPrURL(QStringLiteral("https://github.com/octo/site/pull/9"));
    MissionAccess(mission).setUncommitted(true);
    // Wide enough for the long labels. The window is set to 300 later to get the short ones from
    // the same card.
    window.resize(560, 760);
    MissionPanel* panel = showPanel();
    MissionThread* card = panel->threads().first();
    const int folded = card->height();
    // The folded brief is selectable; a drag to its cut end copies the whole brief.
    TextBlock* brief = card->findChild<TextBlock*>();
    ASSERT_NE(brief, nullptr);
    const QPoint start = brief->spotPoint(0, 0).toPoint();
    // Lines count from 0, so the limit minus one is the last line shown while folded, and column
    // 999 lies far beyond its end. Must be done before the fold button is clicked, since it is
    // about the cut end.
    const QPoint end = brief->spotPoint(card->briefLineLimit() - 1, 999).toPoint();
    QTest::mousePress(brief, Qt::LeftButton, {}, start);
    QTest::mouseMove(brief, end);
    QTest::mouseRelease(brief, Qt::LeftButton, {}, end);
    // All seven lines are selected although the drag passed over the folded ones alone: reaching
    // the cut end takes in the hidden rest.
    EXPECT_EQ(brief->selectedText(), QStringLiteral("One\nTwo\nThree\nFour\nFive\nSix\nSeven"));
    ASSERT_TRUE(card->foldButton()->isVisible());
    click(card->foldButton());
    EXPECT_TRUE(card->expanded());
    // Compared with the height taken while folded, so it holds for whatever line height the font
    // gives.
    EXPECT_GT(card->height(), folded);

    EXPECT_EQ(card->actionLabels(), (QStringList{"review 2 files →", "continue", "pull request →", ""}));
    window.resize(300, 760);
    settle();
    // "review 2 files →" becomes "open →" and "pull request →" becomes "PR →", while "continue"
    // keeps its text. The number and order of buttons stay the same.
    EXPECT_EQ(card->actionLabels(), (QStringList{"open →", "continue", "PR →", ""}));
    saveSnapshot(window, QStringLiteral("missions"), QStringLiteral("panel-narrow"));
}

} // namespace mission_panel_ui_test
} // namespace
