/*
 * Drives the mission composer with key presses and clicks in three places: the sheet over the main
 * view, the panel, and the box under a mission. A test first fills the model with a section, an
 * agent, a target or missions, then builds the view on the fixture's window and reads back
 * captions, visible controls and composer state. The views follow later changes of the model, so
 * the tests change it in mid-course, run the event loop and look again. Snapshots of the window
 * are saved at the main stages.
 */
#include "ui/missions/composer_view.h"

#include "ui/kit/centred_sheet.h"
#include "app/main_view.h"
#include "missioncomposer/mission_composer.h"
#include "support/missions_support.h"
#include "model/confirm_request.h"
#include "support/fresh_stored_state.h"
#include "support/mission_access.h"
#include "support/records.h"
#include "support/ui_snapshot.h"
#include "support/screen_for_repo.h"
#include "ui/kit/send_pill.h"
#include "ui/missions/composer_field.h"
#include "ui/missions/composer_footer_line.h"
#include "ui/missions/composer_mission_rows.h"
#include "ui/missions/composer_panel_rows.h"
#include "ui/missions/composer_sheet_rows.h"
#include "ui/missions/mission_sheet.h"
#include "ui/missions/quote_notice.h"
#include "support/shell_fixture.h"

#include <QAccessible>
#include <QClipboard>
#include <QMimeData>

namespace {
// Its own names, apart from the files compiled with it.
namespace composer_ui_test {

using Kind = Mission::Status::Kind;
using Place = ComposerState::Place;

using Records::site;

// Bases are built in the order listed and torn down in reverse, so FreshStoredState comes before
// everything ShellFixture sets up and goes after it. Keep it first.
class ComposerViewTest : private FreshStoredState, public ShellFixture {
protected:
    void SetUp() override
    {
        // The keys name one repository or one agent each, so a test that stores a choice for
        // another repository or agent needs its key added here, or the choice can reach the next
        // test.
        for (const char* key : {"missionPlanFirst.octo/site", "agentArgs.claude", "agentArgs.aider",
                 "missionModel.octo/site.claude", "missionModelsRecent.claude"})
            Defaults::shared().remove(QString::fromLatin1(key));
        showOnlyRepository(model, site);
        model.session().setMe(Records::user(QStringLiteral("me")));
        model.missions().setAgents({Records::agent("claude"), Records::agent("codex"), Records::agent("aider")});
        // Captions such as "a message for Claude Code" depend on this choice; a test about another
        // agent sets its own before it opens the view.
        model.missions().setAgentID(QStringLiteral("claude"));
    }

    ComposerServices services()
    {
        // The values are matched to the fields of ComposerServices by position, so the order here
        // must follow that type.
        return {model.session(), model.repositories(), model.navigation(), model.missions(), model.composer(),
            model.overlays(), model.featureGate()};
    }
    Mission* missionWith(Kind status, const QString& prompt, const char* agent = "claude")
    {
        // The status is forced through MissionAccess after the mission is added, so a mission can
        // count as running with no agent process behind it. The last test needs that to see a
        // message stay in the queue.
        Mission* mission = missions_support::addMissionTo(model, prompt, QLatin1String(agent));
        MissionAccess(mission).setStatus(Mission::Status::of(status));
        return mission;
    }
    void showIssueBy(const QString& author)
    {
        // With issue 7 on screen the sheet offers to fix it as its first start, and the author
        // given here is the name that the quote notice shows.
        Conversation issue = Records::issue(site, 7);
        issue.author = author;
        issue.title = QStringLiteral("Login page crashes on a double submit");
        model.navigation().setSection(AppSection::inbox);
        model.navigation().setOnScreen(Navigation::OnScreen{Records::repo(site), issue, std::nullopt, false});
    }
    // A holder of the view at `width` on the window's dark.
    ComposerView* holder(Place place, int width, Mission* mission = nullptr)
    {
        // The width is fixed because the footer's variant and the wrapping of the controls depend
        // on it. The stretches beside and below take up the rest of the window, so the box is not
        // pulled wider or taller. It has no parent until the row joins the content layout, which
        // then gives it one.
        auto* box = new QWidget;
        box->setFixedWidth(width);
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 12, 0, 12);
        auto* view = new ComposerView(services(), place, Records::repo(site), mission);
        layout->addWidget(view);
        layout->addStretch(1);
        auto* row = new QHBoxLayout;
        row->addWidget(box);
        row->addStretch(1);
        content->addLayout(row);
        content->addStretch(1);
        window.show();
        // Key focus goes to widgets of the active window, so the window is shown and activated
        // before a test types, and one turn of the event loop lets the layout settle before sizes
        // are read.
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
        return view;
    }
    MissionSheet* openSheet(MainView* view)
    {
        // The sheet is opened through the model, as the program's state would do it, and the main
        // view answers within this call: the sheet is there on the next line.
        model.composer().setShowSheet(true);
        EXPECT_NE(view->missionSheet(), nullptr);
        view->missionSheet()->settle();
        QApplication::processEvents();
        QApplication::processEvents();
        // The cast gives null if the panel is of another type, so callers assert on the result
        // before they use it.
        return qobject_cast<MissionSheet*>(view->missionSheet()->panel());
    }
};

TEST_F(ComposerViewTest, TheSheetListsItsStartsMovesWithTheArrowsAndEscapeForgetsItAll)
{
    // The issue on screen, these two missions and the fresh start make up the four starts expected
    // below.
    Mission* running = missionWith(Kind::running, QStringLiteral("Tidy the settings page"));
    Mission* plan = missionWith(Kind::done, QStringLiteral("Move the docs to the new theme"));
    MissionAccess(plan).setPlanning(true);
    MissionAccess(plan).setPlan(QStringLiteral("1. Move"));
    showIssueBy(QStringLiteral("hubot"));
    auto* view = place(new MainView(model));
    MissionSheet* sheet = openSheet(view);
    ASSERT_NE(sheet, nullptr);
    auto* rows = qobject_cast<ComposerSheetRows*>(sheet->composer()->rows());
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->startRows().size(), 4);
    // The issue is first and chosen from the outset, which is why the caption already speaks of #7
    // before a key is pressed.
    EXPECT_EQ(rows->startRows()[0]->objectName(), QStringLiteral("issue-octo/site#7"));
    EXPECT_EQ(window.focusWidget(), rows->field()) << "the sheet takes the focus";
    EXPECT_EQ(rows->field()->caption(), QStringLiteral("describe the outcome, or ↩ to fix #7"));
    EXPECT_TRUE(rows->repoName()->isVisibleTo(rows)) << "the issue names the repository";
    EXPECT_FALSE(rows->repoPicker()->isVisibleTo(rows));
    saveSnapshot(window, QStringLiteral("missions"), QStringLiteral("composer-sheet"));

    // Three presses go from start 0 to start 3, the fresh one. It names no repository, so the
    // picker takes the place of the fixed name. One press up then lands on start 2, a mission,
    // where the text becomes a message.
    QTest::keyClick(rows->field(), Qt::Key_Down);
    QTest::keyClick(rows->field(), Qt::Key_Down);
    QTest::keyClick(rows->field(), Qt::Key_Down);
    EXPECT_EQ(sheet->composer()->state().chosenStart().id, QStringLiteral("fresh"));
    EXPECT_TRUE(rows->repoPicker()->isVisibleTo(rows));
    EXPECT_EQ(rows->field()->caption(), QStringLiteral("describe the outcome"));
    QTest::keyClick(rows->field(), Qt::Key_Up);
    EXPECT_EQ(rows->field()->caption(), QStringLiteral("a message for Claude Code"));
    EXPECT_FALSE(rows->planSwitch()->isVisibleTo(rows)) << "a mission start has no plan-first switch";
    QTest::keyClicks(rows->field(), QStringLiteral("also the footer"));
    saveSnapshot(window, QStringLiteral("missions"), QStringLiteral("composer-sheet-mission-start"));

    // The typed text and this repository give Escape something to forget; without them the checks
    // after it would prove nothing.
    model.composer().setRepo(Records::repo(QStringLiteral("octo/other")));
    QTest::keyClick(rows->field(), Qt::Key_Escape);
    EXPECT_FALSE(model.composer().showSheet());
    EXPECT_FALSE(model.composer().repo());
    // The flag drops at once, but the view still holds the sheet while it leaves. Settling it
    // first lets the next opening start from a closed state, and the sheet pointer is then fetched
    // again instead of reused.
    EXPECT_TRUE(view->missionSheet()->isLeaving());
    view->missionSheet()->settle();
    QApplication::processEvents();

    sheet = openSheet(view);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->composer()->state().text(), QString()) << "every opening starts fresh";
    EXPECT_EQ(sheet->composer()->state().chosenStart().id, QStringLiteral("issue-octo/site#7"));
    // The running mission matters only by being in the model, so the variable is marked to keep
    // the compiler quiet.
    Q_UNUSED(running);
}

// The visible widgets under `root` that a screen reader offers as buttons
// without a name, by class.
QStringList unnamedButtons(QWidget* root)
{
    QStringList found;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        // Visibility is asked relative to the root, so a hidden parent in between counts but the
        // state of the window above does not.
        if (!widget->isVisibleTo(root))
            continue;
        // A widget may have no accessible interface, hence the null check. The name is trimmed, so
        // a name of blanks counts as none.
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(widget);
        if (access && access->role() == QAccessible::Button && access->text(QAccessible::Name).trimmed().isEmpty())
            found.append(QString::fromLatin1(widget->metaObject()->className()));
    }
    return found;
}

TEST_F(ComposerViewTest, TheKeyHintsOfTheSheetAndThePanelAreNoNamelessButtons)
{
    auto* view = place(new MainView(model));
    MissionSheet* sheet = openSheet(view);
    ASSERT_NE(sheet, nullptr);
    // Comparing with an empty list, not asking whether it is empty, makes a failure print the
    // classes of the widgets at fault.
    EXPECT_EQ(unnamedButtons(sheet), QStringList()) << "the esc hint";

    ComposerView* panel = holder(Place::panel, 480);
    EXPECT_EQ(unnamedButtons(panel), QStringList()) << "the Ctrl and Return hints";
}

TEST_F(ComposerViewTest, QuotedTextForACommandRunnerShowsTheRedNoticeAndTheCardAtRun)
{
    // The agent is chosen before the sheet opens, so the notice has to be right from its first
    // showing; the end of the test covers a change while it is open.
    model.missions().setAgentID(QStringLiteral("aider"));
    showIssueBy(QStringLiteral("hubot"));
    auto* view = place(new MainView(model));
    MissionSheet* sheet = openSheet(view);
    ASSERT_NE(sheet, nullptr);
    auto* rows = qobject_cast<ComposerSheetRows*>(sheet->composer()->rows());
    auto* notice = sheet->findChild<QuoteNotice*>();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisibleTo(sheet));
    EXPECT_TRUE(notice->danger());
    EXPECT_EQ(notice->text(), QStringLiteral("Quotes @hubot. Aider runs commands without asking."));
    QTest::keyClicks(rows->field(), QStringLiteral("fix it"));
    click(rows->runButton());
    // Run does not start the mission here but puts up a confirm request. The sheet stays open and
    // keeps its text behind the request, so a person who turns back loses nothing.
    ASSERT_TRUE(model.overlays().confirm());
    EXPECT_EQ(model.overlays().confirm()->confirm, QStringLiteral("run anyway"));
    EXPECT_TRUE(model.composer().showSheet());
    EXPECT_EQ(sheet->composer()->state().text(), QStringLiteral("fix it"));
    QApplication::processEvents();
    saveSnapshot(window, QStringLiteral("missions"), QStringLiteral("composer-sheet-run-anyway"));

    // Clearing the request stands for turning back. The same notice widget is then checked again,
    // so it must update in place and not only when the sheet is built.
    model.overlays().setConfirm(nullptr);
    model.missions().setAgentID(QStringLiteral("claude"));
    QApplication::processEvents();
    EXPECT_FALSE(notice->danger()) << "the notice follows the agent";
}

TEST_F(ComposerViewTest, ThePanelSaysWhatASendWillBe)
{
    // One view is taken through four stages: a new mission, a pull request, a message to a running
    // mission and a follow-up. Nothing is rebuilt between them, so each stage also checks that the
    // rows of the stage before are put right.
    ComposerView* view = holder(Place::panel, 480);
    auto* rows = qobject_cast<ComposerPanelRows*>(view->rows());
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->headerText(), QStringLiteral("new mission"));
    EXPECT_EQ(rows->placeTexts(), (QStringList{"@site", "@main"}));
    EXPECT_TRUE(rows->planSwitch()->isVisibleTo(rows));
    EXPECT_FALSE(rows->stopAndSendButton()->isVisibleTo(rows));
    EXPECT_EQ(rows->footerLine()->variant(), 1);
    // 24 is the height of one empty line and the base for the check further down that the box has
    // grown.
    EXPECT_EQ(view->field()->height(), 24) << "an empty box";
    saveSnapshot(window, QStringLiteral("missions"), QStringLiteral("panel-new"));

    model.composer().setTarget(MissionComposer::Target{Records::repo(site), MissionTarget{"fix-login", 42, {}, {}}});
    model.composer().setQuotes(QStringLiteral("@hubot"));
    QApplication::processEvents();
    EXPECT_EQ(rows->headerText(), QStringLiteral("mission on #42"));
    EXPECT_EQ(rows->placeTexts(), QStringList{"#42 site"});
    QTest::keyClicks(view->field(), QStringLiteral("Make the form ignore a second press."));
    // Return without Ctrl is used here between two lines of text; it is Ctrl with Return that
    // sends in the test of the mission place below.
    QTest::keyClick(view->field(), Qt::Key_Return);
    QTest::keyClicks(view->field(), QStringLiteral("And add a test for it."));
    QApplication::processEvents();
    EXPECT_GT(view->field()->height(), 24) << "the box grows with the text";
    saveSnapshot(window, QStringLiteral("missions"), QStringLiteral("panel-pull-request"));

    Mission* running = missionWith(Kind::running, QStringLiteral("Fix the login page"));
    // The test does not take back the pull request target. Naming a mission to continue is enough
    // to turn the header from "mission on #42" into a message.
    model.composer().setContinuing(running->id());
    view->field()->clear();
    QApplication::processEvents();
    EXPECT_EQ(rows->headerText(), QStringLiteral("message · Fix the login page"));
    EXPECT_FALSE(rows->planSwitch()->isVisibleTo(rows));
    EXPECT_TRUE(rows->stopAndSendButton()->isVisibleTo(rows));
    EXPECT_EQ(view->field()->caption(), QStringLiteral("Tell Claude Code something while it works."));
    saveSnapshot(window, QStringLiteral("missions"), QStringLiteral("panel-message"));

    // Only the status changes. With nothing left to stop, the stop button goes and the same text
    // box now writes a follow-up.
    MissionAccess(running).setStatus(Mission::Status::of(Kind::done));
    QApplication::processEvents();
    EXPECT_EQ(rows->headerText(), QStringLiteral("follow-up"));
    EXPECT_EQ(rows->placeTexts(), QStringList{"Fix the login page"});
    EXPECT_FALSE(rows->stopAndSendButton()->isVisibleTo(rows));
}

TEST_F(ComposerViewTest, ANarrowPanelDropsTheWordsThenTheKeys)
{
    ComposerView* view = holder(Place::panel, 240);
    auto* rows = qobject_cast<ComposerPanelRows*>(view->rows());
    // The footer had variant 1 at a width of 480. At 240 it is already at 3, so the step in
    // between is not seen here.
    EXPECT_EQ(rows->footerLine()->variant(), 3);
    saveSnapshot(window, QStringLiteral("missions"), QStringLiteral("panel-narrow"));
}

TEST_F(ComposerViewTest, ThePasteKeyWithNothingOnTheClipboardKeepsTheBrief)
{
    ComposerView* view = holder(Place::panel, 480);
    view->field()->setFocus();
    QTest::keyClicks(view->field(), QStringLiteral("Fix the flaky test"));
    // This is a data object with no formats in it, which the clipboard takes over and deletes
    // itself. The paste key must then leave the text as it was, neither clearing nor replacing it.
    QGuiApplication::clipboard()->setMimeData(new QMimeData);
    QTest::keyClick(view->field(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(view->field()->toPlainText(), QStringLiteral("Fix the flaky test"));
    // The clipboard is shared by the whole process, so it is emptied for the tests that follow.
    QGuiApplication::clipboard()->clear();
}

TEST_F(ComposerViewTest, UnderAMissionTheControlsShowWhileLitAndWrapPastALongLine)
{
    Mission* running = missionWith(Kind::running, QStringLiteral("Fix the login page"));
    ComposerView* view = holder(Place::mission, 720, running);
    auto* rows = qobject_cast<ComposerMissionRows*>(view->rows());
    ASSERT_NE(rows, nullptr);
    // An empty box without focus is the one state tested as not lit. The controls are then hidden
    // but keep their width, so the text does not shift when they appear.
    view->field()->clearFocus();
    QApplication::processEvents();
    EXPECT_FALSE(view->state().lit());
    EXPECT_FALSE(rows->controls()->isVisibleTo(rows)) << "unseen, and so not clickable";
    EXPECT_GT(rows->controls()->width(), 0) << "but in its place";
    saveSnapshot(window, QStringLiteral("missions"), QStringLiteral("mission-place-quiet"));

    view->field()->setFocus();
    // These 20 characters leave room for the controls on the first row. The 19 typed further down
    // make 39, which at a width of 720 pushes them to the second.
    QTest::keyClicks(view->field(), QStringLiteral("check the footer too"));
    EXPECT_TRUE(view->state().lit());
    EXPECT_FALSE(rows->controlsOnSecondRow());
    EXPECT_EQ(rows->pill()->text(), QStringLiteral("send"));
    EXPECT_TRUE(rows->pill()->ready());
    EXPECT_TRUE(rows->stopAndSendButton()->isVisibleTo(rows));
    saveSnapshot(window, QStringLiteral("missions"), QStringLiteral("mission-place-typing"));

    QTest::keyClicks(view->field(), QStringLiteral(" and the header too"));
    EXPECT_TRUE(rows->controlsOnSecondRow()) << view->state().text().size();
    saveSnapshot(window, QStringLiteral("missions"), QStringLiteral("mission-place-wrapped"));

    // Sending empties the box at once, though the message itself only joins the mission's queue.
    QTest::keyClick(view->field(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(view->state().text(), QString());
    EXPECT_EQ(running->queued().size(), 1) << "no agent process: the message waits";
    EXPECT_FALSE(model.overlays().toast()) << "a message leaves no toast";
}

} // namespace composer_ui_test
} // namespace
