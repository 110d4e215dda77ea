/*
 * Runs missions against scripted fake agents and checks where text given to a mission ends up:
 * written to a live run, queued for a later one, or refused. Most tests script an agent, start a
 * mission, steer it, then compare the log, the queue, the recorded invocations and sometimes the
 * captured standard input. Test and script meet through files in a shared directory: a script
 * polling for the go file stays alive until go() creates it, which gives the test a window to act
 * during the run. The ended list collects the missions handed on after a run, so it has to be
 * cleared before a second end is awaited. The second fixture reuses these helpers for missions
 * that carry text written by other people.
 */
#include "agents/agent_args.h"
#include "support/mission_fixture.h"
#include "support/task_wait.h"
#include "support/mission_access.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// Its own names, apart from the files compiled with it.
namespace mission_steering_integration_test {

// Polls every 0.05 seconds. The closing newline lets callers append further commands directly. The
// file stays once it is made, so one go() releases the waiting run and also lets later runs of the
// same script pass straight through.
const QByteArray waitForGo = "while [ ! -e \"$FAKE_DIR/go\" ]; do sleep 0.05; done\n";

// The texts of the user messages a steerable agent read, in order.
QStringList messagesIn(const QByteArray& input)
{
    QStringList texts;
    // The input holds one JSON object per line, so each line is parsed on its own.
    for (const QByteArray& line : input.split('\n')) {
        // Input that ends in a newline splits into a last empty piece, which would otherwise count
        // as a message.
        if (line.isEmpty())
            continue;
        const QJsonObject message = QJsonDocument::fromJson(line).object();
        // Qt's JSON accessors give empty defaults for missing keys and wrong types, so a line that
        // isn't such a message adds an empty text instead of being dropped. The list therefore has
        // one entry per non-empty line, and the size checks count lines.
        texts.append(message.value(u"message")
                         .toObject()
                         .value(u"content")
                         .toArray()
                         .at(0)
                         .toObject()
                         .value(u"text")
                         .toString());
    }
    return texts;
}

// Adds the shared steps of these tests to the mission fixture: releasing waiting agents, scripting
// a second kind of agent, and running a start or a follow-up through to its end.
class MissionSteeringTest : public MissionFixture {
protected:
    // Lets every fake agent that waits for it finish.
    void go()
    {
        // Scripts test just for the file's existence, so it is left empty.
        QFile file(fakes.path() + QStringLiteral("/go"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    void letGoOf() { QFile::remove(fakes.path() + QStringLiteral("/go")); }

    // A fake Codex (no session, not steerable) that prints a line and runs
    // until go() unless told to end at once.
    void addCodex(bool waits)
    {
        // The wait goes in front of the write, so with waits set notes.txt appears only after
        // go().
        addAgent({.name = QStringLiteral("codex"),
            .standardOutput = "Done.\n",
            .script = (waits ? waitForGo : QByteArray()) + "printf 'hello\\n' > notes.txt\n"});
    }

    Mission* runToEnd(const MissionSetup& setup)
    {
        Mission* mission = makeMission(setup);
        finish(mission->start());
        // A failed EXPECT lets the function go on and still return the mission; ASSERT can't be
        // used here because it needs a function returning void.
        EXPECT_TRUE(waitForEnd(mission)) << logOf(mission);
        return mission;
    }

    void followUpToEnd(Mission* mission, const QString& text, const QString& agent, bool confirmed = false)
    {
        // The previous run may have left this mission in the list, and that old entry must not
        // pass for the end of the follow-up.
        ended.clear();
        finish(mission->followUp(text, Agent::find(agent).value(), std::nullopt, false, confirmed));
        EXPECT_TRUE(waitForEnd(mission)) << logOf(mission);
    }

    // For an agent that takes its prompt on the command line, this is the prompt of the latest
    // run. With no runs or no arguments it gives an empty string, so the caller's comparison fails
    // instead of constLast() being called on an empty list.
    static QString lastArgument(const QList<QStringList>& runs)
    {
        return runs.isEmpty() || runs.constLast().isEmpty() ? QString() : runs.constLast().constLast();
    }
};

// An agent that can't take input while it runs leaves messages in the queue. When its run ends,
// they are joined with a blank line between them and sent as a single prompt.
TEST_F(MissionSteeringTest, MessagesSentToANonSteerableRunGoAsOneFollowUpWhenItEnds)
{
    addCodex(true);
    Mission* mission = makeMission({.agent = QStringLiteral("codex")});
    finish(mission->start());
    ASSERT_TRUE(mission->status().is(Status::running));

    mission->send(QStringLiteral("Also fix the footer"));
    mission->send(QStringLiteral("And the header"));
    EXPECT_EQ(
        mission->queued(), (QStringList{QStringLiteral("Also fix the footer"), QStringLiteral("And the header")}));
    EXPECT_TRUE(textsOf(mission, Kind::prompt).isEmpty()) << "nothing is logged until it is sent";

    go();
    // One invocation is the original run and the second carries both messages; sending them
    // separately would need a third.
    ASSERT_TRUE(waitUntil([&] { return fakes.invocations(QStringLiteral("codex")).size() == 2; }));
    ASSERT_TRUE(waitForEnd(mission));

    const QString joined = QStringLiteral("Also fix the footer\n\nAnd the header");
    EXPECT_EQ(textsOf(mission, Kind::prompt), QStringList{joined});
    EXPECT_EQ(mission->followUps(), QStringList{joined});
    EXPECT_TRUE(mission->queued().isEmpty());
    // The follow-up's prompt is a recap with the new text at its end, after the "Now:" heading.
    EXPECT_TRUE(
        lastArgument(fakes.invocations(QStringLiteral("codex"))).endsWith(QStringLiteral("\n\nNow:\n\n") + joined));
    // The list isn't cleared in this test, so a single entry also shows that the first run's end
    // was not handed on while messages were waiting.
    EXPECT_EQ(ended, QList<Mission*>{mission}) << "handed on once, after the follow-up";
    EXPECT_TRUE(mission->status().is(Status::done));
}

// Contrast with the queued case: the message is logged as a prompt and counted as a follow-up
// while the run is still going, and the queue stays empty.
TEST_F(MissionSteeringTest, AMessageToARunningSteerableAgentIsWrittenAtOnce)
{
    addAgent({.standardOutput = R"({"type":"system","subtype":"init"})"
                                "\n",
        .script = waitForGo + "save_file \"$FAKE_DIR/claude.stdin\""});
    Mission* mission = makeMission();
    finish(mission->start());
    ASSERT_TRUE(mission->status().is(Status::running));

    mission->send(QStringLiteral("Also fix the footer"));
    EXPECT_EQ(textsOf(mission, Kind::prompt), QStringList{QStringLiteral("Also fix the footer")});
    EXPECT_EQ(mission->followUps(), QStringList{QStringLiteral("Also fix the footer")});
    // The opening message counts as the first one sent and this message as the second, which
    // matches the two lines read back from standard input below.
    EXPECT_EQ(MissionAccess(mission).run().sent, 2);
    EXPECT_TRUE(mission->queued().isEmpty());

    // A reader of standard input sees its end only after the writing side is closed, so this comes
    // before the script is let on to save what it received.
    mission->closeInput();
    go();
    ASSERT_TRUE(waitForEnd(mission));
    const QStringList messages = messagesIn(stdinOf());
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[1], QStringLiteral("Also fix the footer"));
}

// Quoted text from other people must not reach a run that was started with commands it may use
// unasked. It is held in the queue, the mission is labelled untrusted, and the next run starts
// without the allowed commands.
TEST_F(MissionSteeringTest, QuotedTextDuringATrustedRunWithAllowedCommandsWaitsForAnUntrustedRun)
{
    Defaults::shared().set(QStringLiteral("allowedCommands.octo/site"), QJsonArray{QStringLiteral("make test")});
    addAgent({.standardOutput = R"({"type":"system","subtype":"init"})"
                                "\n",
        .script = waitForGo});
    Mission* mission = makeMission();
    finish(mission->start());
    ASSERT_TRUE(mission->status().is(Status::running));
    // The status can turn to running before the script has recorded its arguments, so the record
    // is awaited before it is read.
    ASSERT_TRUE(waitUntil([&] { return !fakes.invocations(QStringLiteral("claude")).isEmpty(); }));
    EXPECT_TRUE(fakes.invocations(QStringLiteral("claude")).constFirst().contains(QStringLiteral("--allowedTools")));

    mission->sendQuoted(QStringLiteral("> the build fails on main"), QStringLiteral("comment by @someone"));
    mission->sendQuoted(QStringLiteral("> and on the branch"), QStringLiteral("review by @other"));
    EXPECT_EQ(mission->untrusted(), QStringLiteral("comment by @someone")) << "the first label stays";
    EXPECT_EQ(mission->queued().size(), 2);
    // The count stays at the opening message, although this agent could have taken both quotes at
    // once.
    EXPECT_EQ(MissionAccess(mission).run().sent, 1) << "nothing quoted reached the run that may run commands";

    mission->closeInput();
    go();
    // The go file is still there, so the second run doesn't wait. It is the run that carries the
    // two quotes, and its arguments must lack the flag the first run had.
    ASSERT_TRUE(waitUntil([&] { return fakes.invocations(QStringLiteral("claude")).size() == 2; }));
    ASSERT_TRUE(waitForEnd(mission)) << logOf(mission);
    EXPECT_FALSE(fakes.invocations(QStringLiteral("claude")).constLast().contains(QStringLiteral("--allowedTools")));
}

// Without allowed commands there is nothing to hold the quote back for: it goes to the live run as
// the second message sent, and the mission is still labelled with its source.
TEST_F(MissionSteeringTest, QuotedTextGoesStraightToASteerableRunWithoutAllowedCommands)
{
    addAgent({.standardOutput = R"({"type":"system","subtype":"init"})"
                                "\n",
        .script = waitForGo + "save_file \"$FAKE_DIR/claude.stdin\""});
    Mission* mission = makeMission();
    finish(mission->start());

    mission->sendQuoted(QStringLiteral("> the build fails"), QStringLiteral("comment by @someone"));
    EXPECT_EQ(mission->untrusted(), QStringLiteral("comment by @someone"));
    EXPECT_EQ(MissionAccess(mission).run().sent, 2);
    EXPECT_TRUE(mission->queued().isEmpty());
    mission->closeInput();
    go();
    ASSERT_TRUE(waitForEnd(mission));
}

TEST_F(MissionSteeringTest, QueueingInterruptsTheRunAndSendsTheQueueOnceItHasStopped)
{
    // The first run waits to be interrupted; the follow-up ends at once.
    addAgent({.name = QStringLiteral("codex"),
        .standardOutput = "\n",
        .script = "if [ -e \"$FAKE_DIR/ran\" ]; then exit 0; fi\ntouch \"$FAKE_DIR/ran\"\necho Working.\nsleep 600"});
    Mission* mission = makeMission({.agent = QStringLiteral("codex")});
    finish(mission->start());
    // The script creates its marker file before it prints this line, so seeing the line proves the
    // marker exists. Interrupting earlier could leave the follow-up without the marker, and it
    // would then sleep for 600 seconds as well.
    ASSERT_TRUE(waitUntil([&] { return textsOf(mission, Kind::agent).contains(QStringLiteral("Working.")); }));

    mission->queue(QStringLiteral("Change of plan"));
    // The status changes within the call to queue(); the follow-up itself starts later, once the
    // process is gone.
    EXPECT_TRUE(mission->status().is(Status::stopped));
    ASSERT_TRUE(waitUntil([&] { return fakes.invocations(QStringLiteral("codex")).size() == 2; })) << logOf(mission);
    ASSERT_TRUE(waitForEnd(mission)) << logOf(mission);

    const QStringList texts = textsOf(mission);
    const qsizetype stopped = texts.indexOf(QStringLiteral("stopped"));
    ASSERT_GE(stopped, 0);
    // The queued text must be the very next log line after the stop, with nothing from the
    // interrupted run in between.
    EXPECT_EQ(texts.indexOf(QStringLiteral("Change of plan")), stopped + 1);
    EXPECT_TRUE(mission->status().is(Status::done));
    EXPECT_EQ(ended, QList<Mission*>{mission}) << "only the follow-up's end is handed on";
    // The request to send the queue after a stop is used up by that stop, so a later plain stop
    // doesn't inherit it.
    EXPECT_FALSE(mission->sendQueueOnStop());
}

// Covers an interruption before any agent process exists. Holding the gate keeps the first start
// in its set-up, so the order of the stop, the new prompt and the agent's launch can be checked
// step by step.
TEST_F(MissionSteeringTest, QueueingDuringSetUpStopsItAndOnlyTheFollowUpRunsItsAgent)
{
    addAgent();
    holdGate();
    Mission* mission = makeMission();
    // The task is kept and not waited for, because it can't complete while the gate is held.
    auto start = mission->start();

    mission->queue(QStringLiteral("Use the new logo"));
    EXPECT_EQ(textsOf(mission).constLast(), QStringLiteral("stopped"));
    ASSERT_TRUE(waitUntil([&] { return textsOf(mission, Kind::prompt).size() == 1; }));
    EXPECT_EQ(textsOf(mission).constLast(), QStringLiteral("Use the new logo"));
    // The follow-up has already logged its prompt but is itself waiting for the gate, so the
    // mission is preparing again and not stopped.
    EXPECT_TRUE(mission->status().is(Status::preparing));

    releaseGate();
    ASSERT_TRUE(waitUntil([&] { return !ended.isEmpty(); }, 30000)) << logOf(mission);
    // The interrupted start has to return as well, not stay suspended behind the follow-up that
    // replaced it.
    EXPECT_TRUE(start.isReady());
    // The first start must notice that it was stopped and not launch its agent; the one invocation
    // belongs to the follow-up.
    EXPECT_EQ(fakes.invocations(QStringLiteral("claude")).size(), 1);
    EXPECT_TRUE(mission->status().is(Status::done));
    EXPECT_EQ(textsOf(mission, Kind::error), QStringList{QStringLiteral("stopped")});
    EXPECT_TRUE(messagesIn(stdinOf()).constFirst().endsWith(QStringLiteral("Now:\n\nUse the new logo")));
}

// A stop returns before the old process has exited. A follow-up asked for in that gap has to wait
// for the exit, so that two agents don't work for one mission at once.
TEST_F(MissionSteeringTest, AFollowUpRightAfterAStopStartsOnceTheStoppedAgentHasExited)
{
    addCodex(true);
    Mission* mission = makeMission({.agent = QStringLiteral("codex")});
    finish(mission->start());
    ASSERT_TRUE(waitUntil([&] { return textsOf(mission, Kind::agent).contains(QStringLiteral("Done.")); }));

    mission->stop();
    ASSERT_TRUE(mission->process()) << "the agent is still exiting";
    go(); // lets the follow-up's run end
    // Cleared after the stop, so that the wait below is met by the follow-up's end alone.
    ended.clear();
    finish(mission->followUp(QStringLiteral("Try the footer instead"), mission->agent(), std::nullopt, false));
    ASSERT_TRUE(waitUntil([&] { return ended.contains(mission); }, 30000)) << logOf(mission);

    const QList<QStringList> runs = fakes.invocations(QStringLiteral("codex"));
    ASSERT_EQ(runs.size(), 2) << logOf(mission);
    EXPECT_TRUE(lastArgument(runs).endsWith(QStringLiteral("\n\nNow:\n\nTry the footer instead")));
    const QStringList texts = textsOf(mission);
    EXPECT_LT(texts.indexOf(QStringLiteral("stopped")), texts.indexOf(QStringLiteral("Try the footer instead")))
        << logOf(mission);
    EXPECT_EQ(textsOf(mission, Kind::prompt), QStringList{QStringLiteral("Try the footer instead")});
    EXPECT_TRUE(mission->status().is(Status::done));
    EXPECT_EQ(ended, QList<Mission*>{mission});
}

// Two texts compete for the next run here: one queued by the interruption and one sent directly
// while the agent is exiting. The direct one takes the second run and the queued one the third,
// though it was queued first.
TEST_F(MissionSteeringTest, AFollowUpDuringAnInterruptionGoesFirstAndTheQueueAfterItsRun)
{
    addCodex(true);
    Mission* mission = makeMission({.agent = QStringLiteral("codex")});
    finish(mission->start());
    ASSERT_TRUE(waitUntil([&] { return textsOf(mission, Kind::agent).contains(QStringLiteral("Done.")); }));

    mission->queue(QStringLiteral("Queued during the run"));
    ASSERT_TRUE(mission->process()) << "the agent is still exiting";
    go();
    ended.clear();
    finish(mission->followUp(QStringLiteral("Sent after the stop"), mission->agent(), std::nullopt, false));
    ASSERT_TRUE(waitUntil([&] { return ended.contains(mission); }, 30000)) << logOf(mission);

    const QList<QStringList> runs = fakes.invocations(QStringLiteral("codex"));
    ASSERT_EQ(runs.size(), 3) << logOf(mission);
    EXPECT_TRUE(runs[1].constLast().endsWith(QStringLiteral("Now:\n\nSent after the stop")));
    EXPECT_TRUE(runs[2].constLast().endsWith(QStringLiteral("Now:\n\nQueued during the run")));
    EXPECT_EQ(textsOf(mission, Kind::prompt),
        (QStringList{QStringLiteral("Sent after the stop"), QStringLiteral("Queued during the run")}));
    EXPECT_TRUE(mission->queued().isEmpty());
    // The end of the second run must not be handed on, because the queue still holds a text at
    // that point.
    EXPECT_EQ(ended, QList<Mission*>{mission}) << "handed on once, after the last run";
}

// Goes from one agent to another and back. The same agent resumes its stored session and gets a
// short message; an agent that has no session gets the brief, a recap of earlier requests and the
// new text.
TEST_F(MissionSteeringTest, FollowUpsContinueTheSessionOfTheSameAgentAndRecapForAnother)
{
    addAgent();
    addCodex(false);
    Mission* mission = runToEnd({});
    const QString session = mission->sessionID().value_or(QString());
    // With an empty session the checks for it in the arguments below would prove nothing.
    ASSERT_FALSE(session.isEmpty());

    followUpToEnd(mission, QStringLiteral("Now the footer"), QStringLiteral("claude"));
    EXPECT_TRUE(fakes.invocations(QStringLiteral("claude")).constLast().contains(QStringLiteral("--resume")));
    EXPECT_TRUE(fakes.invocations(QStringLiteral("claude")).constLast().contains(session));
    EXPECT_EQ(messagesIn(stdinOf()).constFirst(),
        QStringLiteral("A follow-up from the person running Quillmore (same rules as before):\n\nNow the footer"));
    EXPECT_FALSE(textsOf(mission).join(QLatin1Char('\n')).contains(QStringLiteral("takes over")));

    followUpToEnd(mission, QStringLiteral("Tidy up"), QStringLiteral("codex"));
    EXPECT_EQ(mission->agent().id, QStringLiteral("codex"));
    EXPECT_TRUE(textsOf(mission, Kind::info).contains(QStringLiteral("Codex takes over with a recap")));
    const QString recap = lastArgument(fakes.invocations(QStringLiteral("codex")));
    EXPECT_TRUE(recap.startsWith(mission->brief() + QStringLiteral("\n\nYou are continuing earlier work")));
    // The recap numbers the original task first and then the earlier follow-ups; the current
    // request is left out of the list and comes at the end.
    EXPECT_TRUE(recap.contains(QStringLiteral("1. Fix the login page\n\n2. Now the footer")));
    EXPECT_TRUE(recap.endsWith(QStringLiteral("Now:\n\nTidy up")));
    EXPECT_EQ(mission->sessionID(), session) << "an agent without sessions leaves the stored one alone";

    followUpToEnd(mission, QStringLiteral("Back to you"), QStringLiteral("claude"));
    // The run by the other agent in between left the stored session intact, so the first agent can
    // pick it up again.
    EXPECT_TRUE(fakes.invocations(QStringLiteral("claude")).constLast().contains(session));
    EXPECT_TRUE(mission->status().is(Status::done));
}

TEST_F(MissionSteeringTest, AFollowUpRemakesALostWorktreeOnTheMissionsBranch)
{
    addAgent();
    Mission* mission = runToEnd({});
    const QString worktree = mission->worktree().value_or(QString());
    // Committing puts the work into the clone's object store and onto the branch, where it
    // survives the loss of the directory. Uncommitted files would be lost with it.
    TempRepo::git(worktree, {QStringLiteral("add"), QStringLiteral("-A")});
    TempRepo::git(
        worktree, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("Work")});
    QDir(worktree).removeRecursively();

    followUpToEnd(mission, QStringLiteral("Carry on"), QStringLiteral("claude"));
    EXPECT_EQ(mission->worktree(), worktree);
    EXPECT_TRUE(QFile::exists(worktree + QStringLiteral("/notes.txt"))) << "the committed work is back";
    // The step is logged once by the first set-up and once by the follow-up that makes the
    // worktree again.
    EXPECT_EQ(textsOf(mission, Kind::step).count(QStringLiteral("working copy ready on mission/fix-login-3f2a")), 2);
    EXPECT_TRUE(mission->status().is(Status::done));
}

TEST_F(MissionSteeringTest, AFollowUpWhoseBranchIsGoneEverywhereStartsAgainFromTheBase)
{
    addAgent();
    Mission* mission = runToEnd({});
    const QString worktree = mission->worktree().value_or(QString());
    // The worktree goes first because git won't delete a branch that is checked out in one. The
    // force option is needed since the agent's uncommitted files would make git refuse the
    // removal.
    TempRepo::git(
        userClone, {QStringLiteral("worktree"), QStringLiteral("remove"), QStringLiteral("--force"), worktree});
    TempRepo::git(
        userClone, {QStringLiteral("branch"), QStringLiteral("-D"), QStringLiteral("mission/fix-login-3f2a")});

    followUpToEnd(mission, QStringLiteral("Carry on"), QStringLiteral("claude"));
    EXPECT_TRUE(textsOf(mission, Kind::error)
                    .contains(QStringLiteral("the earlier changes are gone; starting again from main")));
    // HEAD equal to the origin's main proves that the new branch starts at the base and holds no
    // earlier work.
    EXPECT_EQ(TempRepo::git(worktree, {QStringLiteral("rev-parse"), QStringLiteral("HEAD")}).output(),
        repo.originCommit(QStringLiteral("main")));
    EXPECT_TRUE(mission->status().is(Status::done));
}

TEST_F(MissionSteeringTest, AWorktreeThatCannotBeRemadeFailsTheFollowUp)
{
    addAgent();
    Mission* mission = runToEnd({});
    const QString worktree = mission->worktree().value_or(QString());
    QDir(worktree).removeRecursively();
    // Another worktree of the clone holds the branch now, so git refuses to add it.
    TempRepo::git(userClone, {QStringLiteral("worktree"), QStringLiteral("prune")});
    repo.addWorktree(userClone, QStringLiteral("elsewhere"), QStringLiteral("other"));
    TempRepo::git(repo.root() + QStringLiteral("/elsewhere"),
        {QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("mission/fix-login-3f2a")});

    ended.clear();
    finish(mission->followUp(QStringLiteral("Carry on"), mission->agent(), std::nullopt, false));
    ASSERT_TRUE(mission->status().is(Status::failed));
    EXPECT_TRUE(mission->status().message.startsWith(QStringLiteral("Couldn't make the working copy again: ")));
    // A failed set-up must release the gate too, or later work on the same repository would be
    // kept waiting.
    EXPECT_FALSE(RepoGate::shared().busy(QStringLiteral("octo/site")));
    // The single invocation is the first run; the follow-up fails before it launches an agent.
    EXPECT_EQ(fakes.invocations(QStringLiteral("claude")).size(), 1);
}

TEST_F(MissionSteeringTest, RequestsThatDoNotFitTheMissionsStateChangeNothing)
{
    addAgent({.standardOutput = R"({"type":"system","subtype":"init"})"
                                "\n",
        .script = waitForGo});
    Mission* mission = makeMission();
    finish(mission->start());
    ASSERT_TRUE(mission->status().is(Status::running));
    const qsizetype lines = mission->log().size();

    // A follow-up asked for during a run is dropped without a log line, unlike send(), which
    // accepts text at that point.
    finish(mission->followUp(QStringLiteral("too early"), mission->agent(), std::nullopt, false));
    EXPECT_EQ(mission->log().size(), lines);
    EXPECT_TRUE(mission->followUps().isEmpty());

    mission->closeInput();
    go();
    ASSERT_TRUE(waitForEnd(mission));
    const auto status = mission->status();
    const auto endedAt = mission->endedAt();
    // Stopping a finished mission must neither turn done into stopped nor move its end time.
    mission->stop();
    EXPECT_EQ(mission->status(), status);
    EXPECT_EQ(mission->endedAt(), endedAt);

    mission->send(QStringLiteral("later"));
    EXPECT_EQ(mission->queued(), QStringList{QStringLiteral("later")}) << "kept for the application to start";
    // Positions count from zero, so with one entry 1 is out of range and is ignored, while 0
    // removes the entry.
    mission->unqueue(1);
    EXPECT_EQ(mission->queued().size(), 1);
    mission->unqueue(0);
    EXPECT_TRUE(mission->queued().isEmpty());
}

TEST_F(MissionSteeringTest, TheResumeBriefKeepsTheLastTwelveLinesThatAreNotPrompts)
{
    Mission* mission = makeMission();
    // Multiples of 6 become prompts: 6, 12, 18, 24 and 30. That leaves 25 other lines of the 30.
    for (int i = 1; i <= 30; ++i)
        mission->addLine(QStringLiteral("line %1").arg(i), i % 6 == 0 ? Kind::prompt : Kind::info);
    MissionAccess(mission).setChangedFiles({QStringLiteral("a.txt"), QStringLiteral("b.txt")});
    MissionAccess(mission).setPrURL(QStringLiteral("https://github.com/octo/site/pull/9"));

    QStringList tail;
    for (int i = 1; i <= 30; ++i) {
        if (i % 6 != 0)
            tail.append(QStringLiteral("  line %1").arg(i));
    }
    ASSERT_EQ(tail.size(), 25);
    tail = tail.mid(13);
    // The whole text is compared, so any change to the wording or spacing of the brief has to be
    // made here too. The stored pull request address shows up only as the sentence saying there is
    // one.
    EXPECT_EQ(mission->resumeBrief({QStringLiteral("Second ask")}, QStringLiteral("Third ask")),
        QStringLiteral("You are continuing earlier work on this branch. The working copy already has the changes "
                       "made so far (files changed: a.txt, b.txt); see them with `git diff origin/main`. They are "
                       "in a pull request already.\n\nWhat was asked before, in order:\n\n1. Fix the login page\n\n"
                       "2. Second ask\n\nThe end of the last run's log:\n")
            + tail.join(QLatin1Char('\n')) + QStringLiteral("\n\nNow:\n\nThird ask"));

    // A mission that hasn't run yet covers the empty cases: no changed files, no pull request
    // sentence, no earlier follow-ups and an empty log.
    Mission* fresh = makeMission();
    EXPECT_EQ(fresh->resumeBrief({}, QStringLiteral("Go")),
        QStringLiteral("You are continuing earlier work on this branch. The working copy already has the changes "
                       "made so far (files changed: nothing yet); see them with `git diff origin/main`.\n\nWhat was "
                       "asked before, in order:\n\n1. Fix the login page\n\nThe end of the last run's log:\n  "
                       "(nothing)\n\nNow:\n\nGo"));
}

// Text written by other people never reaches an agent that runs commands
// without asking, whichever way it would travel, unless the user confirmed it.
class OutsideTextTest : public MissionSteeringTest {
protected:
    // Just the opening of the message, so it can serve both as a prefix check and as a filter on
    // the error lines.
    static inline const QString refusal = QStringLiteral("Crush runs commands without asking");

    void SetUp() override { addAgent({.name = QStringLiteral("crush"), .standardOutput = "Done.\n"}); }
    // One test gives this agent extra arguments; resetting them after each test keeps them from
    // changing what later tests launch.
    void TearDown() override { setAgentArgs(QStringLiteral("codex"), QString()); }

    // A finished Crush mission that quotes an issue (confirmed when it started).
    Mission* finishedUntrusted()
    {
        Mission* mission = makeMission({.agent = QStringLiteral("crush"), .untrusted = QStringLiteral("issue #12")});
        // The argument is the confirmation; without it this start would fail, as the first test
        // below checks.
        finish(mission->start(true));
        EXPECT_TRUE(waitForEnd(mission));
        EXPECT_TRUE(mission->status().is(Status::done));
        return mission;
    }
    int runs() const { return static_cast<int>(fakes.invocations(QStringLiteral("crush")).size()); }
    // Counts the error lines that contain the refusal text, so other errors in the log don't
    // disturb the number.
    static int refusals(const Mission* mission)
    {
        return static_cast<int>(textsOf(mission, Kind::error).filter(refusal).size());
    }
};

TEST_F(OutsideTextTest, AStartIsRefusedBeforeAnythingIsSetUpUnlessConfirmed)
{
    Mission* refused = makeMission({.agent = QStringLiteral("crush"), .untrusted = QStringLiteral("issue #12")});
    finish(refused->start());
    ASSERT_TRUE(refused->status().is(Status::failed));
    EXPECT_TRUE(refused->status().message.startsWith(
        refusal + QStringLiteral(", so text written by other people (issue #12)")));
    EXPECT_EQ(textsOf(refused, Kind::error), QStringList{refused->status().message});
    // No worktree and no invocation show that the check comes before the set-up, not just before
    // the launch.
    EXPECT_FALSE(refused->worktree());
    EXPECT_EQ(runs(), 0);

    finishedUntrusted();
    EXPECT_EQ(runs(), 1);
}

TEST_F(OutsideTextTest, SendingAndQueueingAreRefusedUnlessConfirmed)
{
    Mission* mission = finishedUntrusted();

    mission->send(QStringLiteral("one"));
    mission->queue(QStringLiteral("two"));
    EXPECT_TRUE(mission->queued().isEmpty());
    // Each refused request logs its own error, and neither text is kept in the queue for later.
    EXPECT_EQ(refusals(mission), 2);

    mission->send(QStringLiteral("one"), true);
    mission->queue(QStringLiteral("two"), true);
    // The mission has already ended, so confirmed texts wait in the queue, in the order they were
    // given, and no run starts.
    EXPECT_EQ(mission->queued(), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_EQ(refusals(mission), 2);
}

TEST_F(OutsideTextTest, AFollowUpIsRefusedUnlessConfirmed)
{
    Mission* mission = finishedUntrusted();
    const auto status = mission->status();

    finish(mission->followUp(QStringLiteral("More"), mission->agent(), std::nullopt, false));
    // The refusal leaves the mission as it was, still done, and adds only an error line; the text
    // isn't recorded as a follow-up.
    EXPECT_EQ(mission->status(), status);
    EXPECT_TRUE(mission->followUps().isEmpty());
    EXPECT_EQ(refusals(mission), 1);
    EXPECT_EQ(runs(), 1);

    followUpToEnd(mission, QStringLiteral("More"), QStringLiteral("crush"), true);
    EXPECT_EQ(runs(), 2);
    EXPECT_TRUE(mission->status().is(Status::done));
}

// The check looks at the agent that would receive the text, not the one that ran before: a mission
// that was fine with its first agent is refused when it changes hands, and keeps that first agent.
TEST_F(OutsideTextTest, AnUntrustedMissionCannotBeHandedToSuchAnAgentUnconfirmed)
{
    addAgent();
    Mission* mission = runToEnd({.untrusted = QStringLiteral("issue #12")});
    ASSERT_TRUE(mission->status().is(Status::done)) << "Claude Code asks before it runs commands";

    finish(mission->followUp(
        QStringLiteral("Over to Crush"), Agent::find(QStringLiteral("crush")).value(), std::nullopt, false));
    EXPECT_EQ(mission->agent().id, QStringLiteral("claude"));
    EXPECT_EQ(refusals(mission), 1);
    EXPECT_EQ(runs(), 0);
}

// Whether an agent counts as running commands unasked depends on its extra arguments as well as
// its kind. With this flag set, both an untrusted start and a quote sent afterwards are refused.
TEST_F(OutsideTextTest, ExtraArgumentsThatLetTheAgentRunAnythingMakeItOneThatRunsCommands)
{
    const QString codexRefusal = QStringLiteral("Codex runs commands without asking");
    addCodex(false);
    setAgentArgs(QStringLiteral("codex"), QStringLiteral("--dangerously-bypass-approvals-and-sandbox"));
    const auto codexRuns = [this] { return fakes.invocations(QStringLiteral("codex")); };

    Mission* refused = makeMission({.agent = QStringLiteral("codex"), .untrusted = QStringLiteral("issue #12")});
    finish(refused->start());
    ASSERT_TRUE(refused->status().is(Status::failed)) << logOf(refused);
    EXPECT_TRUE(refused->status().message.startsWith(codexRefusal));
    EXPECT_TRUE(codexRuns().isEmpty());

    // The same agent and flag are accepted here because this mission carries no text from other
    // people.
    Mission* mission = runToEnd({.agent = QStringLiteral("codex")});
    ASSERT_TRUE(mission->status().is(Status::done)) << logOf(mission);
    mission->sendQuoted(QStringLiteral("> it crashes"), QStringLiteral("comment by @someone"));
    // A refused quote must not leave its label behind, or later requests would be treated as
    // untrusted because of text that was never taken in.
    EXPECT_FALSE(mission->untrusted());
    EXPECT_TRUE(mission->queued().isEmpty());
    EXPECT_EQ(textsOf(mission, Kind::error).filter(codexRefusal).size(), 1);

    // Confirmed, the quote goes to a run that carries the flag.
    mission->sendQuoted(QStringLiteral("> it crashes"), QStringLiteral("comment by @someone"), true);
    ended.clear();
    mission->sendQueued();
    // The two runs are the plain one and the one carrying the confirmed quote; the refused mission
    // launched nothing.
    ASSERT_TRUE(waitUntil([&] { return codexRuns().size() == 2; }));
    ASSERT_TRUE(waitForEnd(mission));
    EXPECT_TRUE(mission->status().is(Status::done)) << logOf(mission);
    EXPECT_TRUE(codexRuns().constLast().contains(QStringLiteral("--dangerously-bypass-approvals-and-sandbox")));
}

TEST_F(OutsideTextTest, QuotingIsRefusedWithoutMarkingTheMissionUnlessConfirmed)
{
    Mission* mission = makeMission({.agent = QStringLiteral("crush")});
    // No confirmation is needed to start, as nothing in the mission comes from other people yet;
    // the quote below is what brings such text in.
    finish(mission->start());
    ASSERT_TRUE(waitForEnd(mission));

    mission->sendQuoted(QStringLiteral("> it crashes"), QStringLiteral("comment by @someone"));
    EXPECT_FALSE(mission->untrusted());
    EXPECT_TRUE(mission->queued().isEmpty());
    EXPECT_EQ(refusals(mission), 1);

    mission->sendQuoted(QStringLiteral("> it crashes"), QStringLiteral("comment by @someone"), true);
    EXPECT_EQ(mission->untrusted(), QStringLiteral("comment by @someone"));
    EXPECT_EQ(mission->queued(), QStringList{QStringLiteral("> it crashes")});

    // The confirmation travels with the queue to the run that carries it.
    ended.clear();
    // This call takes no confirmation of its own, so the one given with the quote has to be
    // remembered, or a second refusal would be logged and no run started.
    mission->sendQueued();
    ASSERT_TRUE(waitUntil([&] { return runs() == 2; }));
    ASSERT_TRUE(waitForEnd(mission));
    EXPECT_EQ(refusals(mission), 1);
    EXPECT_TRUE(mission->status().is(Status::done)) << logOf(mission);
}

} // namespace mission_steering_integration_test
} // namespace
