/*
 * Tests the column that shows one mission: its state line, latest reply, queue, changes and the
 * history of its runs. Three fixtures feed it: a mission made from values, one saved by a first
 * model and read back by a second, and one worked by a scripted agent. The column draws from the
 * mission and from a MissionPageState that holds what is open, folded or noted. A click changes
 * that state and shows at once, while a change of the mission waits for up to a second of the
 * fixture's clock, so tests advance the clock before they look.
 */
#include "ui/missions/mission_column.h"

#include "missions/mission_log_file.h"
#include "missions/mission_page_state.h"
#include "support/missions_support.h"
#include "support/model_mission_fixture.h"
#include "support/mission_access.h"
#include "support/task_wait.h"
#include "support/ui_snapshot.h"
#include "support/wait.h"
#include "ui/diff/diff_view.h"
#include "ui/diff/line_composer.h"
#include "ui/kit/kit_label.h"
#include "ui/markdown/markdown_view.h"
#include "ui/missions/chat_line_row.h"
#include "ui/missions/mission_changes.h"
#include "ui/missions/mission_line_row.h"
#include "ui/missions/mission_log_rows.h"
#include "ui/missions/mission_run_view.h"
#include "ui/missions/mission_said_row.h"
#include "ui/missions/mission_section_header.h"
#include "ui/missions/mission_state_line.h"
#include "support/shell_fixture.h"

#include <QAccessible>
#include <QFile>
#include <QLabel>
#include <QPointer>

namespace {
// Its own names, apart from the files compiled with it.
namespace mission_column_ui_test {

using Kind = MissionLine::Kind;

// Times are shown in UTC, so the texts and snapshots do not vary with the time zone of the
// machine.
QString clockLabel(const QDateTime& at) { return at.toUTC().toString(QStringLiteral("HH:mm")); }

// Rows and page state name a log line by this form of its id, bare or after a prefix such as
// "said-" or "steps-". Both the missing braces and the capitals matter, as the names are compared
// as plain strings.
QString idOf(const MissionLine& line) { return line.id.toString(QUuid::WithoutBraces).toUpper(); }

// The texts of the step and line rows shown in `view`, in order.
QStringList lineTexts(const QWidget* view)
{
    QStringList texts;
    for (QWidget* each : view->findChildren<QWidget*>()) {
        // The search goes through all descendants, so rows that exist but are folded away have to
        // be left out here.
        if (!each->isVisibleTo(view))
            continue;
        // A row is read by its last part, since earlier parts can be labels such as "followed up".
        // A row without parts is passed over, because last() must not be called on an empty list.
        // Line rows hold either a plain label or a Markdown view, and the text comes from
        // whichever is there.
        if (const auto* row = qobject_cast<ChatLineRow*>(each); row && !row->look().parts.isEmpty())
            texts.append(row->look().parts.last().text);
        else if (const auto* line = qobject_cast<MissionLineRow*>(each))
            texts.append(line->textLabel() ? line->textLabel()->text() : line->findChild<MarkdownView*>()->text());
    }
    return texts;
}

// A mission on a page, made from values: two runs, a reply in each, a failed
// test, a diff of two files and a message waiting in the queue.
class MissionColumnPageTest : public ShellFixture {
protected:
    MissionColumnPageTest()
    {
        model.session().setMe(Records::user(QStringLiteral("mona")));
        // The times hang on the fixture's clock and not on the real one, so the log is the same
        // age on each run of the tests.
        const QDateTime start = clock.now().addSecs(-300);
        const auto at = [&](int second, Kind kind, const QString& text) {
            return MissionLine{QUuid::createUuid(), start.addSecs(second), text, kind, std::nullopt};
        };
        log = {at(0, Kind::step, QStringLiteral("Claude Code started · model opus")),
            at(2, Kind::info, QStringLiteral("working copy ready at mission/fix-login-3f2a")),
            at(5, Kind::step, QStringLiteral("read src/login.ts")),
            at(7, Kind::step, QStringLiteral("grep onSubmit src")),
            at(9, Kind::step, QStringLiteral("edit src/login.ts +4 −1")),
            at(20, Kind::agent,
                QStringLiteral("The form sent twice: the handler ran on every key press. It now "
                               "ignores a second submit while the first is on its way.")),
            at(21, Kind::success, QStringLiteral("finished · 1 file changed")),
            at(60, Kind::prompt, QStringLiteral("Add a test for the double submit, please.")),
            at(61, Kind::step, QStringLiteral("Claude Code started · model opus")),
            at(63, Kind::step, QStringLiteral("write test/login.test.ts +18 −0")),
            at(65, Kind::step, QStringLiteral("bash npm test")),
            at(66, Kind::error, QStringLiteral("npm test failed: 1 failing")),
            at(70, Kind::step, QStringLiteral("edit test/login.test.ts +1 −1")),
            at(72, Kind::step, QStringLiteral("bash npm test")),
            at(80, Kind::agent,
                QStringLiteral("Added `login.test.ts`; it presses **Enter** twice and expects "
                               "one request.")),
            at(81, Kind::success, QStringLiteral("finished · 2 files changed"))};
        // The window is the parent and deletes the mission; the column only gets a reference to
        // it.
        mission = new Mission(Mission::Options{.prompt = QStringLiteral("The login form submits twice when Enter is "
                                                                        "pressed quickly. Fix it."),
                                  .agent = Agent::find(QStringLiteral("claude")).value(),
                                  .repo = Records::repo(QStringLiteral("octo/site")),
                                  .slug = QStringLiteral("fix-login"),
                                  .branch = QStringLiteral("mission/fix-login-3f2a")},
            &window);
        // MissionAccess writes the fields directly, so no agent runs and no repository is touched.
        // The values must therefore agree with each other by hand: the follow-up repeats the
        // prompt line, and start and end are those of the second run, at 60 and 81 seconds.
        const MissionAccess access(mission);
        access.setStartedAt(start.addSecs(60));
        access.setFollowUps({QStringLiteral("Add a test for the double submit, please.")});
        access.setLog(log);
        access.setStatus(Mission::Status::of(Mission::Status::Kind::done));
        access.setEndedAt(start.addSecs(81));
        // The folder does not exist, but having a path at all is what lets the mission continue
        // and take notes; a test below takes it away to see the difference.
        access.setWorktree(QStringLiteral("/nowhere/mission-fix-login"));
        // Each entry has a kind, the line number on the old side, the number on the new side and
        // the text, with 0 where a side has no such line. There are three added lines and one
        // deleted in the first file and three added in the second, which gives the "+6 −1" of the
        // state line.
        access.setDiff({{QStringLiteral("file"), 0, 0, QStringLiteral("src/login.ts")},
            {QStringLiteral("hunk"), 0, 0, QStringLiteral("@@ -10,4 +10,7 @@")},
            {QStringLiteral("ctx"), 10, 10, QStringLiteral("export function onSubmit(event) {")},
            {QStringLiteral("del"), 11, 0, QStringLiteral("  send(form);")},
            {QStringLiteral("add"), 0, 11, QStringLiteral("  if (sending) return;")},
            {QStringLiteral("add"), 0, 12, QStringLiteral("  sending = true;")},
            {QStringLiteral("add"), 0, 13, QStringLiteral("  send(form).finally(() => (sending = false));")},
            {QStringLiteral("ctx"), 12, 14, QStringLiteral("}")},
            {QStringLiteral("file"), 0, 0, QStringLiteral("test/login.test.ts")},
            {QStringLiteral("hunk"), 0, 0, QStringLiteral("@@ -0,0 +1,3 @@")},
            {QStringLiteral("add"), 0, 1, QStringLiteral("test('Enter twice sends once', async () => {")},
            {QStringLiteral("add"), 0, 2, QStringLiteral("  expect(await pressEnterTwice()).toBe(1);")},
            {QStringLiteral("add"), 0, 3, QStringLiteral("});")}});
        access.setChangedFiles({QStringLiteral("src/login.ts"), QStringLiteral("test/login.test.ts")});
        access.setCost(0.42);
        // A message left in the queue of a mission that is already done, so the column has one to
        // show and to remove.
        access.setQueued({QStringLiteral("Then update the changelog.")});
    }

    MissionColumn* show(int width = 760)
    {
        // The arguments go by position, and the stored log at the end is left out, so the column
        // works from the mission's own lines. Tests that want a run open from the start set the
        // page state before they call this.
        column = new MissionColumn({*mission, state, model.session(), clock, clockLabel, nullptr, nullptr});
        column->setFixedWidth(width);
        // Tall enough for every row, so that clicks reach them.
        window.resize(width + 40, 2400);
        content->addWidget(column, 0, Qt::AlignTop | Qt::AlignLeft);
        window.show();
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
        return column;
    }

    // Runs count from 0 with the oldest first. value() gives null past the end, so a test that
    // expects a number of runs asserts the count before it uses one.
    MissionRunView* run(int index) const { return column->runViews().value(index); }

    QList<MissionLine> log;
    Mission* mission = nullptr;
    MissionPageState state;
    MissionColumn* column = nullptr;
};

TEST_F(MissionColumnPageTest, AFinishedMissionShowsItsStateLatestReplyQueueChangesAndFoldedRuns)
{
    show();
    EXPECT_EQ(column->stateLine()->text(), QStringLiteral("ready to review · 2 files changed · +6 −1 · $0.42"));
    EXPECT_EQ(column->latestReply()->rowIds(), QStringList{QStringLiteral("said-") + idOf(log[14])});
    EXPECT_EQ(column->historyHeader()->detail(), QStringLiteral("2 runs"));
    EXPECT_EQ(
        column->changes()->findChild<KitLabel*>(QStringLiteral("sectionDetail"))->givenText(), QStringLiteral("2"));
    EXPECT_EQ(textsOf<KitLabel>(column, QStringLiteral("queuedText")),
        QStringList{QStringLiteral("Then update the changelog.")});

    ASSERT_EQ(column->runViews().size(), 2);
    EXPECT_FALSE(run(0)->isOpen()) << "an ended mission folds every run";
    EXPECT_FALSE(run(1)->isOpen());
    EXPECT_EQ(run(0)->foldedRow()->look().trailing, QStringLiteral("5 steps · answered"));
    // This run has both an error and a reply, and the error decides the word: it says failed,
    // although the agent went on to answer.
    EXPECT_EQ(run(1)->foldedRow()->look().trailing, QStringLiteral("5 steps · failed"));
    EXPECT_EQ(run(1)->foldedRow()->look().parts.first().text, QStringLiteral("followed up"));
}

// A reader hears the history as a list of its runs, each folded one a button
// read by what was asked, and what pressing it does after.
TEST_F(MissionColumnPageTest, TheHistoryIsAListOfRunsWhoseFoldedLinesAreButtons)
{
    show();
    // The list is reached as the parent of a run, so the test does not depend on a name for that
    // widget.
    QAccessibleInterface* history = QAccessible::queryAccessibleInterface(run(0)->parentWidget());
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->role(), QAccessible::List);
    EXPECT_EQ(history->text(QAccessible::Name), QStringLiteral("History"));
    for (int i = 0; i < 2; ++i) {
        QAccessibleInterface* item = QAccessible::queryAccessibleInterface(run(i));
        EXPECT_EQ(item->role(), QAccessible::ListItem);
        // The parent is checked as well as the role, since a reader announces a list item properly
        // only if the item leads back to its list.
        EXPECT_EQ(item->parent(), history);
        // The expected name is taken from what the row shows, so the spoken and the visible text
        // cannot drift apart.
        const QString asked = run(i)->foldedRow()->look().parts.last().text;
        EXPECT_EQ(item->text(QAccessible::Name), asked);
        QAccessibleInterface* fold = QAccessible::queryAccessibleInterface(run(i)->foldedRow());
        EXPECT_EQ(fold->role(), QAccessible::Button);
        EXPECT_EQ(fold->text(QAccessible::Name), asked);
        EXPECT_EQ(fold->text(QAccessible::Description), QStringLiteral("Show what happened"));
    }
}

TEST_F(MissionColumnPageTest, OpeningARunShowsItsRowsButNotTheReplyShownAbove)
{
    show();
    click(run(1)->foldedRow());
    EXPECT_TRUE(state.openRuns().contains(idOf(log[7])));
    ASSERT_TRUE(run(1)->isOpen());
    const QStringList ids = run(1)->rows()->rowIds();
    EXPECT_FALSE(ids.contains(QStringLiteral("said-") + idOf(log[14]))) << "the latest reply shows once";
    EXPECT_TRUE(ids.contains(idOf(log[11]))) << "the error stays in sight";

    click(run(0)->foldedRow());
    ASSERT_TRUE(run(0)->isOpen());
    EXPECT_TRUE(run(0)->rows()->rowIds().contains(QStringLiteral("said-") + idOf(log[5])))
        << "an earlier run keeps its own reply";

    // An open run is closed by a control of its own, which must also take the id out of the state;
    // otherwise the next redraw would open the run again.
    click(run(1)->findChild<QWidget*>(QStringLiteral("foldRun")));
    EXPECT_FALSE(run(1)->isOpen());
    EXPECT_FALSE(state.openRuns().contains(idOf(log[7])));
}

TEST_F(MissionColumnPageTest, AStepGroupOpensWithAllItsLinesAndOnlyItsRowsAreMadeAnew)
{
    // The first run has no prompt line to lend it an id, so it goes by the fixed key "brief".
    state.setOpenRuns({QStringLiteral("brief")});
    show();
    MissionLogRows* rows = run(0)->rows();
    ASSERT_NE(rows, nullptr);
    const QStringList before = rows->rowIds();
    const QString group = QStringLiteral("steps-") + idOf(log[0]);
    ASSERT_TRUE(before.contains(group));
    // A QPointer turns null when its widget is deleted, so it can tell afterwards whether the row
    // was kept or replaced.
    QPointer<QWidget> success = rows->findChild<QWidget*>(idOf(log[6]));
    ASSERT_TRUE(success);

    click(rows->findChild<QWidget*>(group));
    // Opening the group records all five of its lines, the info line among them, and not just the
    // one that names it.
    EXPECT_EQ(state.openedSteps(), (QSet<QUuid>{log[0].id, log[1].id, log[2].id, log[3].id, log[4].id}));
    EXPECT_EQ(rows->rowIds().size(), before.size() + 5);
    // The list grows by five rows but six are made: the five lines and the group's own row, which
    // now looks different. A higher number would mean that unchanged rows were built again.
    EXPECT_EQ(rows->madeByLastUpdate(), 6) << "the opened group and its five lines; the rest kept";
    EXPECT_TRUE(success) << "an unchanged row keeps its widget";

    // The group's row was made anew by the first click, so it is looked up again; a pointer from
    // before could be dangling.
    click(rows->findChild<QWidget*>(group));
    EXPECT_TRUE(state.openedSteps().isEmpty());
    EXPECT_EQ(rows->rowIds(), before);
}

TEST_F(MissionColumnPageTest, RepliesFoldToOneLineAndBack)
{
    show();
    MissionLogRows* latest = column->latestReply();
    click(latest->findChild<QWidget*>(QStringLiteral("foldReply")));
    const QString id = QStringLiteral("said-") + idOf(log[14]);
    EXPECT_TRUE(state.foldedMessages().contains(id));
    // The folded reply keeps the id of the full one, so the same name finds it and a click on it
    // can unfold the right message.
    auto* folded = latest->findChild<MissionSaidRow*>(id);
    ASSERT_NE(folded, nullptr);
    // The source text has backticks around the file name and asterisks around Enter. The folded
    // line has to drop both, as it is shown as plain text.
    EXPECT_TRUE(folded->foldedText().startsWith(QStringLiteral("Added ")));
    EXPECT_FALSE(folded->foldedText().contains(QStringLiteral("**"))) << "one plain line";

    click(folded);
    EXPECT_FALSE(state.foldedMessages().contains(id));
}

TEST_F(MissionColumnPageTest, TheQueueSaysNotSentOnceEndedAndItsCrossUnqueues)
{
    show();
    ASSERT_EQ(mission->queued().size(), 1);
    click(column->findChild<QWidget*>(QStringLiteral("unqueue")));
    EXPECT_TRUE(mission->queued().isEmpty());
    // The queue is empty as soon as the cross is clicked, but the column learns of it as a change
    // of the mission and redraws only when the second is up.
    clock.advance(1000);
    EXPECT_TRUE(textsOf<KitLabel>(column, QStringLiteral("queuedText")).isEmpty());
}

TEST_F(MissionColumnPageTest, MissionChangesShowWithinASecondAndNotBefore)
{
    show();
    // This lets any update still due from the first showing pass, so that it cannot be taken for
    // the one under test.
    clock.advance(5000);
    mission->addLine(QStringLiteral("pushed to origin"), Kind::success);
    // Changing the page state redraws at once, and that redraw also brings in the mission's new
    // line without waiting for the clock.
    state.setOpenRuns({idOf(log[7])});
    EXPECT_TRUE(lineTexts(run(1)).contains(QStringLiteral("pushed to origin"))) << "a click redraws at once";

    mission->addLine(QStringLiteral("one more"), Kind::success);
    // The event loop runs first so that the change is noted and its wait begins. After 999
    // milliseconds the line must still be missing, and the one that completes the second brings
    // it.
    QApplication::processEvents();
    clock.advance(999);
    EXPECT_FALSE(lineTexts(run(1)).contains(QStringLiteral("one more")));
    clock.advance(1);
    EXPECT_TRUE(lineTexts(run(1)).contains(QStringLiteral("one more")));
}

TEST_F(MissionColumnPageTest, NoHintAndNoNotesWhenTheMissionCannotContinue)
{
    // Without a working copy the mission cannot go on, so a note would have nowhere to go: the
    // hint is hidden and the diff takes no comments.
    MissionAccess(mission).setWorktree(std::nullopt);
    show();
    EXPECT_FALSE(column->changes()->findChild<QWidget*>(QStringLiteral("noteHint"))->isVisible());
    EXPECT_FALSE(column->changes()->diffView()->inputs().notes.takesComments);

    MissionAccess(mission).setWorktree(QStringLiteral("/nowhere/again"));
    QApplication::processEvents();
    // The new path is a change of the mission, so it too shows only after a second of the clock.
    clock.advance(1000);
    EXPECT_TRUE(column->changes()->findChild<QWidget*>(QStringLiteral("noteHint"))->isVisible());
    EXPECT_TRUE(column->changes()->diffView()->inputs().notes.takesComments);
}

TEST_F(MissionColumnPageTest, Snapshots)
{
    state.setOpenRuns({QStringLiteral("brief"), idOf(log[7])});
    state.setOpenedSteps({log[9].id});
    PendingComment note;
    note.path = QStringLiteral("src/login.ts");
    note.line = 12;
    note.startLine = 11;
    note.side = QStringLiteral("RIGHT");
    note.body = QStringLiteral("Reset `sending` in a finally block of its own, so a thrown error cannot leave it set.");
    state.setNotes({note});
    show();
    // Two files start folded; the one with the note is opened, as a click on its row does.
    DiffView* diff = column->changes()->diffView();
    diff->toggleFold(QStringLiteral("src/login.ts"));
    // Unfolding takes several turns of the event loop. The picture waits until the first block is
    // fully revealed and the widget is as tall as its layout, or it would catch the file half
    // open.
    ASSERT_TRUE(waitUntil([&] {
        const QList<DiffLayoutBlock>& blocks = diff->layout().blocks();
        const bool unfolded = !blocks.isEmpty() && !blocks.first().folded && blocks.first().reveal == 1;
        return unfolded && diff->height() >= int(diff->layout().height());
    })) << diff->height()
        << " of " << diff->layout().height();
    saveSnapshot(*column, QStringLiteral("missions"), QStringLiteral("mission-column-two-runs"));
}

// A real mission whose fake agent prints the start of a recorded session,
// waits for the test to let it go on, then edits two files and finishes.
// A mission of ten runs saved by one model and read back by the fixture's.
class MissionColumnRestoredTest : public ShellFixture {
protected:
    // The files lie on disk and outlast the process, so they are cleared before the test, in case
    // an earlier run was cut short, and again after it.
    MissionColumnRestoredTest() { clear(); }
    ~MissionColumnRestoredTest() override { clear(); }

    static void clear()
    {
        // A mission is kept in two places, its record in the missions file and its lines in a log
        // folder. Both have to go, or old lines could turn up beside a new record.
        missions_support::clearMissionsFile();
        QDir(MissionLogFile::folder()).removeRecursively();
    }

    void saveTenRuns()
    {
        // This model lives only in this function. It is gone before the fixture's model loads, so
        // what the second one knows can only come from the files.
        AppModel first(AppModel::Setup{.clock = &clock});
        first.repositories().setRepos({Records::repo(QStringLiteral("octo/site"))});
        finish(first.missions().load());
        Mission* saved = missions_support::addMissionTo(first, QStringLiteral("Fix the login page"));
        // Run 1 has no prompt line, because the brief begins it, and so adds 201 lines. The other
        // nine add 202 each, which makes 2019 in all.
        for (int run = 1; run <= 10; ++run) {
            if (run > 1)
                saved->addLine(QStringLiteral("Follow-up %1").arg(run), Kind::prompt);
            for (int step = 1; step <= 200; ++step)
                saved->addLine(QStringLiteral("read src/file%1.ts").arg(step), Kind::step);
            saved->addLine(QStringLiteral("Answer %1").arg(run), Kind::agent);
        }
        MissionAccess(saved).setStatus(Mission::Status::of(Mission::Status::Kind::done));
        // The save is forced here, while the model still exists.
        missions_support::saveNow(first);
    }

    MissionPageState state;
};

TEST_F(MissionColumnRestoredTest, ARestoredMissionShowsEveryRunOfItsLogFile)
{
    saveTenRuns();
    const QJsonArray records = missions_support::missionsFileEntries();
    ASSERT_EQ(records.size(), 1);
    // The last 400 lines reach back over the 202 of run 10 and 198 of run 9. A column that read
    // only the record could not show ten runs, which is what makes the check below mean something.
    ASSERT_EQ(records.at(0).toObject().value(QLatin1String("log")).toArray().size(), 400)
        << "the record keeps only the last lines";

    // The repositories are set before the missions are loaded, in the same order as in the model
    // that saved them.
    model.repositories().setRepos({Records::repo(QStringLiteral("octo/site"))});
    finish(model.missions().load());
    ASSERT_EQ(model.missions().missions().size(), 1);
    Mission& mission = *model.missions().missions().first();
    // The last argument is the whole log from its file. Without it the column would have only the
    // lines kept in the record.
    auto* column = new MissionColumn({mission, state, model.session(), clock, clockLabel, nullptr, nullptr,
        model.missions().logs().storedLog(mission)});
    place(column);

    // The stored log arrives after the column is built, so the test waits for the tenth run
    // instead of counting at once.
    ASSERT_TRUE(waitUntil([&] { return column->runViews().size() == 10; }));
    EXPECT_EQ(column->historyHeader()->detail(), QStringLiteral("10 runs"));
    // All 200 steps of the oldest run are counted, so the log was read from its beginning and not
    // just far enough to find the run.
    EXPECT_EQ(column->runViews().first()->foldedRow()->look().trailing, QStringLiteral("200 steps · answered"));
    EXPECT_EQ(column->runViews().at(1)->foldedRow()->look().parts.first().text, QStringLiteral("followed up"));
}

class MissionColumnLiveTest : public ModelMissionFixture {
protected:
    MissionColumnLiveTest()
    {
        const QList<QByteArray> lines = recordedSession().split('\n');
        QByteArray opening;
        for (int i = 0; i <= 6; ++i)
            opening += lines[i] + '\n';
        QByteArray rest;
        // Splitting at line ends leaves an empty piece after the last one, which must not be
        // printed as a blank line.
        for (int i = 8; i < lines.size(); ++i)
            if (!lines[i].isEmpty())
                rest += lines[i] + '\n';
        // The script stops until a file named "go" appears, which gives the test a steady moment
        // with the agent at work. It then writes one line to a new file and one to README.md, so
        // the diff comes to two files and two added lines, before it prints the rest of the
        // recording.
        addAgent({.name = QStringLiteral("claude"),
            .standardOutput = opening,
            .script = "while [ ! -e \"$FAKE_DIR/go\" ]; do sleep 0.05; done\n"
                      "printf 'hello\\n' > notes.txt\n"
                      "printf 'See notes.txt.\\n' >> README.md\n"
                      "cat \"$FAKE_DIR/rest.jsonl\"\n"});
        // The file has to be complete before the script reads it. It is closed at the end of this
        // constructor, and no mission starts until the test body runs.
        QFile restFile(fakes.path() + QStringLiteral("/rest.jsonl"));
        EXPECT_TRUE(restFile.open(QIODevice::WriteOnly));
        restFile.write(rest);
        model.session().setMe(Records::user(QStringLiteral("mona")));
        page.resize(800, 2400);
    }

    void letTheAgentGoOn()
    {
        // The script looks only at whether the file exists, so opening it for writing is enough
        // and it stays empty.
        QFile go(fakes.path() + QStringLiteral("/go"));
        ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    }

    // Runs the event loop, a second of the model's time per turn, until `shown` holds.
    bool showsWithin(const std::function<bool()>& shown)
    {
        // The column redraws for the mission once a second of the model's clock, so each turn
        // moves that clock on by a second. Without it the agent's output would arrive but never be
        // drawn.
        return waitUntil(
            [&] {
                clock.advance(1000);
                return shown();
            },
            30000);
    }

    QWidget page;
    MissionPageState state;
};

TEST_F(MissionColumnLiveTest, StepsShowWhileTheAgentWorksTheRunFoldsOnceItEndsAndANoteOnTheDiffLandsInTheState)
{
    Mission* mission = start(QStringLiteral("Fix the login page"));
    // The page has no layout, so the column is given its size by hand.
    auto* column = new MissionColumn({*mission, state, model.session(), clock, clockLabel, nullptr, nullptr}, &page);
    column->resize(800, 2400);
    page.show();

    // The step looked for is in the part printed before the script stops. The agent is therefore
    // still waiting when the checks below run, and no file can have changed yet.
    ASSERT_TRUE(showsWithin([&] {
        const QList<MissionRunView*> runs = column->runViews();
        return runs.size() == 1 && runs[0]->isOpen() && lineTexts(runs[0]).contains(QStringLiteral("bash make test"));
    })) << logOf(mission);
    EXPECT_TRUE(column->stateLine()->text().startsWith(QStringLiteral("Claude Code is working…")));
    EXPECT_EQ(column->historyHeader()->detail(), QStringLiteral("1 run"));
    EXPECT_EQ(column->findChild<KitLabel*>(QStringLiteral("noChanges"))->givenText(),
        QStringLiteral("Nothing has changed yet. Files show up here as Claude Code changes them."));

    letTheAgentGoOn();
    // Both conditions are needed: the state line is drawn later than the run ends, and its counts
    // need the diff of the working copy.
    ASSERT_TRUE(showsWithin([&] {
        return runIsOver(mission)
            && column->stateLine()->text() == QStringLiteral("ready to review · 2 files changed · +2 −0 · $0.42");
    })) << logOf(mission);
    EXPECT_FALSE(column->runViews().value(0)->isOpen()) << "the run folds once the mission has ended";
    EXPECT_EQ(column->latestReply()->rowIds().size(), 1);

    DiffView* diff = column->changes()->diffView();
    ASSERT_TRUE(diff->isVisible());
    ASSERT_TRUE(diff->inputs().notes.takesComments);
    // Two changed files start folded: the person opens one first.
    const auto added = [&]() -> std::optional<DiffLayoutItem> {
        // Layout items point into the diff's model by block and row, so each line item is looked
        // up there to compare its kind and text. A folded file has no line items, so the search
        // finds nothing until README.md is opened.
        for (const DiffLayoutItem& item : diff->layout().items()) {
            if (item.kind != DiffLayoutItem::Kind::line)
                continue;
            const DiffLine& line = diff->model().blocks[item.block].rows[item.row];
            if (line.kind == QLatin1String("add") && line.text == QLatin1String("See notes.txt."))
                return item;
        }
        return std::nullopt;
    };
    EXPECT_FALSE(added()) << "folded files show no lines";
    // A block and row of -1 stand for no line at all; the call has to be ignored and not open a
    // composer.
    diff->commentOn(-1, -1, false);
    EXPECT_FALSE(diff->state().composing) << "no line, no note";
    diff->toggleFold(QStringLiteral("README.md"));
    // The layout follows the toggle later, so the test waits for the line itself before it asks
    // where it is.
    ASSERT_TRUE(waitUntil([&] { return added().has_value(); }));
    EXPECT_TRUE(waitUntil([&] { return diff->height() >= int(diff->layout().height()); }))
        << "the diff grows to show the opened file";
    // The place is looked up at this moment and not kept from before, since opening a file changes
    // the items of the layout.
    diff->commentOn(added()->block, added()->row, false);
    LineComposer* composer = nullptr;
    // The composer appears some turns after the request. The condition both looks for it and
    // stores it, so the pointer is set once the wait succeeds.
    ASSERT_TRUE(waitUntil([&] { return (composer = diff->findChild<LineComposer*>()) != nullptr; }));
    composer->setDraft(QStringLiteral("Say where notes.txt lives."));
    composer->send();

    // Sending puts the note in the page state, not in the mission, and empties nothing else that
    // this test looks at.
    ASSERT_EQ(state.notes().size(), 1);
    const PendingComment& note = state.notes().first();
    EXPECT_EQ(note.path, QStringLiteral("README.md"));
    EXPECT_EQ(note.side, QStringLiteral("RIGHT"));
    // The script appended its line to README.md, where it is the second line. The note counts
    // lines in the file as it is now, which is the right side of the diff.
    EXPECT_EQ(note.line, 2);
    EXPECT_EQ(note.body, QStringLiteral("Say where notes.txt lives."));
    EXPECT_FALSE(column->changes()->findChild<QWidget*>(QStringLiteral("noteHint"))->isVisible())
        << "the hint goes once a note is left";
}

} // namespace mission_column_ui_test
} // namespace
