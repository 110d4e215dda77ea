// Questions about the local changes, answered by a fake agent that edits the
// user's real clone: the answer and its commit message, stopping, and undo.

#include "agent_edit_fixture.h"

#include "changes/commit_draft_state.h"
#include "changes/review/changes_ask.h"
#include "changes/review/snapshot.h"
#include "model/overlays.h"
#include "process/shell_run.h"

namespace {
namespace changes_ask_integration_test {

using State = ChangesAsk::State;

// Runs questions about a clone's local changes against a scripted "claude" process and checks the
// answer, the commit message, the list of changed files and the undo. A test first writes its
// files and refreshes, so that the working copy's status knows them, then scripts the agent, asks,
// and waits until the question leaves the working state. Results are read only after that wait.
// Undo is judged by comparing the clone's whole tree with a copy taken before the question. The
// last suite runs typed shell commands in the same kind of clone, without an agent.
class ChangesAskRun : public AgentEditFixture {
protected:
    ChangesAsk* ask(const QString& question, const std::optional<QString>& file = std::nullopt)
    {
        return screen->ask(question, file, claude(), overlays);
    }
    // True for done and failed alike, so a question that fails ends the wait at once, and the
    // state check after it can print the failure.
    static bool ended(const ChangesAsk* ask) { return ask->state() != State::working; }
    // Gives 0 while the file is missing, empty or holds no number, so a test can poll it until the
    // script has written a real process id.
    qint64 pidIn(const QString& name) const
    {
        QFile file(fakes.path() + u'/' + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
    }

    Overlays overlays{clock};
};

TEST_F(ChangesAskRun, AQuestionEditsAnswersSuggestsACommitAndCanBeUndone)
{
    // README.md goes into the index and notes.txt stays untracked, so each of the prompt's two
    // file lists gets one entry. src/app.txt is still clean and shows up only as the open file.
    write(QStringLiteral("README.md"), "# Site\nstaged\n");
    git({QStringLiteral("add"), QStringLiteral("README.md")});
    write(QStringLiteral("notes.txt"), "untracked note\n");
    refresh();
    // Taken after the test's own edits: undo has to bring back the uncommitted work, not the last
    // commit.
    const QMap<QString, QByteArray> before = tree();
    // The script's printf has its \n in the format, so the shell turns it into line breaks. The
    // answer is passed through '%s' and keeps \n as a JSON escape, which becomes a line break only
    // when the envelope is parsed. The single quotes also keep the shell from running the text in
    // backticks.
    agentDoes("printf 'uno\\ndos\\n' > src/app.txt\n",
        "I renamed the numbers.\\n**commit:** Name the numbers in Spanish\\nbody: `They read better.`\\n"
        "next: run the tests.\\nNext: push it\\nnext: third");
    ChangesAsk* asked = ask(QStringLiteral("Use Spanish numbers"), QStringLiteral("src/app.txt"));
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(screen->asks(), QList<ChangesAsk*>{asked});
    EXPECT_EQ(asked->state(), State::working);
    ASSERT_TRUE(waitUntil([&] { return ended(asked); }, 30000));

    EXPECT_EQ(asked->state(), State::done) << asked->failure().toStdString();
    EXPECT_EQ(asked->answer(), QStringLiteral("I renamed the numbers."));
    // Three "next:" lines came in and the first two are kept. "run the tests." loses its full stop
    // and gains a capital: "Run the tests".
    EXPECT_EQ(asked->next(), (QStringList{QStringLiteral("Run the tests"), QStringLiteral("Push it")}));
    const ChangesAsk::Message message{
        QStringLiteral("Name the numbers in Spanish"), QStringLiteral("They read better.")};
    EXPECT_EQ(asked->message(), message);
    EXPECT_EQ(screen->commitDraft(), (WorkingCopy::Draft{message.summary, message.body}));
    EXPECT_DOUBLE_EQ(asked->cost(), 0.25);
    EXPECT_EQ(asked->changed(), QStringList{QStringLiteral("src/app.txt")});

    // The first recorded run. Its argument 0 is "-p", so the prompt is argument 1.
    const QStringList args = fakes.invocations(QStringLiteral("claude")).value(0);
    const QString prompt = args.value(1);
    EXPECT_TRUE(prompt.startsWith(QStringLiteral("This is octo/site, the person's own clone, on the branch main, with "
                                                 "their work that isn't committed yet. They're looking at it in "
                                                 "Quillmore's Changes view before committing, with src/app.txt open.\n"
                                                 "In the next commit: README.md\nNot in it yet: notes.txt\n\n"
                                                 "They asked: Use Spanish numbers\n\n")))
        << prompt.toStdString();
    // The diff in the prompt has to cover both the staged line and the content of a file git
    // doesn't track yet.
    EXPECT_TRUE(prompt.contains(QStringLiteral("+staged\n")));
    EXPECT_TRUE(prompt.contains(QStringLiteral("+untracked note\n")));
    EXPECT_TRUE(prompt.endsWith(QStringLiteral("\n```")));
    EXPECT_TRUE(args.contains(QStringLiteral("acceptEdits")));

    EXPECT_EQ(finish(asked->undo(*copy)), std::nullopt);
    EXPECT_TRUE(asked->undone());
    EXPECT_EQ(tree(), before);
    // Undo holds the working copy while it restores. If it stayed busy, later operations would be
    // refused.
    EXPECT_EQ(copy->busy(), std::nullopt);
}

TEST_F(ChangesAskRun, OnlyAQuestionForAMessageReplacesTheWordsTheBoxHolds)
{
    using Fill = ChangesScreenState::DraftFill;
    // The script is empty: the fake edits nothing and only prints its answer, the same one for all
    // three rows.
    agentDoes("", "Done.\\ncommit: Name the numbers\\nbody: They read better.");
    const struct {
        const char* what;
        QString typed;
        Fill fill;
        bool replaced;
    } cases[] = {
        {"any question, empty box", {}, Fill::untypedOnly, true},
        {"any question, typed words", QStringLiteral("My own words"), Fill::untypedOnly, false},
        {"a question for a message, typed words", QStringLiteral("My own words"), Fill::overTyped, true},
    };
    for (const auto& c : cases) {
        // Each row gets a new box on the same screen state, filled with the row's typed words
        // before the question is asked, since the fill rule depends on what the box holds.
        CommitDraftState box(*screen, overlays);
        box.setSummary(c.typed);
        ChangesAsk* asked = screen->ask(QStringLiteral("Tidy this"), std::nullopt, claude(), overlays, c.fill);
        ASSERT_NE(asked, nullptr) << c.what;
        ASSERT_TRUE(waitUntil([&] { return ended(asked); }, 30000)) << c.what;
        ASSERT_TRUE(asked->message()) << c.what << asked->failure().toStdString();
        box.takeDraft();
        EXPECT_EQ(box.summary(), c.replaced ? QStringLiteral("Name the numbers") : c.typed) << c.what;
        // What says the message is in the box says so only while it is.
        EXPECT_EQ(screen->boxHolds(asked->message()->summary, asked->message()->body), c.replaced) << c.what;
    }

    CommitDraftState box(*screen, overlays);
    box.setSummary(QStringLiteral("Name the numbers"));
    // The space at the end is on purpose: boxHolds must still match "They read better." without
    // it.
    box.setDetails(QStringLiteral("They read better. "));
    // Lets the news of the two setters above go out before the connection is made, so that noted
    // can only be set by the edit that follows.
    settleChanges();
    EXPECT_TRUE(screen->boxHolds(QStringLiteral("Name the numbers"), QStringLiteral("They read better.")));
    bool noted = false;
    QObject::connect(&screen->changes(), &ChangeCoalescer::changed, [&](ChangeCoalescer::Flags flags) {
        // One signal can carry several kinds of change and there may be several signals, so the
        // flag is tested as a bit and noted stays true once set.
        noted = noted || (flags & ChangeCoalescer::Flags(ChangesScreenState::Change::commitBox));
    });
    box.setSummary(QStringLiteral("Name the numbers, edited"));
    settleChanges();
    EXPECT_FALSE(screen->boxHolds(QStringLiteral("Name the numbers"), QStringLiteral("They read better.")));
    EXPECT_TRUE(noted) << "the lines that say the message is in the box must hear that it no longer is";
}

TEST_F(ChangesAskRun, AStoppedQuestionEndsItsAgentAndItsEditsCanBeUndone)
{
    const QMap<QString, QByteArray> before = tree();
    // The script makes one edit, then waits on a child process that would sleep for five minutes.
    // late.txt and the answer come after the wait, so they appear only if the agent outlives the
    // stop.
    agentDoes("printf 'half\\n' > src/app.txt\n"
              "echo $$ > \"$FAKE_DIR/agent.pid\"\n"
              "sleep 300 &\n"
              "echo $! > \"$FAKE_DIR/sleep.pid\"\n"
              "wait $!\n"
              "printf 'late\\n' > late.txt\n",
        "too late\\ncommit: Too late");
    ChangesAsk* asked = ask(QStringLiteral("Edit slowly"));
    ASSERT_TRUE(waitUntil([&] { return pidIn(QStringLiteral("sleep.pid")) != 0; }, 30000));
    const qint64 agent = pidIn(QStringLiteral("agent.pid"));
    const qint64 sleeper = pidIn(QStringLiteral("sleep.pid"));
    ASSERT_TRUE(FakePrograms::isRunning(agent));

    asked->stop();
    // No wait between stop() and these checks: the state, the agent and the child it started must
    // all have ended by the time stop() returns.
    EXPECT_EQ(asked->state(), State::failed);
    EXPECT_EQ(asked->failure(), QStringLiteral("Stopped."));
    EXPECT_FALSE(FakePrograms::isRunning(agent));
    EXPECT_FALSE(FakePrograms::isRunning(sleeper));

    // The list of changed files arrives later than the failed state, so it needs a wait of its
    // own. The checks after it make sure that this late step doesn't replace "Stopped." or add an
    // answer.
    ASSERT_TRUE(waitUntil([&] { return !asked->changed().isEmpty(); }, 30000));
    EXPECT_EQ(asked->changed(), QStringList{QStringLiteral("src/app.txt")});
    EXPECT_FALSE(QFileInfo::exists(clonePath + QStringLiteral("/late.txt")));
    EXPECT_EQ(asked->failure(), QStringLiteral("Stopped."));
    EXPECT_TRUE(asked->answer().isEmpty());
    EXPECT_EQ(screen->commitDraft(), std::nullopt);

    finish(asked->undo(*copy));
    EXPECT_TRUE(asked->undone());
    EXPECT_EQ(tree(), before);
}

TEST_F(ChangesAskRun, TheDemosAgentEditsAndAnswersInEditMode)
{
    write(QStringLiteral("src/app.txt"), "one\ntwo\nthree\n");
    refresh();
    const QMap<QString, QByteArray> before = tree();
    const QString demo = QDir::cleanPath(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../standin/bin/claude"));
    // The fake only hands over to the demo's own script, with the same arguments, so the demo is
    // run with what the app really passes for an edit. Its delay is set to 0 seconds.
    fakes.add(FakeProgram{
        .name = QStringLiteral("claude"),
        .script = "QUILLMORE_DEMO_AGENT_SECONDS=0 exec '" + demo.toUtf8() + "' \"$@\"\n",
    });
    ChangesAsk* asked = ask(QStringLiteral("Tidy up"));
    ASSERT_TRUE(waitUntil([&] { return ended(asked); }, 30000));
    EXPECT_EQ(asked->state(), State::done) << asked->failure().toStdString();
    EXPECT_EQ(asked->answer(), QStringLiteral("I added a line at the end of src/app.txt."));
    EXPECT_EQ(asked->next(), QStringList{QStringLiteral("Run the tests")});
    EXPECT_EQ(asked->changed(), QStringList{QStringLiteral("src/app.txt")});
    finish(asked->undo(*copy));
    EXPECT_EQ(tree(), before);
}

TEST_F(ChangesAskRun, WithoutAnAgentThatEditsNothingIsAsked)
{
    // Two ways to have no usable agent: none at all, and aider, for which editArgs gives no
    // arguments.
    for (const std::optional<Agent>& agent : {std::optional<Agent>(), Agent::find(QStringLiteral("aider"))}) {
        // Clears the toast of the round before, so the second round can't pass on the first one's
        // text.
        overlays.dismissToast();
        EXPECT_EQ(screen->ask(QStringLiteral("Why?"), std::nullopt, agent, overlays), nullptr);
        EXPECT_EQ(
            overlays.toast(), QStringLiteral("Install Claude Code, Codex or Gemini CLI to ask about your changes."));
    }
    EXPECT_TRUE(screen->asks().isEmpty());
}

TEST_F(ChangesAskRun, TheDiffLeavesBinaryFilesOutAndStopsAtItsLimit)
{
    // The length is given because the bytes contain zeros: without it the array would end at the
    // first one, after 4 bytes instead of 7.
    write(QStringLiteral("a-picture.png"), QByteArray("\x89PNG\0\0\x01", 7));
    refresh();
    const QString small = finish(ChangesAsk::collectDiff(clonePath, copy->status()));
    EXPECT_FALSE(small.contains(QStringLiteral("a-picture.png")));
    // Left out of the diff, the picture is still named in the list, so the agent knows that it's
    // there.
    EXPECT_TRUE(ChangesAsk::prompt({}, {}, {}, copy->status(), std::nullopt, small)
                    .contains(QStringLiteral("Not in it yet: a-picture.png\n")));

    // The first large file takes the text past the limit: the others are not read.
    QByteArray lines;
    // 5000 lines of 36 bytes make 180,000 bytes for each file.
    for (int i = 0; i < 5000; ++i)
        lines += "a line of eight words, give or take\n";
    write(QStringLiteral("big1.txt"), lines);
    write(QStringLiteral("big2.txt"), lines);
    write(QStringLiteral("big3.txt"), lines);
    // A tracked file, whose diff must come before those of the untracked ones. "é" is two bytes in
    // UTF-8 but one QChar, so the size check below holds only if the limit counts characters of
    // the decoded text.
    write(QStringLiteral("src/app.txt"), "é\n");
    refresh();
    const QString cut = finish(ChangesAsk::collectDiff(clonePath, copy->status()));
    const QString marker = QStringLiteral("\n… (cut here: the rest is too long)");
    ASSERT_TRUE(cut.endsWith(marker));
    EXPECT_EQ(cut.size(), ChangesAsk::diffLimit + marker.size());
    EXPECT_TRUE(cut.startsWith(QStringLiteral("diff --git a/src/app.txt")));
    EXPECT_TRUE(cut.contains(QStringLiteral("big1.txt")));
    EXPECT_FALSE(cut.contains(QStringLiteral("big2.txt")));
}

TEST_F(ChangesAskRun, BeforeTheFirstCommitTheDiffIsTheIndex)
{
    const QString fresh = repos.root() + QStringLiteral("/fresh");
    QDir().mkpath(fresh);
    TempRepo::git(fresh, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
    writeFile(fresh + QStringLiteral("/first.txt"), "first\n");
    TempRepo::git(fresh, {QStringLiteral("add"), QStringLiteral("first.txt")});
    // The fixture's own working copy is for another clone, so this folder needs one to get its
    // status.
    WorkingCopy unborn(repo, fresh, clock);
    finish(unborn.refresh());
    // Makes sure that the branch really has no commit. With no HEAD to compare with, the staged
    // file must still come out as added lines.
    ASSERT_EQ(unborn.status().head, std::nullopt);
    EXPECT_TRUE(finish(ChangesAsk::collectDiff(fresh, unborn.status())).contains(QStringLiteral("+first\n")));
}

class TypedCommands : public ChangesScreenFixture { };

TEST_F(TypedCommands, RunInTheCloneInTheLoginShellAndStayListed)
{
    // SHELL belongs to the whole process, so it's put back as soon as both commands are started,
    // before any check can end the test early.
    const QByteArray shell = qgetenv("SHELL");
    qputenv("SHELL", "/bin/sh");
    screen->runCommand(QStringLiteral("pwd; exit 3"));
    screen->runCommand(QStringLiteral("true"));
    qputenv("SHELL", shell);
    ASSERT_EQ(screen->shells().size(), 2);
    const ShellRun* run = screen->shells().first();
    EXPECT_EQ(run->command(), QStringLiteral("pwd; exit 3"));
    // The second command exits with 0, so the wait asks whether an exit code is there, not what it
    // is.
    ASSERT_TRUE(waitUntil([&] { return run->exit() && screen->shells().last()->exit(); }, 30000));
    EXPECT_EQ(run->exit(), 3);
    // The clone's path may go through links, so it's resolved before it's compared with what pwd
    // prints.
    EXPECT_EQ(run->output(), QStringList{QFileInfo(clonePath).canonicalFilePath()});
}

} // namespace changes_ask_integration_test
} // namespace
