/*
 * Takes missions through a whole run: finding or making a clone, passing the repository's gate,
 * fetching, creating a worktree, running a fake agent, and reading the changes it left. Waiting
 * happens in two stages, since start() finishes once set-up is over and the agent is launched or
 * the set-up has failed, while waitForEnd() waits for the run itself. Results are read from the
 * mission's log, status and files, from the input and arguments the fake recorded, and from the
 * list of missions handed on when they ended. Other tests cover failures, queueing, stops and
 * leftover processes, and the last one runs the real Claude Code.
 */
#include "support/mission_fixture.h"
#include "support/case_name.h"
#include "support/task_wait.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>
#include <tuple>

namespace {
// Its own names, apart from the files compiled with it.
namespace mission_run_integration_test {

// Whether the needles appear in the texts in this order (others may lie between).
::testing::AssertionResult inOrder(const QStringList& texts, const QStringList& needles)
{
    // The search position only moves forward. With texts a, b, a and needles a, a, the matches are
    // at 0 and 2; with needles b, b the second search starts at 2 and fails. A needle has to equal
    // a whole text, not just part of one.
    qsizetype at = 0;
    for (const QString& needle : needles) {
        at = texts.indexOf(needle, at);
        if (at < 0)
            return ::testing::AssertionFailure() << "\"" << needle.toStdString() << "\" missing or out of order in:\n"
                                                 << texts.join(QLatin1Char('\n')).toStdString();
        // Steps past the match, so a repeated needle needs a second occurrence and can't be
        // satisfied twice by the same text.
        ++at;
    }
    return ::testing::AssertionSuccess();
}

// Resolves a revision to its full hash, so commits in the worktree, the clone and origin can be
// compared as plain strings.
QString headOf(const QString& folder, const QString& revision = QStringLiteral("HEAD"))
{
    return TempRepo::git(folder, {QStringLiteral("rev-parse"), revision}).output();
}

// The text of the first user message a steerable agent read.
QString firstMessage(const QByteArray& input)
{
    // The agent's input is one JSON object per line, so the first newline ends the first message
    // and later messages don't disturb the parsing.
    const QJsonObject message = QJsonDocument::fromJson(input.left(input.indexOf('\n'))).object();
    // Follows message.content[0].text. Qt's JSON types turn a missing step into an empty value, so
    // input of another shape gives an empty string and a failed comparison, not a crash.
    return message.value(u"message").toObject().value(u"content").toArray().at(0).toObject().value(u"text").toString();
}

class MissionRunTest : public MissionFixture { };

// The plain successful run, checked from end to end. The tests after it change one condition each
// and check mainly what differs from here.
TEST_F(MissionRunTest, RunsFromTheUsersCloneThroughTheAgentToDone)
{
    addAgent();
    Mission* mission = makeMission();
    finish(mission->start());
    ASSERT_TRUE(waitForEnd(mission)) << logOf(mission);

    EXPECT_TRUE(mission->status().is(Status::done));
    EXPECT_EQ(ended, QList<Mission*>{mission});
    EXPECT_EQ(mission->checkout(), userClone);
    // The clone that was found is remembered under the repository's name, and a later mission can
    // go straight to it.
    EXPECT_EQ(Defaults::shared().string(QStringLiteral("checkout.octo/site")), userClone);
    EXPECT_EQ(mission->worktree(), expectedWorktree());
    const QString worktree = mission->worktree().value_or(QString());
    EXPECT_EQ(TempRepo::git(worktree, {QStringLiteral("branch"), QStringLiteral("--show-current")}).output(),
        QStringLiteral("mission/fix-login-3f2a"));
    // The worktree starts at origin's main and still stands there, so the agent's work is
    // uncommitted changes and not a commit.
    EXPECT_EQ(headOf(worktree), repo.originCommit(QStringLiteral("main")));

    // Other lines may lie between these, so a new log line doesn't break the test, but a change in
    // the order of the steps does.
    EXPECT_TRUE(inOrder(textsOf(mission),
        {QStringLiteral("using your clone at ~/Projects/site"), QStringLiteral("fetching main"),
            QStringLiteral("working copy ready on mission/fix-login-3f2a"), QStringLiteral("Claude Code started"),
            QStringLiteral("Looking at the README first."), QStringLiteral("FAIL parser_test"),
            QStringLiteral("cost $0.42"), QStringLiteral("finished \u00B7 2 files changed")}));
    EXPECT_EQ(textsOf(mission, Kind::success), QStringList{QStringLiteral("finished \u00B7 2 files changed")});
    EXPECT_DOUBLE_EQ(mission->cost(), 0.42);
    EXPECT_EQ(mission->changedFiles(), (QStringList{QStringLiteral("README.md"), QStringLiteral("notes.txt")}));
    EXPECT_EQ(mission->added(), 2);
    EXPECT_EQ(mission->removed(), 0);
    EXPECT_TRUE(mission->uncommitted());
    EXPECT_FALSE(mission->plan());

    // A new session of its own, and the brief followed by the prompt as the first message.
    ASSERT_TRUE(mission->sessionID());
    EXPECT_EQ(mission->sessionAgent(), QStringLiteral("claude"));
    const QList<QStringList> runs = fakes.invocations(QStringLiteral("claude"));
    ASSERT_EQ(runs.size(), 1);
    // The session ID must be on the agent's command line, or the mission would hold an ID that the
    // agent never heard of.
    EXPECT_TRUE(runs[0].contains(*mission->sessionID()));
    EXPECT_EQ(firstMessage(stdinOf()), mission->brief() + QStringLiteral("\n\nFix the login page"));
}

// A repository the agent made in its worktree without a commit: git cannot take
// it in, and that must not read as a run that changed nothing.
TEST_F(MissionRunTest, ChangesGitCannotReadAreReportedAndTheRestIsKept)
{
    // What decides the ending is whether anything readable is left. With notes.txt beside the
    // broken folder the run closes as a success with one file; with nothing else it must say that
    // the changes couldn't be read, not that there were none.
    const struct {
        const char* branch;
        QByteArray script;
        QStringList files;
        QString closing;
        Kind closingKind;
        QString title;
    } cases[] = {
        {"mission/beside-other-work", "git init -q vendor/lib\nprintf 'hello\\n' > notes.txt\n",
            {QStringLiteral("notes.txt")}, QStringLiteral("finished \u00B7 1 file changed"), Kind::success,
            QStringLiteral("Ready to review")},
        {"mission/nothing-else", "git init -q vendor/lib\n", {},
            QStringLiteral("finished \u00B7 couldn't read the changes"), Kind::error,
            QStringLiteral("Couldn't read changes")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.branch);
        addAgent({.script = c.script});
        // Both missions work in the same clone, so each needs a branch of its own: git refuses to
        // create one that is already there.
        Mission* mission = makeMission({.branch = QLatin1String(c.branch)});
        finish(mission->start());
        ASSERT_TRUE(waitForEnd(mission)) << logOf(mission);

        EXPECT_TRUE(mission->status().is(Status::done)) << logOf(mission);
        EXPECT_EQ(mission->changedFiles(), c.files);
        EXPECT_TRUE(mission->diffProblem().value_or(QString()).contains(QStringLiteral("vendor/lib")));
        const QStringList errors = textsOf(mission, Kind::error);
        // The filter matches part of a text, so a count of 1 means that the problem was reported
        // once and not repeated.
        EXPECT_EQ(errors.filter(QStringLiteral("Some changes couldn't be read: ")).size(), 1) << logOf(mission);
        EXPECT_EQ(textsOf(mission).constLast(), c.closing);
        EXPECT_EQ(mission->log().constLast().kind, c.closingKind);
        EXPECT_EQ(mission->statusTitle(), c.title);
    }
}

TEST_F(MissionRunTest, APlanningRunBringsBackThePlanFileAndChangesNothingOfItsOwn)
{
    // With this script the fake changes nothing in the worktree, which the empty file list below
    // relies on.
    addAgent({.script = "save_file \"$FAKE_DIR/claude.stdin\""});
    Mission* mission = makeMission({.planning = true});
    finish(mission->start());
    ASSERT_TRUE(waitForEnd(mission));

    EXPECT_TRUE(mission->status().is(Status::done));
    EXPECT_EQ(mission->plan(), QStringLiteral("1. Add notes.txt\n2. Mention it in the README"));
    EXPECT_TRUE(inOrder(textsOf(mission), {QStringLiteral("Claude Code is planning"), QStringLiteral("plan ready")}));
    EXPECT_TRUE(mission->changedFiles().isEmpty());
    // Only the end is compared: the brief comes first, then the prompt, and the instruction to
    // plan only comes last.
    EXPECT_TRUE(firstMessage(stdinOf()).endsWith(QStringLiteral(
        "Fix the login page\n\nPlan only, this time: don't change any files. Look at what you need to, then reply "
        "with a short plan of the change: the files you'd touch and what you'd do in each, and anything you'd want to "
        "check first. The person running Quillmore will read it and tell you to go ahead.")));
    EXPECT_EQ(ended, QList<Mission*>{mission});
}

// Two clones of the repository exist here, and the remembered one must win. The pull request comes
// from the repository itself, so its branch can be fetched by name.
TEST_F(MissionRunTest, ARememberedCloneServesAPullRequestOfTheSameRepositoryFromItsHeadBranch)
{
    const QString head = repo.commitToOrigin(QStringLiteral("feature/x"), {{QStringLiteral("feature.txt"), "x\n"}});
    const QString remembered = addUserClone(QDir::homePath() + QStringLiteral("/work/my-site"));
    Defaults::shared().set(QStringLiteral("checkout.octo/site"), remembered);
    addAgent();
    // "Octo/Site" differs from octo/site only in letter case and must count as the same
    // repository, or the pull request would be treated as one from a fork.
    Mission* mission =
        makeMission({.target = MissionTarget{
                         .branch = QStringLiteral("feature/x"), .pr = 42, .headRepo = QStringLiteral("Octo/Site")}});
    finish(mission->start());
    ASSERT_TRUE(waitForEnd(mission));

    EXPECT_EQ(mission->checkout(), remembered);
    // The line about using a clone is for one that was just discovered; a remembered clone is used
    // without it.
    EXPECT_FALSE(textsOf(mission).join(QLatin1Char('\n')).contains(QStringLiteral("using your clone")));
    EXPECT_TRUE(textsOf(mission).contains(QStringLiteral("fetching feature/x")));
    const QString worktree = mission->worktree().value_or(QString());
    // The work starts from the pull request's latest commit but on the mission's own branch, so
    // the local copy of feature/x isn't touched.
    EXPECT_EQ(headOf(worktree), head);
    EXPECT_EQ(TempRepo::git(worktree, {QStringLiteral("branch"), QStringLiteral("--show-current")}).output(),
        QStringLiteral("mission/fix-login-3f2a"));
    // The diff is the mission's own work, not the pull request's.
    EXPECT_EQ(mission->changedFiles(), (QStringList{QStringLiteral("README.md"), QStringLiteral("notes.txt")}));
}

// A fork's branch doesn't exist on origin, where GitHub offers the commits under the pull
// request's number instead.
TEST_F(MissionRunTest, AForksPullRequestIsFetchedFromItsPullRef)
{
    const QString head = repo.commitToOrigin(QStringLiteral("contrib"), {{QStringLiteral("fork.txt"), "fork\n"}});
    repo.createPullRef(42, QStringLiteral("contrib"));
    // With the branch deleted, the pull ref is the only way left to this commit. A fetch by branch
    // name would fail, so success proves which ref was used.
    TempRepo::git(repo.originPath(), {QStringLiteral("branch"), QStringLiteral("-D"), QStringLiteral("contrib")});
    addAgent();
    Mission* mission =
        makeMission({.target = MissionTarget{
                         .branch = QStringLiteral("contrib"), .pr = 42, .headRepo = QStringLiteral("someone/site")}});
    finish(mission->start());
    ASSERT_TRUE(waitForEnd(mission));

    EXPECT_TRUE(textsOf(mission).contains(QStringLiteral("fetching contrib")));
    // The fetched commit is kept under a ref with the pull request's number, apart from the refs
    // of origin's ordinary branches, so a fork's branch called main couldn't overwrite
    // origin/main.
    EXPECT_EQ(headOf(userClone, QStringLiteral("refs/remotes/origin/quillmore/pull/42")), head);
    EXPECT_EQ(headOf(mission->worktree().value_or(QString())), head);
    EXPECT_TRUE(mission->status().is(Status::done));
    EXPECT_EQ(mission->changedFiles(), (QStringList{QStringLiteral("README.md"), QStringLiteral("notes.txt")}));
}

TEST_F(MissionRunTest, WithNoCloneOnThisComputerGhClonesIntoTheManagedFolder)
{
    QDir(userClone).removeRecursively();
    // The fake does real work: it clones the local origin into the folder given as its fourth
    // argument, then sets the remote's address to the GitHub one, so the result looks like a clone
    // that came from there.
    fakes.add({.name = QStringLiteral("gh"),
        .recordArguments = true,
        .script = "git clone -q " + repo.originUrl().toUtf8() + " \"$4\" && git -C \"$4\" remote set-url origin "
            + gitHubUrl.toUtf8()});
    addAgent();
    Mission* mission = makeMission();
    finish(mission->start());
    ASSERT_TRUE(waitForEnd(mission));

    const QString managed = managedClonePath(QStringLiteral("octo/site"));
    EXPECT_EQ(mission->checkout(), managed);
    EXPECT_TRUE(inOrder(textsOf(mission), {QStringLiteral("cloning octo/site"), QStringLiteral("fetching main")}));
    EXPECT_EQ(fakes.invocations(QStringLiteral("gh")).size(), 1);
    EXPECT_TRUE(mission->status().is(Status::done));
}

struct SetUpFailure {
    const char* name;
    // Called before the mission is made, so it can either change the mission's options or prepare
    // the repository and clone in a way that makes git fail.
    std::function<void(MissionSetup&, TempRepo&, const QString& clone)> arrange;
    // Only the fixed beginning of the message. Git's own words come after it and vary between
    // versions.
    QString messageStart;
    bool keepsCheckout;
};

// gtest calls this to print a parameter. Without it a failure would show the struct's raw bytes,
// as it holds a std::function and has no output operator.
void PrintTo(const SetUpFailure& failure, std::ostream* os) { *os << failure.name; }

class MissionSetUpFailureTest : public MissionFixture, public ::testing::WithParamInterface<SetUpFailure> { };

TEST_P(MissionSetUpFailureTest, FailsWithTheTrimmedGitErrorAndStartsNoAgent)
{
    addAgent();
    MissionSetup setup;
    // Has to come before makeMission, which receives the setup as this call leaves it.
    GetParam().arrange(setup, repo, userClone);
    Mission* mission = makeMission(setup);
    finish(mission->start());

    ASSERT_TRUE(mission->status().is(Status::failed)) << mission->status().word().toStdString();
    const QString message = mission->status().message;
    EXPECT_TRUE(message.startsWith(GetParam().messageStart)) << message.toStdString();
    EXPECT_GT(message.size(), GetParam().messageStart.size()) << "git's own words follow";
    EXPECT_FALSE(message.endsWith(QLatin1Char('\n')));
    EXPECT_EQ(textsOf(mission, Kind::error), QStringList{message});
    EXPECT_EQ(mission->checkout(), userClone);
    EXPECT_FALSE(mission->worktree());
    EXPECT_TRUE(fakes.invocations(QStringLiteral("claude")).isEmpty());
    // A gate still held after a failure would keep the next mission in this repository waiting.
    EXPECT_FALSE(RepoGate::shared().busy(QStringLiteral("octo/site"))) << "a failed set-up lets the gate go";
}

// The two causes hit different steps. The first fails in the fetch, because origin has no branch
// called gone; the second gets through the fetch and fails when the worktree is created.
INSTANTIATE_TEST_SUITE_P(Causes, MissionSetUpFailureTest,
    ::testing::Values(SetUpFailure{"missingHeadBranch",
                          [](MissionSetup& setup, TempRepo&, const QString&) {
                              setup.target = MissionTarget{.branch = QStringLiteral("gone"), .pr = 7};
                          },
                          QStringLiteral("Couldn't fetch gone: "), true},
        SetUpFailure{"branchAlreadyInTheClone",
            [](MissionSetup& setup, TempRepo&, const QString& clone) {
                // Takes the mission's branch name in advance, so git can't create that branch
                // along with the worktree.
                TempRepo::git(clone, {QStringLiteral("branch"), setup.branch});
            },
            QStringLiteral("Couldn't create a worktree: "), true}),
    CaseName());

struct RunEnd {
    const char* name;
    // Describes only how the fake ends. Its edits are the usual ones, which is why the test
    // expects the usual two changed files.
    FakeProgram agent;
    QString message;
};

void PrintTo(const RunEnd& end, std::ostream* os) { *os << end.name; }

class MissionRunEndTest : public MissionFixture, public ::testing::WithParamInterface<RunEnd> { };

// An agent that dies may have done useful work first, so the diff is still read and the mission is
// still handed on; only the closing success line is missing.
TEST_P(MissionRunEndTest, AFailedRunKeepsItsDiffAndIsHandedOn)
{
    addAgent(GetParam().agent);
    Mission* mission = makeMission();
    finish(mission->start());
    ASSERT_TRUE(waitForEnd(mission));

    EXPECT_EQ(mission->status(), Mission::Status::failed(GetParam().message));
    EXPECT_EQ(textsOf(mission, Kind::error).constLast(), GetParam().message);
    EXPECT_TRUE(textsOf(mission, Kind::success).isEmpty()) << "no closing line";
    EXPECT_EQ(mission->changedFiles(), (QStringList{QStringLiteral("README.md"), QStringLiteral("notes.txt")}));
    EXPECT_EQ(ended, QList<Mission*>{mission});
    EXPECT_FALSE(mission->process());
}

// An exit with a code and a death by signal are worded differently: code 3 is named as a code,
// while SIGKILL is reported as signal 9.
INSTANTIATE_TEST_SUITE_P(Ends, MissionRunEndTest,
    ::testing::Values(RunEnd{"exitCode", FakeProgram{.exitCode = 3}, QStringLiteral("Claude Code exited with code 3")},
        RunEnd{"signal", FakeProgram{.killWithSignal = SIGKILL},
            QStringLiteral("Claude Code quit unexpectedly (signal 9)")}),
    CaseName());

TEST_F(MissionRunTest, MissionsOfOneRepositorySetUpOneAtATimeInArrivalOrder)
{
    addAgent();
    QStringList events;
    // Notes the newest log line at each change under the mission's short name, so three separate
    // logs merge into one list that shows their order in time.
    const auto record = [&events](Mission* mission, const QString& name) {
        QObject::connect(mission, &Mission::logChanged, mission,
            [&events, mission, name] { events.append(name + QStringLiteral(": ") + mission->log().constLast().text); });
    };
    Mission* first = makeMission({.branch = QStringLiteral("mission/first")});
    // The other spelling must lead to the same gate, or this mission would set up alongside the
    // first one.
    Mission* second =
        makeMission({.fullName = QStringLiteral("Octo/Site"), .branch = QStringLiteral("mission/second")});
    Mission* third = makeMission({.branch = QStringLiteral("mission/third")});
    record(first, QStringLiteral("first"));
    record(second, QStringLiteral("second"));
    record(third, QStringLiteral("third"));

    // None of the three is awaited before the next begins, so they compete for the gate. The tasks
    // are kept in variables so that they live on while the missions run.
    auto a = first->start();
    auto b = second->start();
    auto c = third->start();
    ASSERT_TRUE(waitForEnd(first) && waitForEnd(second) && waitForEnd(third))
        << events.join(QLatin1Char('\n')).toStdString();

    // The two waiting lines come first because they are logged on arrival. After that, each fetch
    // may start only when the mission before it has its working copy, though that one's agent may
    // still be running.
    EXPECT_TRUE(inOrder(events,
        {QStringLiteral("second: waiting for another mission in Site to set up"),
            QStringLiteral("third: waiting for another mission in site to set up"),
            QStringLiteral("first: working copy ready on mission/first"), QStringLiteral("second: fetching main"),
            QStringLiteral("second: working copy ready on mission/second"), QStringLiteral("third: fetching main")}));
    // The folder keeps the spelling the mission was given, and the slash in the branch becomes a
    // dash: mission/second turns into mission-second.
    EXPECT_EQ(second->worktree(), expectedWorktree(QStringLiteral("Octo/Site"), QStringLiteral("mission-second")));
    for (Mission* mission : {first, second, third})
        EXPECT_TRUE(mission->status().is(Status::done)) << logOf(mission);
}

// A stopped mission still has its place in the queue. When its turn comes it must pass the gate on
// and do nothing else, or the one behind it would wait without end.
TEST_F(MissionRunTest, AStopWhileWaitingAtTheGateEndsSilentlyAndLetsTheNextMissionThrough)
{
    addAgent();
    holdGate();
    Mission* stopped = makeMission({.branch = QStringLiteral("mission/stopped")});
    Mission* next = makeMission({.branch = QStringLiteral("mission/next")});
    auto a = stopped->start();
    auto b = next->start();

    // The stop comes while the gate is still held, so the status changes at once and not when the
    // turn comes.
    stopped->stop();
    EXPECT_TRUE(stopped->status().is(Status::stopped));
    EXPECT_TRUE(stopped->endedAt());
    releaseGate();
    ASSERT_TRUE(waitForEnd(next));

    EXPECT_TRUE(a.isReady());
    EXPECT_TRUE(stopped->status().is(Status::stopped));
    // One line for the stop, and no second one when the waiting coroutine wakes up and finds the
    // mission over.
    EXPECT_EQ(textsOf(stopped, Kind::error), QStringList{QStringLiteral("stopped")});
    EXPECT_FALSE(stopped->worktree());
    EXPECT_TRUE(next->status().is(Status::done));
    EXPECT_EQ(fakes.invocations(QStringLiteral("claude")).size(), 1) << "only the next mission ran its agent";
    EXPECT_EQ(ended, QList<Mission*>{next});
}

// Gone from /proc altogether: neither running nor left unreaped.
bool goneFromProc(qint64 pid) { return !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)); }

// Whether the agent quits, and whether its grandchild leaves the group (setsid).
class MissionStopTest : public MissionFixture, public ::testing::WithParamInterface<std::tuple<bool, bool>> { };

TEST_P(MissionStopTest, AStopLeavesNoProcessOfTheAgentBehind)
{
    const auto [quitting, leavesGroup] = GetParam();
    // Both processes sleep and ignore SIGTERM, so a polite request isn't enough and only a kill
    // ends them in time. The newline is a separate literal because a raw string would keep the
    // backslash and the n as two characters.
    addAgent({.standardOutput = R"({"type":"system","subtype":"init","model":"opus"})"
                                "\n",
        .sleepAfterOutputSeconds = 600,
        .ignoreSigterm = true,
        .startSleepingGrandchild = true,
        .grandchildLeavesGroup = leavesGroup,
        .script = "true"});
    Mission* mission = makeMission();
    finish(mission->start());
    // The grandchild takes a moment to appear. A stop before that would leave nothing to look for,
    // and its number couldn't be read below.
    ASSERT_TRUE(waitUntil([&] { return fakes.grandchildPid(QStringLiteral("claude")).has_value(); }));
    ASSERT_TRUE(mission->process());
    // Both numbers are read before the stop, while the process object is still there to ask.
    const qint64 agent = mission->process()->pid();
    const qint64 grandchild = *fakes.grandchildPid(QStringLiteral("claude"));

    mission->stop(quitting);
    EXPECT_TRUE(mission->status().is(Status::stopped));
    ASSERT_TRUE(waitForEnd(mission));
    // A signal sent to the agent's group doesn't reach a grandchild that moved to a session of its
    // own, so that half of the cases needs it to be found some other way.
    ASSERT_TRUE(waitUntil([&] { return goneFromProc(agent) && goneFromProc(grandchild); }))
        << "the agent and its grandchild ignore SIGTERM; the kill must reach both";
    EXPECT_EQ(textsOf(mission).constLast(), QStringLiteral("stopped"));
    EXPECT_TRUE(ended.isEmpty()) << "a stopped run is not handed to the application model";
}

class MissionLeftoverTest : public MissionFixture, public ::testing::WithParamInterface<bool> { };

TEST_P(MissionLeftoverTest, WhatTheAgentLeftRunningIsStoppedWhenTheRunEnds)
{
    // Here the agent ends normally and only its grandchild sleeps on, so the cleanup has to come
    // from the end of the run and not from a stop.
    addAgent({.startSleepingGrandchild = true, .grandchildLeavesGroup = GetParam()});
    Mission* mission = makeMission();
    finish(mission->start());
    ASSERT_TRUE(waitForEnd(mission)) << logOf(mission);
    EXPECT_TRUE(mission->status().is(Status::done)) << logOf(mission);

    const std::optional<qint64> sleeper = fakes.grandchildPid(QStringLiteral("claude"));
    ASSERT_TRUE(sleeper.has_value());
    EXPECT_TRUE(waitUntil([&] { return goneFromProc(*sleeper); }))
        << "a background process the agent started outlived its run";
}

INSTANTIATE_TEST_SUITE_P(
    Modes, MissionStopTest, ::testing::Combine(::testing::Bool(), ::testing::Bool()), [](const auto& info) {
        // Combine yields four pairs, and gtest needs a distinct name for each: true and false give
        // "quitting_grandchildInGroup". The first part is made a std::string because two C strings
        // can't be joined with a plus.
        return std::string(std::get<0>(info.param) ? "quitting" : "ordinary")
            + (std::get<1>(info.param) ? "_grandchildLeavesGroup" : "_grandchildInGroup");
    });
INSTANTIATE_TEST_SUITE_P(Grandchild, MissionLeftoverTest, ::testing::Bool(),
    [](const auto& info) { return info.param ? "leavesGroup" : "inGroup"; });

// prepareIdle does the set-up without the agent: it takes its turn at the gate, creates the
// worktree and ends as done, with no line about waiting.
TEST_F(MissionRunTest, AnIdleMissionGetsItsWorktreeAfterTheGateWithoutAWaitingLine)
{
    addAgent();
    holdGate();
    Mission* mission = makeMission();
    auto task = mission->prepareIdle();
    EXPECT_TRUE(mission->idle());
    EXPECT_TRUE(mission->log().isEmpty());
    releaseGate();
    ASSERT_TRUE(waitUntil([&] { return task.isReady(); }));

    EXPECT_TRUE(mission->status().is(Status::done));
    EXPECT_TRUE(mission->endedAt());
    // A file from the repository shows that the worktree was really checked out and isn't just an
    // empty folder.
    EXPECT_TRUE(QFileInfo::exists(expectedWorktree() + QStringLiteral("/README.md")));
    EXPECT_TRUE(fakes.invocations(QStringLiteral("claude")).isEmpty());
    EXPECT_FALSE(RepoGate::shared().busy(QStringLiteral("octo/site")));
}

// The real Claude Code, from tests/node_modules: signed out, with every proxy on
// a closed port so nothing leaves this computer.
TEST_F(MissionRunTest, TheRealClaudeCodeSignedOutEndsFailedWithItsOwnMessage)
{
    const QString bin = QStringLiteral(QT_TESTCASE_SOURCEDIR "/node_modules/.bin");
    if (!QFileInfo(bin + QStringLiteral("/claude")).isExecutable())
        GTEST_SKIP() << "Claude Code is not installed in " << bin.toStdString();
    // Placed in front, so this program is found before another claude on the computer.
    qputenv("PATH", QFile::encodeName(bin) + ':' + qgetenv("PATH"));
    // Programs differ in whether they read the upper-case or the lower-case names, so both are
    // set.
    for (const char* proxy : {"HTTPS_PROXY", "HTTP_PROXY", "ALL_PROXY", "https_proxy", "http_proxy", "all_proxy"})
        qputenv(proxy, "http://127.0.0.1:9");
    for (const char* key : {"ANTHROPIC_API_KEY", "ANTHROPIC_AUTH_TOKEN", "CLAUDE_CODE_OAUTH_TOKEN"})
        qunsetenv(key);
    qputenv("ANTHROPIC_BASE_URL", "http://127.0.0.1:9");
    qputenv("CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC", "1");
    qputenv("DISABLE_AUTOUPDATER", "1");
    // Drops the environment remembered so far. It has to follow the changes above and come before
    // the mission starts, or the run could still use the old PATH.
    ShellEnv::shared().forgetForTesting();

    Mission* mission = makeMission();
    finish(mission->start());
    ASSERT_TRUE(waitForEnd(mission, 120000)) << logOf(mission);

    ASSERT_TRUE(mission->status().is(Status::failed)) << logOf(mission);
    const QStringList errors = textsOf(mission, Kind::error);
    // At least two lines: what the program said itself, and then the line on how it ended, which
    // is also the status message.
    ASSERT_GE(errors.size(), 2) << "the program's own words come before the exit line: " << logOf(mission);
    EXPECT_EQ(errors.constLast(), mission->status().message);
    // Only the beginning is compared, since the way a real program exits may differ from one
    // release to the next.
    EXPECT_TRUE(mission->status().message.startsWith(QStringLiteral("Claude Code ")));
    EXPECT_EQ(ended, QList<Mission*>{mission});
}

} // namespace mission_run_integration_test
} // namespace
