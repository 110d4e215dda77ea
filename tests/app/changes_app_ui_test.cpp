/*
 * Runs the whole app against a real git clone in the test's home folder and drives the Changes
 * section with clicks and key presses. The fixture prepares the clone and a fake agent before
 * starting the app; the tests then write files, ask the working copy to refresh and wait until the
 * split view shows the result. Git, agents and shells finish in their own time, so results are
 * polled with waitUntil. Panes and screens get replaced along the way, so they are looked up again
 * after a step that may change them. A derived fixture adds an agent that answers questions typed
 * into the ask box.
 */
#include "support/no_earlier_clones.h"
#include "agents/agent.h"
#include "app/main_view.h"
#include "support/app_shell_fixture.h"
#include "changes/changes_clone.h"
#include "changes/changes_requests.h"
#include "changes/changes_screen_state.h"
#include "changes/changes_split.h"
#include "changes/diff_texts_load.h"
#include "changes/review/changes_ask.h"
#include "changes/review/self_review.h"
#include "missions/mission_list.h"
#include "model/confirm_request.h"
#include "model/navigation.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "support/test_section_switches.h"
#include "platform/defaults.h"
#include "process/shell_run.h"
#include "root/app_model.h"
#include "support/temp_repo.h"
#include "support/ui_snapshot.h"
#include "support/write_file.h"
#include "ui/ask/code_ask_box.h"
#include "ui/ask/code_ask_field.h"
#include "ui/changes/all_changes.h"
#include "ui/changes/change_detail.h"
#include "ui/changes/changes_answer.h"
#include "ui/changes/changes_screen.h"
#include "ui/changes/changes_split_view.h"
#include "ui/changes/changes_tab_bar.h"
#include "ui/changes/clean_card.h"
#include "ui/changes/commit_box.h"
#include "ui/changes/review_pane.h"
#include "ui/kit/hover_icon.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/styled_button.h"
#include "ui/markdown/markdown_view.h"
#include "ui/timeline/shell_block.h"
#include "workingcopy/working_copy.h"

#include <QAbstractButton>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QVariantAnimation>

namespace {
// Its own names, apart from the files compiled with it.
namespace changes_app_ui_test {

// The whole application with the user's clone of mona/app in ~/Projects/app.
class ChangesAppTest : private NoEarlierClones, public AppShellTest {
protected:
    // The clone and the fake agent are made before the app starts, so that its first look for them
    // can succeed.
    ChangesAppTest()
    {
        repos.createOrigin();
        clonePath = QDir::homePath() + QStringLiteral("/Projects/app");
        QDir().mkpath(QDir::homePath() + QStringLiteral("/Projects"));
        TempRepo::git(repos.root(), {QStringLiteral("clone"), QStringLiteral("-q"), repos.originPath(), clonePath});
        const QString address = QStringLiteral("https://github.com/mona/app.git");
        // The clone was made from a local folder, so its origin is renamed to the GitHub address
        // by which the app can tell that it belongs to mona/app.
        TempRepo::git(
            clonePath, {QStringLiteral("remote"), QStringLiteral("set-url"), QStringLiteral("origin"), address});
        // Git replaces an address matching insteadOf by the one in the key, so a fetch from the
        // GitHub address reads the local origin and needs no network.
        TempRepo::git(clonePath,
            {QStringLiteral("config"), QStringLiteral("url.") + repos.originUrl() + QStringLiteral(".insteadOf"),
                address});
        // An agent that can review, found at start-up; each test writes what it answers.
        fakes.add({.name = QStringLiteral("codex")});
        makeApp();
        startAndWaitFor(Kind::ready);
        activate();
    }

    // The agents are looked for once the session is ready.
    void waitForAgents()
    {
        // The list fills some time after startup, so a test that starts a review waits here first.
        ASSERT_TRUE(waitUntil([&] { return !model().missions().agents().isEmpty(); }));
    }

    AppModel& model() { return app->model(); }
    MainView* mainView() { return window().findChild<MainView*>(); }
    // Looked up on each call, because the screen is destroyed on leaving the section and replaced
    // when another repository is picked. Null while there is none.
    ChangesScreen* changesScreen() { return window().findChild<ChangesScreen*>(); }

    void click(const QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        // The click goes to the window at the widget's centre, not straight to the widget, so Qt
        // delivers it and moves the focus as it would for a person. Something lying over the
        // widget would get the click instead. Passing null fails the check above, so callers can
        // hand in a findChild result directly.
        QTest::mouseClick(
            window().windowHandle(), Qt::LeftButton, {}, widget->mapTo(&window(), widget->rect().center()));
        QApplication::processEvents();
    }
    void openChanges()
    {
        click(window().findChild<QAbstractButton*>(QStringLiteral("tab.changes")));
        ASSERT_EQ(navigation().section(), AppSection::changes);
        settleChanges();
    }
    // The command a key press published; the open split view takes it at once.
    std::optional<ChangesKey> publishedAfter(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        // Stays empty if the key published nothing, which is how tests show that the Changes
        // screen did not get it.
        std::optional<ChangesKey> published;
        QObject context;
        // The command is read inside the signal, as it may be gone once press returns. The
        // connection ends with context, so the lambda can't outlive the locals it refers to. The
        // first command is kept, even if taking it sends the signal again with another value.
        QObject::connect(&model().changesRequests(), &ChangesRequests::commandChanged, &context, [&] {
            if (const std::optional<ChangesCommand>& command = model().changesRequests().command();
                command && !published)
                published = command->key;
        });
        press(key, modifiers);
        return published;
    }

    // Holds the origin to which the clone's address is redirected, so it has to live as long as
    // the clone is used.
    TempRepo repos;
    QString clonePath;
};

// Follows the keys from the inbox, where they publish no Changes command, through the split view
// and into the commit box, where they become text.
TEST_F(ChangesAppTest, TheChangesSectionOpensTheUsersCloneAndItsKeysBecomeCommands)
{
    // In the inbox "j" is the inbox's.
    EXPECT_EQ(publishedAfter(Qt::Key_J), std::nullopt);

    openChanges();
    ASSERT_NE(changesScreen(), nullptr);
    // The split view appears once the clone has been found, so the cast gives null until then.
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<ChangesSplitView*>(changesScreen()->content()) != nullptr; }));
    auto* split = qobject_cast<ChangesSplitView*>(changesScreen()->content());
    EXPECT_EQ(split->copy().path(), clonePath);
    EXPECT_EQ(split->copy().repo().fullName, QStringLiteral("mona/app"));
    EXPECT_TRUE(split->isVisible());

    // Three changes; keys walk them and act on the shown one.
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        writeFile(clonePath + u'/' + QString::fromUtf8(name), "new\n");
    // Asks for a refresh instead of relying on the folder watching to notice the files. The result
    // comes later, hence the wait for all three.
    split->copy().scheduleRefresh();
    ASSERT_TRUE(waitUntil([&] { return split->split().gitChanges().size() == 3; }));
    // With nothing selected this gives an empty path, so a check fails cleanly instead of reading
    // an empty optional.
    const auto shown = [&] { return split->split().selectedChange().value_or(GitChange{}).path; };
    EXPECT_EQ(shown(), QStringLiteral("a.txt"));
    press(Qt::Key_J);
    EXPECT_EQ(shown(), QStringLiteral("b.txt"));
    press(Qt::Key_Down);
    EXPECT_EQ(shown(), QStringLiteral("c.txt"));
    // Two presses of one key are two commands.
    press(Qt::Key_K);
    press(Qt::Key_K);
    EXPECT_EQ(shown(), QStringLiteral("a.txt"));
    press(Qt::Key_X);
    // Neither "x" nor Ctrl+D may bring up the discard question; it takes Shift+D.
    press(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(model().overlays().confirm(), nullptr);
    press(Qt::Key_D, Qt::ShiftModifier);
    ASSERT_NE(model().overlays().confirm(), nullptr);
    EXPECT_EQ(model().overlays().confirm()->title, QStringLiteral("Discard your changes to a.txt?"));
    // The question is dropped without an answer, so a.txt stays changed and selected for the
    // checks that follow.
    model().overlays().setConfirm(nullptr);
    QApplication::processEvents();

    // "c" puts the keyboard into the commit summary, which then types the keys.
    press(Qt::Key_C);
    // Found through the focus and not by name, since what matters is where the next key press
    // goes.
    auto* summary = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(summary, nullptr);
    EXPECT_TRUE(split->commitBox()->isAncestorOf(summary));
    press(Qt::Key_J);
    EXPECT_EQ(summary->text(), QStringLiteral("j"));
    // The "j" went into the summary alone: the selection did not move to b.txt.
    EXPECT_EQ(shown(), QStringLiteral("a.txt"));

    // Leaving the section ends the screen and its folder watching.
    QPointer<ChangesScreen> screen(changesScreen());
    click(window().findChild<QAbstractButton*>(QStringLiteral("tab.inbox")));
    settleChanges();
    // The pointer clears itself when the screen is destroyed, so this proves that it was deleted
    // and not just hidden.
    EXPECT_TRUE(screen.isNull());
}

// Space and Return belong to a focused button, while keys that a button has no use for still reach
// the screen.
TEST_F(ChangesAppTest, AFocusedButtonKeepsSpaceAndReturnWhileLettersStayTheScreens)
{
    openChanges();
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<ChangesSplitView*>(changesScreen()->content()) != nullptr; }));
    auto* split = qobject_cast<ChangesSplitView*>(changesScreen()->content());
    for (const char* name : {"a.txt", "b.txt"})
        writeFile(clonePath + u'/' + QString::fromUtf8(name), "new\n");
    split->copy().scheduleRefresh();
    ASSERT_TRUE(waitUntil([&] { return split->split().gitChanges().size() == 2; }));
    const auto shown = [&] { return split->split().selectedChange().value_or(GitChange{}).path; };
    EXPECT_EQ(shown(), QStringLiteral("a.txt"));

    // A button of the screen, such as a finding's "ignore", reached by Tab.
    auto* button = new QPushButton(QStringLiteral("ignore"), split);
    // A plain button placed in the split view stands in for one of the screen's own, so the test
    // needs no review to get one.
    button->show();
    int clicks = 0;
    QObject::connect(button, &QAbstractButton::clicked, [&clicks] { ++clicks; });
    button->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Space);
    EXPECT_EQ(clicks, 1) << "Space pressed the focused button, not the screen's stage key";
    // An empty result shows that Return did not become a command of the screen while the button
    // had the focus.
    EXPECT_EQ(publishedAfter(Qt::Key_Return), std::nullopt);
    press(Qt::Key_Down);
    EXPECT_EQ(shown(), QStringLiteral("b.txt")) << "an arrow is still the screen's";
    // Deleted by hand, because the split view would keep it beyond clicks, the local variable its
    // handler counts in.
    delete button;
}

// A screen is tied to its repository: picking another one destroys it and builds a new one, so
// pointers to the old screen or its contents must not be kept across the change.
TEST_F(ChangesAppTest, PickingAnotherRepositoryMakesItsOwnScreen)
{
    openChanges();
    QPointer<ChangesScreen> first(changesScreen());
    ASSERT_NE(first, nullptr);
    model().repositories().setSelectedRepo(QStringLiteral("mona/lib"));
    settleChanges();
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(changesScreen(), nullptr);
    EXPECT_EQ(changesScreen()->clone().repo().fullName, QStringLiteral("mona/lib"));
    // The search for a clone must be over before its result is read, or a null copy could just
    // mean that it is still looking. The fixture cloned mona/app only, so none is found for
    // mona/lib.
    ASSERT_TRUE(waitUntil([&] { return !changesScreen()->clone().looking(); }));
    EXPECT_EQ(changesScreen()->clone().copy(), nullptr);
}

TEST_F(ChangesAppTest, AChangesSectionHeldBackShowsNoScreenAndTakesNoKeys)
{
    // A local object handed to the navigation by address, so it has to be taken out again before
    // the test returns.
    TestSectionSwitches comingSoon;
    comingSoon.read = true;
    comingSoon.off = {QStringLiteral("soon-changes")};
    navigation().setSectionSwitches(&comingSoon);
    navigation().setSection(AppSection::changes);
    settleChanges();
    EXPECT_EQ(changesScreen(), nullptr);
    // The main view does go to the section; it is the section's own screen that isn't built, so no
    // one is there to turn "j" into a command.
    EXPECT_EQ(mainView()->screen(), MainView::Screen::changes);
    EXPECT_EQ(publishedAfter(Qt::Key_J), std::nullopt);
    navigation().setSection(AppSection::inbox);
    settleChanges();
    // Taken out after leaving the section, so that Changes is not opened just as its switch is
    // lifted.
    navigation().setSectionSwitches(nullptr);
}

// The whole window in each state of the screen, under <build>/ui-snapshots/changes/.
TEST_F(ChangesAppTest, SnapshotsOfTheScreenInItsStates)
{
    window().resize(1400, 860);
    // Git refuses to commit or stash without a name and an address, and both are done further
    // down.
    TempRepo::git(clonePath, {QStringLiteral("config"), QStringLiteral("user.name"), QStringLiteral("Mona")});
    TempRepo::git(
        clonePath, {QStringLiteral("config"), QStringLiteral("user.email"), QStringLiteral("mona@example.com")});
    writeFile(clonePath + QStringLiteral("/README.md"), "# app\n\nBuilds pages.\nKeeps a cache on disk.\n");
    // Only the README is staged. The other two files stay untracked, so the list has both kinds to
    // show.
    TempRepo::git(clonePath, {QStringLiteral("add"), QStringLiteral("README.md")});
    QDir().mkpath(clonePath + QStringLiteral("/src"));
    writeFile(clonePath + QStringLiteral("/src/cache.txt"), "keep\nparsed\nfront matter\n");
    writeFile(clonePath + QStringLiteral("/notes.txt"), "try a bigger cache\n");
    openChanges();
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<ChangesSplitView*>(changesScreen()->content()) != nullptr; }));
    auto* split = qobject_cast<ChangesSplitView*>(changesScreen()->content());
    // Tells whether the pane has something to photograph. It asks for the pane anew each time, as
    // a tab change replaces it, and wants text as well as a finished load, since a load with no
    // text would leave an empty picture. Any other pane counts as not loaded.
    const auto paneLoaded = [&] {
        if (auto* detail = qobject_cast<ChangeDetail*>(split->pane()))
            return !detail->load().loading() && detail->load().text().has_value();
        if (auto* all = qobject_cast<AllChanges*>(split->pane()))
            return !all->load().loading() && !all->load().texts().isEmpty();
        return false;
    };
    ASSERT_TRUE(waitUntil([&] { return split->split().gitChanges().size() == 3 && paneLoaded(); }));
    press(Qt::Key_J);
    // The newly selected file loads its own text, so the wait is needed again after the key.
    ASSERT_TRUE(waitUntil(paneLoaded));
    saveSnapshot(window(), QStringLiteral("changes"), QStringLiteral("app-selected-file"));

    auto* tabs = split->pane()->findChild<ChangesTabBar*>();
    ASSERT_NE(tabs, nullptr);
    // The click swaps the pane that holds these tabs, so the pointer is not used after it.
    click(tabs->button(ChangesTab::all));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<AllChanges*>(split->pane()) && paneLoaded(); }));
    saveSnapshot(window(), QStringLiteral("changes"), QStringLiteral("app-all-changes"));

    split->screen().setTab(ChangesTab::file);
    press(Qt::Key_C);
    // Sent one by one to whatever has the focus after "c". The text is plain ASCII, so converting
    // each character to Latin-1 loses nothing.
    for (const QChar c : QStringLiteral("#42: keep the cache on disk"))
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    QApplication::processEvents();
    saveSnapshot(window(), QStringLiteral("changes"), QStringLiteral("app-commit-text"));

    // A merge that stops on a conflict shows its banner and the conflicted file.
    TempRepo::git(clonePath, {QStringLiteral("stash"), QStringLiteral("--include-untracked")});
    // The stash before this put the tree back to the last commit, untracked files included, so
    // both branches start from the same README and each rewrites it. That is what makes the merge
    // conflict.
    TempRepo::git(
        clonePath, {QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("-c"), QStringLiteral("other")});
    writeFile(clonePath + QStringLiteral("/README.md"), "# app, from the other branch\n");
    TempRepo::git(clonePath, {QStringLiteral("commit"), QStringLiteral("-qam"), QStringLiteral("Other")});
    // "-" means the branch that was checked out before, so the test needn't know the name of the
    // default branch.
    TempRepo::git(clonePath, {QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("-")});
    writeFile(clonePath + QStringLiteral("/README.md"), "# app, from here\n");
    TempRepo::git(clonePath, {QStringLiteral("commit"), QStringLiteral("-qam"), QStringLiteral("Here")});
    // A merge that stops on a conflict exits with an error status, which is expected here, so this
    // goes through tryGit.
    TempRepo::tryGit(clonePath, {QStringLiteral("merge"), QStringLiteral("other")});
    split->copy().scheduleRefresh();
    ASSERT_TRUE(waitUntil([&] { return split->copy().inProgress().has_value() && paneLoaded(); }));
    saveSnapshot(window(), QStringLiteral("changes"), QStringLiteral("app-merging"));

    // Goes back to the commit "Here" with nothing changed. The earlier files remain in the stash,
    // so the list comes out empty.
    TempRepo::git(clonePath, {QStringLiteral("merge"), QStringLiteral("--abort")});
    split->copy().scheduleRefresh();
    // An empty list alone could also mean that nothing has been read yet, so the copy must be
    // loaded and the clean card in place too.
    ASSERT_TRUE(waitUntil([&] {
        return split->copy().loaded() && split->split().gitChanges().isEmpty()
            && qobject_cast<CleanCard*>(split->pane());
    }));
    settleChanges();
    saveSnapshot(window(), QStringLiteral("changes"), QStringLiteral("app-clean"));

    // This ends the screen that split belongs to, so split must not be used from here on.
    model().repositories().setSelectedRepo(QStringLiteral("mona/lib"));
    settleChanges();
    ASSERT_TRUE(waitUntil([&] { return changesScreen() && !changesScreen()->clone().looking(); }));
    QApplication::processEvents();
    saveSnapshot(window(), QStringLiteral("changes"), QStringLiteral("app-no-clone"));
}

// The agent's answer: two findings on the new file, one of its first line.
constexpr auto reviewAnswer = R"({"summary": "The new file reads well.",
 "findings": [{"path": "notes/a.txt", "line": 1, "title": "Untested line", "body": "Nothing checks the first line."},
  {"path": "notes/a.txt", "line": 0, "body": "Say why the notes live here."}],
 "files": [], "message": {"summary": "Add notes", "body": ""}})";

// Takes one review through reading, done and a second start, then stops it. The file "go" controls
// the timing: the fake agent waits for it, so the test can look at the state in between without
// racing the answer.
TEST_F(ChangesAppTest, TheReviewKeyShowsTheAgentReadingThenItsFindingsAndStopEndsAReview)
{
    writeFile(clonePath + QStringLiteral("/notes/a.txt"), "first\n");
    // The agent answers once the test lets it go; "go" is taken, so a second review waits again.
    fakes.add({.name = QStringLiteral("codex"),
        .standardOutput = reviewAnswer,
        .startSleepingGrandchild = true,
        .script = "while [ ! -e \"$FAKE_DIR/go\" ]; do sleep 0.05; done\nrm -f \"$FAKE_DIR/go\"\n"});
    waitForAgents();
    openChanges();
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<ChangesSplitView*>(changesScreen()->content()) != nullptr; }));
    auto* split = qobject_cast<ChangesSplitView*>(changesScreen()->content());
    ChangesScreenState& screen = split->screen();
    ASSERT_TRUE(waitUntil([&] { return split->split().gitChanges().size() == 1; }));

    press(Qt::Key_R);
    // The review exists as soon as the key is handled, but it reaches the reviewing state later,
    // so that is waited for.
    ASSERT_NE(screen.review(), nullptr);
    EXPECT_EQ(screen.tab(), ChangesTab::review);
    ASSERT_TRUE(waitUntil([&] { return screen.review()->state().is(SelfReview::State::Kind::reviewing); }));
    settleChanges();
    auto* pane = qobject_cast<ReviewPane*>(split->pane());
    ASSERT_NE(pane, nullptr);
    // Finds the tab bar anew on each call, since the pane may have been rebuilt. It reads "…"
    // during the review and "2" once there are two findings.
    const auto tabCount = [&] { return split->pane()->findChild<ChangesTabBar*>()->countText(ChangesTab::review); };
    EXPECT_EQ(tabCount(), QStringLiteral("…"));
    EXPECT_EQ(split->split().reviewLabel(), QStringLiteral("reviewing…"));
    EXPECT_TRUE(textsOf(pane).contains(QStringLiteral("codex is reading your uncommitted changes…")))
        << textsOf(pane).join(u'|').toStdString();
    EXPECT_TRUE(pane->statsShown().contains(QStringLiteral("review working…")));
    EXPECT_TRUE(pane->statsShown().contains(QStringLiteral("by codex")));
    saveSnapshot(*pane, QStringLiteral("self-review"), QStringLiteral("pane-reviewing"));

    // Lets the agent go: its loop looks for this file every 0.05 s, deletes it and ends, and the
    // answer can follow.
    writeFile(fakes.path() + QStringLiteral("/go"), "");
    ASSERT_TRUE(waitUntil([&] { return !screen.review()->isWorking(); }, 30000));
    settleChanges();
    // No longer working could also mean failed, so the kind is checked and the review's own text
    // is printed if it is another.
    ASSERT_TRUE(screen.review()->state().is(SelfReview::State::Kind::done))
        << screen.review()->state().text.toStdString();
    // Fetched again, because the pane from the reading state may have been replaced by now.
    pane = qobject_cast<ReviewPane*>(split->pane());
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(tabCount(), QStringLiteral("2"));
    EXPECT_EQ(split->split().reviewLabel(), QStringLiteral("review · 2"));
    QWidget* card = pane->findChild<QWidget*>(QStringLiteral("finding0"));
    ASSERT_NE(card, nullptr);
    EXPECT_NE(pane->findChild<QWidget*>(QStringLiteral("finding1")), nullptr);
    const QStringList shown = textsOf(pane);
    // The location shows the bare file name although the agent gave "notes/a.txt", and the agent's
    // summary is appended to the app's own sentence.
    for (const char* text : {"look at this first", "Untested line", "a.txt · line 1", "Nothing checks the first line.",
             "Nothing else stood out. The new file reads well.", "before you commit"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(text))) << text << " in " << shown.join(u'|').toStdString();
    // The checklist is read through the accessible names of its labels, which carry the whole
    // sentence.
    QStringList checks;
    for (const QLabel* row : pane->findChild<QWidget*>(QStringLiteral("reviewChecklist"))->findChildren<QLabel*>())
        checks.append(row->accessibleName());
    EXPECT_TRUE(checks.contains(QStringLiteral("Message written. It's in the commit box on the left, ready to edit.")))
        << checks.join(u'|').toStdString();
    saveSnapshot(*pane, QStringLiteral("self-review"), QStringLiteral("pane-done"));

    // The card's location shows the file on the file tab.
    click(card->findChild<PlainButton*>(QStringLiteral("findingLocation")));
    EXPECT_EQ(screen.tab(), ChangesTab::file);
    // The selection is a key with a prefix before the path, so it can't be compared with
    // "notes/a.txt" alone.
    EXPECT_EQ(split->split().selected(), QStringLiteral("w:notes/a.txt"));

    // Back on the review, review again, and stop it while the agent reads.
    press(Qt::Key_R);
    // The key serves here to get back to the tab; the next review is started by the icon.
    ASSERT_EQ(screen.tab(), ChangesTab::review);
    click(split->pane()->findChild<HoverIcon*>(QStringLiteral("reviewAgain")));
    // The review is tested for null on each poll, since the old one gives way to a new one.
    ASSERT_TRUE(
        waitUntil([&] { return screen.review() && screen.review()->state().is(SelfReview::State::Kind::reviewing); }));
    std::optional<qint64> sleeper;
    // The fake agent starts a process of its own, whose id is noted while it runs. Stopping has to
    // end that one too, not just the agent.
    ASSERT_TRUE(waitUntil([&] { return (sleeper = fakes.grandchildPid(QStringLiteral("codex"))).has_value(); }));
    settleChanges();
    click(split->pane()->findChild<HoverIcon*>(QStringLiteral("stopReview")));
    // The screen forgets the review at once and returns to the file tab, whereas the processes may
    // take a moment to end, hence the wait in the last line.
    EXPECT_EQ(screen.review(), nullptr);
    EXPECT_EQ(screen.tab(), ChangesTab::file);
    EXPECT_EQ(split->split().reviewLabel(), QStringLiteral("review"));
    EXPECT_EQ(qobject_cast<ReviewPane*>(split->pane()), nullptr);
    EXPECT_TRUE(waitUntil([&] { return !FakePrograms::isRunning(*sleeper); }, 30000));
}

// The agent proposes "Add notes", but a summary is already typed when the review starts, so the
// proposal must not replace it.
TEST_F(ChangesAppTest, TheReviewKeyKeepsACommitSummaryThePersonTyped)
{
    writeFile(clonePath + QStringLiteral("/notes/a.txt"), "first\n");
    // Takes the place of the fixture's silent codex. It has no "go" file to wait for, so it
    // answers straight away.
    fakes.add({.name = QStringLiteral("codex"), .standardOutput = reviewAnswer});
    waitForAgents();
    openChanges();
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<ChangesSplitView*>(changesScreen()->content()) != nullptr; }));
    auto* split = qobject_cast<ChangesSplitView*>(changesScreen()->content());
    ASSERT_TRUE(waitUntil([&] { return split->split().gitChanges().size() == 1; }));

    press(Qt::Key_C);
    auto* summary = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(summary, nullptr);
    QTest::keyClicks(summary, QStringLiteral("Keep the notes"));
    // A click outside the box ends the typing, so "r" is the review key again.
    click(split->pane());
    // While the summary has the focus, "r" would be typed into it and no review would start.
    ASSERT_TRUE(waitUntil([&] { return !summary->hasFocus(); }));
    press(Qt::Key_R);
    ASSERT_NE(split->screen().review(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return !split->screen().review()->isWorking(); }, 30000));
    settleChanges();
    // Checked before the text: a failed review would have proposed nothing, and the summary would
    // be unchanged for the wrong reason.
    ASSERT_TRUE(split->screen().review()->state().is(SelfReview::State::Kind::done));
    EXPECT_EQ(summary->text(), QStringLiteral("Keep the notes")) << "the review proposed \"Add notes\"";
}

TEST_F(ChangesAppTest, AReviewThatFailedSaysWhyAndOffersAnother)
{
    writeFile(clonePath + QStringLiteral("/notes/a.txt"), "first\n");
    // Exit status 1 with a message on the error output and no answer makes the review fail.
    fakes.add({.name = QStringLiteral("codex"), .standardError = "model is not available\n", .exitCode = 1});
    waitForAgents();
    openChanges();
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<ChangesSplitView*>(changesScreen()->content()) != nullptr; }));
    auto* split = qobject_cast<ChangesSplitView*>(changesScreen()->content());
    ASSERT_TRUE(waitUntil([&] { return split->split().gitChanges().size() == 1; }));

    settleChanges();
    // Here the review starts from its tab and not from the key: opening the tab without a review
    // begins one.
    click(split->pane()->findChild<PlainButton*>(QStringLiteral("tab_review")));
    ChangesScreenState& screen = split->screen();
    // If no review began, the toast may say why, so it is printed with the failure.
    ASSERT_NE(screen.review(), nullptr) << overlays().toast().value_or(QString()).toStdString();
    ASSERT_TRUE(waitUntil([&] { return !screen.review()->isWorking(); }, 30000));
    settleChanges();
    ASSERT_TRUE(screen.review()->state().is(SelfReview::State::Kind::failed));
    auto* pane = qobject_cast<ReviewPane*>(split->pane());
    ASSERT_NE(pane, nullptr);
    QWidget* failure = pane->findChild<QWidget*>(QStringLiteral("reviewFailure"));
    ASSERT_NE(failure, nullptr);
    // The card must show the very text kept in the review's state, so the test does not depend on
    // its wording.
    EXPECT_TRUE(textsOf(failure).contains(screen.review()->state().text));
    EXPECT_TRUE(pane->statsShown().contains(QStringLiteral("review done")));
    // A failure is marked "!" in the label where a finished review has its count, and the tab
    // shows no count at all.
    EXPECT_EQ(split->split().reviewLabel(), QStringLiteral("review !"));
    EXPECT_EQ(pane->findChild<ChangesTabBar*>()->countText(ChangesTab::review), QString());
    auto* again = pane->findChild<HoverIcon*>(QStringLiteral("reviewAgain"));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isEnabled());
    saveSnapshot(*pane, QStringLiteral("self-review"), QStringLiteral("pane-failed"));
}

// With everything committed there is no change to list, but the commit was never pushed, so the
// default branch on origin lacks it and there is still something to review.
TEST_F(ChangesAppTest, TheCleanCardOffersToReviewCommitsTheDefaultBranchLacks)
{
    writeFile(clonePath + QStringLiteral("/notes/a.txt"), "first\n");
    TempRepo::git(clonePath, {QStringLiteral("add"), QStringLiteral("-A")});
    TempRepo::git(
        clonePath, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("Notes")});
    waitForAgents();
    openChanges();
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<ChangesSplitView*>(changesScreen()->content()) != nullptr; }));
    auto* split = qobject_cast<ChangesSplitView*>(changesScreen()->content());
    QAbstractButton* offer = nullptr;
    // The button appears once git has reported the state of the branch. The condition stores it on
    // the way, so offer is set when the wait succeeds.
    ASSERT_TRUE(waitUntil(
        [&] { return (offer = split->findChild<QAbstractButton*>(QStringLiteral("cleanReview"))) != nullptr; }));
    settleChanges();
    click(offer);
    ASSERT_NE(split->screen().review(), nullptr);
    EXPECT_EQ(split->screen().review()->agent().id, QStringLiteral("codex"));
    EXPECT_EQ(split->screen().tab(), ChangesTab::review);
    settleChanges();
    EXPECT_NE(qobject_cast<ReviewPane*>(split->pane()), nullptr);
    // The review pane has taken the clean card's place, so offer may point to a deleted button by
    // now and the name is looked up instead.
    EXPECT_EQ(split->findChild<QAbstractButton*>(QStringLiteral("cleanReview")), nullptr);
}

// The clone with one change and a fake "claude" that edits it and answers.
class ChangesAskAppTest : public ChangesAppTest {
protected:
    // The base constructor has run by now, so the app is already started when the change and the
    // agent are added. The script writes to "a.txt" without a folder, which changes the right file
    // only if the agent is run inside the clone.
    ChangesAskAppTest()
    {
        writeFile(clonePath + QStringLiteral("/a.txt"), "new\n");
        fakes.add(FakeProgram{
            .name = QStringLiteral("claude"),
            .script = "printf 'edited\\n' > a.txt\n"
                      "printf '%s' '{\"type\":\"result\",\"result\":\"It is a new file.\\ncommit: Add a\\n"
                      "next: run the tests\\nnext: push it\",\"total_cost_usd\":0.1}'\n",
        });
        // Put into the list directly, since the app was started before this agent existed.
        model().missions().setAgents({*Agent::find(QStringLiteral("claude"))});
    }
    // The switch for commands is saved in the shared defaults, which outlive a test, so it is
    // removed to keep it from affecting the next one.
    ~ChangesAskAppTest() override { Defaults::shared().remove(QStringLiteral("code.showCommands")); }

    // ASSERT can't be used in a function that returns a value, so a timeout is only recorded and
    // the split last found is returned. It may be null, which callers check.
    ChangesSplitView* openSplit()
    {
        openChanges();
        ChangesSplitView* split = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            split = changesScreen() ? qobject_cast<ChangesSplitView*>(changesScreen()->content()) : nullptr;
            return split && !split->split().gitChanges().isEmpty() && field() && field()->isVisible();
        }));
        return split;
    }
    CodeAskField* field() { return window().findChild<CodeAskField*>(); }
    ChangesAnswer* card() { return window().findChild<ChangesAnswer*>(); }
    // Looks a widget up by its object name inside the answer card. It gives null while there is no
    // card, so it can be polled before the answer arrives.
    template <class T = PlainButton>
    T* inCard(const char* name)
    {
        return card() ? card()->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    // An empty text stands for a missing card or label, so a wait can compare the result without
    // checking for either.
    QString cardLabel(const char* name)
    {
        const KitLabel* found = inCard<KitLabel>(name);
        return found ? found->givenText() : QString();
    }
    // An empty text just gives the box the focus. The check on the focus keeps the keys from being
    // read as Changes commands if the click missed.
    void typeIntoBox(const QString& text)
    {
        click(field());
        ASSERT_EQ(QApplication::focusWidget(), field());
        QTest::keyClicks(field(), text);
        QApplication::processEvents();
    }
};

TEST_F(ChangesAskAppTest, AQuestionTypedInTheBoxIsAnsweredWithNextStepsAndItsEditUndone)
{
    ChangesSplitView* split = openSplit();
    ASSERT_NE(split, nullptr);

    // While the box has the keyboard, the Changes keys type into it.
    typeIntoBox(QString());
    press(Qt::Key_J);
    press(Qt::Key_D, Qt::ShiftModifier);
    // Both keys arrive as text, and Shift+D, which elsewhere asks about discarding, opens no
    // question.
    EXPECT_EQ(field()->toPlainText(), QStringLiteral("jd"));
    EXPECT_EQ(model().overlays().confirm(), nullptr);
    field()->clear();

    QTest::keyClicks(field(), QStringLiteral("What is a.txt for?"));
    press(Qt::Key_Return);
    // Return sends the question and empties the box in the same step, and the ask is there without
    // waiting.
    EXPECT_TRUE(field()->toPlainText().isEmpty());
    ASSERT_EQ(split->screen().asks().size(), 1);
    ChangesAsk* ask = split->screen().asks().first();
    EXPECT_EQ(ask->question(), QStringLiteral("What is a.txt for?"));
    ASSERT_TRUE(waitUntil([&] { return ask->state() != ChangesAsk::State::working; }, 30000));
    ASSERT_EQ(ask->state(), ChangesAsk::State::done) << ask->failure().toStdString();
    // The ask is done before the card has necessarily caught up, so the undo button is waited for
    // separately.
    ASSERT_TRUE(waitUntil([&] { return inCard("answerUndo") != nullptr; }));
    // The card's new height reaches the pane's layout on the next turn.
    QApplication::processEvents();

    const MarkdownView* answer = inCard<MarkdownView>("answerText");
    ASSERT_NE(answer, nullptr);
    // The "commit:" and "next:" lines of the reply are taken out of the text: "commit: Add a"
    // becomes the draft's summary and "next: push it" the chip "Push it", with a capital.
    EXPECT_EQ(answer->text(), QStringLiteral("It is a new file."));
    EXPECT_EQ(cardLabel("answerChanged"), QStringLiteral("changed a.txt"));
    QStringList chips;
    for (StyledButton* chip : card()->findChildren<StyledButton*>(QStringLiteral("answerNext")))
        chips.append(chip->text());
    EXPECT_EQ(chips, (QStringList{QStringLiteral("Run the tests"), QStringLiteral("Push it")}));
    EXPECT_EQ(split->screen().commitDraft().value_or(WorkingCopy::Draft{}).summary, QStringLiteral("Add a"));
    // The card faded in on a spring; played to its end, not waited for.
    for (auto* spring : card()->findChildren<QVariantAnimation*>(QStringLiteral("answerSpring")))
        spring->setCurrentTime(spring->duration());
    // The fade is a graphics effect on the card. It has to be gone before the snapshot, or the
    // picture would show a half-faded card.
    EXPECT_EQ(card()->graphicsEffect(), nullptr);
    saveSnapshot(*card(), QStringLiteral("self-review"), QStringLiteral("answer-card"));

    click(inCard("answerUndo"));
    ASSERT_TRUE(waitUntil([&] { return ask->undone(); }, 30000));
    ASSERT_TRUE(waitUntil([&] { return cardLabel("answerChanged") == QStringLiteral("put back a.txt"); }));
    EXPECT_EQ(inCard("answerUndo"), nullptr);
    QFile file(clonePath + QStringLiteral("/a.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The text from before the question was never committed, so git has no copy of it. The undo
    // must still bring back "new" and neither keep "edited" nor delete the file.
    EXPECT_EQ(file.readAll(), "new\n");
}

TEST_F(ChangesAskAppTest, ATypedCommandRunsInTheCloneAndShowsItsOutput)
{
    // The login shell runs what it is given; its probe still finds the fakes.
    fakes.add(FakeProgram{
        .name = QStringLiteral("login-shell"),
        .script = R"(case "$*" in *__QUILLMORE_PATH__*) printf '\n__QUILLMORE_PATH__%s__END__\n' "$PATH" ;;)"
                  "\n*) exec /bin/sh \"$@\" ;;\nesac",
    });
    // The fake shell passes anything but the probe on to /bin/sh, so the command typed below is
    // really run.
    ChangesSplitView* split = openSplit();
    ASSERT_NE(split, nullptr);
    click(window().findChild<QAbstractButton*>(QStringLiteral("showCommandsSwitch")));
    // The click must have reached the saved setting, which the fixture's destructor clears again.
    ASSERT_TRUE(Defaults::shared().boolValue(QStringLiteral("code.showCommands")));

    typeIntoBox(QStringLiteral("$ ls"));
    press(Qt::Key_Return);
    // The leading "$" makes the text a command: it becomes a shell entry and no question goes to
    // the agent.
    ASSERT_EQ(split->screen().shells().size(), 1);
    EXPECT_TRUE(split->screen().asks().isEmpty());
    // An exit value shows only that the command has ended, whatever its status. The output is
    // checked on the card next, where a line "a.txt" can come from "ls" only if it ran in the
    // clone.
    ASSERT_TRUE(waitUntil([&] { return split->screen().shells().first()->exit().has_value(); }, 30000));
    ASSERT_TRUE(waitUntil([&] {
        const ShellBlock* block = card() ? card()->findChild<ShellBlock*>() : nullptr;
        return block && block->shownLines().contains(QStringLiteral("a.txt"));
    }));
}

} // namespace changes_app_ui_test
} // namespace
