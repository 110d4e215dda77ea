#include "platform/own_launch.h"
#include "process/child_process.h"
#include "process/process_tree.h"
#include "support/fake_programs.h"
#include "support/wait.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <tuple>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace child_process_integration_test {

// One run of /bin/sh with a script, everything it reported kept.
struct ChildRun {
    QByteArrayList lines;
    QByteArray errors;
    std::optional<std::pair<int, bool>> finished;
    QPointer<ChildProcess> child;

    explicit ChildRun(const QString& script, bool writableInput = false)
    {
        QString error;
        child = ChildProcess::start(
            {QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, {}, std::nullopt}, writableInput, error);
        EXPECT_TRUE(child) << error.toStdString();
        if (!child)
            return;
        QObject::connect(child, &ChildProcess::outputLines, [this](const QByteArrayList& more) { lines += more; });
        QObject::connect(child, &ChildProcess::errorOutput, [this](const QByteArray& chunk) { errors += chunk; });
        QObject::connect(child, &ChildProcess::finished, [this](int status, bool crashed) {
            finished = std::pair{status, crashed};
        });
    }
    ~ChildRun() { delete child.data(); }

    bool waitForEnd()
    {
        return waitUntil([this] { return finished.has_value(); }, 30000);
    }
};

TEST(ChildProcess, OutputOfAGrandchildAfterTheChildExitedArrivesBeforeTheEnd)
{
    ChildRun run(QStringLiteral("(sleep 0.3; echo late; echo 'to error' >&2; printf 'no line feed') & echo early"));
    ASSERT_TRUE(run.waitForEnd());
    EXPECT_EQ(run.lines, (QByteArrayList{"early", "late", "no line feed"}));
    EXPECT_EQ(run.errors, QByteArray("to error\n"));
    EXPECT_EQ(run.finished, (std::pair{0, false}));
}

TEST(ChildProcess, StandardInputIsWrittenAndClosed)
{
    ChildRun run(QStringLiteral("cat; exit 3"), true);
    ASSERT_TRUE(run.child->write("one\ntwo"));
    run.child->closeInput();
    EXPECT_FALSE(run.child->write("more")) << "a closed input takes nothing";
    ASSERT_TRUE(run.waitForEnd());
    EXPECT_EQ(run.lines, (QByteArrayList{"one", "two"}));
    EXPECT_EQ(run.finished, (std::pair{3, false}));
}

TEST(ChildProcess, ASignalEndsTheRunAsACrash)
{
    ChildRun run(QStringLiteral("kill -9 $$"));
    ASSERT_TRUE(run.waitForEnd());
    EXPECT_EQ(run.finished, (std::pair{9, true}));
}

TEST(ChildProcess, WhatTheChildLeftInItsGroupIsStoppedOnceItEnded)
{
    // One sleeper lets go of the pipes, one keeps them: both go.
    ChildRun run(QStringLiteral("sleep 600 > /dev/null 2>&1 & echo $!; sleep 600 & echo $!"));
    ASSERT_TRUE(run.waitForEnd());
    ASSERT_EQ(run.lines.size(), 2);
    for (const QByteArray& line : run.lines) {
        const qint64 sleeper = line.toLongLong();
        EXPECT_TRUE(waitUntil([sleeper] { return !FakePrograms::isRunning(sleeper); })) << sleeper;
    }
}

TEST(ChildProcess, TerminateReachesTheWholeGroupAndKillWhatIgnoresIt)
{
    ChildRun run(QStringLiteral("trap '' TERM; sleep 600 & echo $!; wait"));
    ASSERT_TRUE(waitUntil([&] { return !run.lines.isEmpty(); }));
    const qint64 sleeper = run.lines.first().toLongLong();
    run.child->terminate();
    EXPECT_FALSE(run.child->waitForExit(QDeadlineTimer(300))) << "the shell ignores SIGTERM";
    run.child->kill();
    EXPECT_TRUE(run.child->waitForExit(QDeadlineTimer(10000)));
    ASSERT_TRUE(run.waitForEnd());
    EXPECT_TRUE(run.finished->second);
    EXPECT_TRUE(waitUntil([sleeper] { return !FakePrograms::isRunning(sleeper); }));
}

enum class RunEnd { ends, stopped, ownerGone };
// How the grandchild gets away: a session of its own, or a daemon's double
// fork with a session and an environment of its own, no link to the run left.
enum class Escape { setsid, detached };

class ChildProcessLeftoverTest : public ::testing::TestWithParam<std::tuple<RunEnd, Escape>> { };

TEST_P(ChildProcessLeftoverTest, AGrandchildThatLeftTheGroupDoesNotOutliveTheRun)
{
    const auto [end, escape] = GetParam();
    // The grandchild ignores SIGTERM and lets go of the pipes; the shell waits
    // until it has said who it is.
    QTemporaryDir folder;
    const QString pidFile = folder.filePath(QStringLiteral("grandchild"));
    const QString tail = end == RunEnd::ends ? QString() : QStringLiteral("; exec sleep 600");
    const QString grandchild =
        QStringLiteral("/bin/sh -c 'trap \"\" TERM; echo $$ > \"$0.part\"; /bin/mv \"$0.part\" \"$0\"; "
                       "exec /bin/sleep 300' '%1' </dev/null >/dev/null 2>&1")
            .arg(pidFile);
    const QString start = escape == Escape::setsid ? QStringLiteral("setsid %1 &").arg(grandchild)
                                                   : QStringLiteral("( setsid env -i %1 & )").arg(grandchild);
    ChildRun run(
        QStringLiteral("%1\nwhile [ ! -s '%2' ]; do sleep 0.01; done; echo ready%3").arg(start, pidFile, tail));
    ASSERT_TRUE(waitUntil([&] { return !run.lines.isEmpty() || run.finished; }));
    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const qint64 pid = file.readAll().trimmed().toLongLong();
    ASSERT_GT(pid, 0);

    switch (end) {
    case RunEnd::ends:
        break;
    case RunEnd::stopped:
        run.child->terminate();
        run.child->kill();
        break;
    case RunEnd::ownerGone:
        delete run.child.data();
        break;
    }
    if (end != RunEnd::ownerGone) {
        ASSERT_TRUE(run.waitForEnd());
    }
    EXPECT_TRUE(waitUntil([pid] { return !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)); }))
        << "neither running nor left unreaped";
}

std::string leftoverName(const ::testing::TestParamInfo<std::tuple<RunEnd, Escape>>& info)
{
    static const char* const ends[] = {"ends", "stopped", "ownerGone"};
    static const char* const escapes[] = {"Setsid", "Detached"};
    return std::string(ends[int(std::get<0>(info.param))]) + escapes[int(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Ends, ChildProcessLeftoverTest,
    ::testing::Combine(::testing::Values(RunEnd::ends, RunEnd::stopped, RunEnd::ownerGone),
        ::testing::Values(Escape::setsid, Escape::detached)),
    leftoverName);

// A program started detached: for the person when asked, else adopted once
// its launcher exits.
qint64 startDetached(const QStringList& command, bool forThePerson = false)
{
    qint64 pid = 0;
    const auto launch = [&] { return QProcess::startDetached(command.first(), command.mid(1), {}, &pid); };
    EXPECT_TRUE(forThePerson ? OwnLaunch::start(launch) : launch());
    EXPECT_TRUE(waitUntil([pid] {
        return QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget().endsWith(QStringLiteral("/sleep"));
    }));
    return pid;
}

bool gone(qint64 pid)
{
    return waitUntil([pid] {
        ::waitpid(pid_t(pid), nullptr, WNOHANG);
        return !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid));
    });
}

// An orphan that claims to be the person's by the application's own variable
// and pid, as a run's process can read them.
qint64 startForger()
{
    return startDetached({QStringLiteral("/usr/bin/env"), QStringLiteral("-i"),
        QStringLiteral("QUILLMORE_APP=%1").arg(::getpid()), QStringLiteral("/bin/sleep"), QStringLiteral("300")});
}

// What a short command left running in its own session, as git's credential
// daemon does.
qint64 startShortCommandLeftover()
{
    ProcessGroup::Outcome outcome;
    std::thread([&outcome] {
        outcome = ProcessGroup::run(
            {QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("/bin/sleep 300 </dev/null >/dev/null 2>&1 & echo $!")}, {},
                std::nullopt},
            std::chrono::seconds(30), std::chrono::seconds(2));
    }).join();
    return outcome.out.trimmed().toLongLong();
}

TEST(ChildProcess, ProgramsStartedForThePersonOutliveRunsAndTheQuitEndsOtherAdoptedOnes)
{
    ProcessTree::becomeSubreaper();
    ChildRun run(QStringLiteral("read line"), true);
    ASSERT_TRUE(run.child);
    // An editor opened while the run works, an orphan of no run of ours, one
    // that says it is the person's, and what a short command left.
    const qint64 editor = startDetached({QStringLiteral("/bin/sleep"), QStringLiteral("300")}, true);
    const qint64 orphan = startDetached(
        {QStringLiteral("/usr/bin/env"), QStringLiteral("-i"), QStringLiteral("/bin/sleep"), QStringLiteral("300")});
    const qint64 forger = startForger();
    const qint64 leftover = startShortCommandLeftover();
    ASSERT_GT(leftover, 0);
    run.child->closeInput();
    ASSERT_TRUE(run.waitForEnd());
    // The run took the orphans started while it ran, never the person's programs.
    EXPECT_TRUE(gone(orphan));
    EXPECT_TRUE(gone(forger)) << "what a process says of itself spared it";
    EXPECT_TRUE(FakePrograms::isRunning(editor));
    EXPECT_TRUE(FakePrograms::isRunning(leftover));

    const qint64 stray = startDetached(
        {QStringLiteral("/usr/bin/env"), QStringLiteral("-i"), QStringLiteral("/bin/sleep"), QStringLiteral("300")});
    const qint64 lateForger = startForger();
    ProcessTree::endAdopted();
    EXPECT_TRUE(gone(stray));
    EXPECT_TRUE(gone(lateForger)) << "what a process says of itself spared it";
    EXPECT_TRUE(FakePrograms::isRunning(editor));
    EXPECT_TRUE(FakePrograms::isRunning(leftover));
    for (const qint64 pid : {editor, leftover, forger, lateForger}) {
        ::kill(pid_t(pid), SIGKILL);
        EXPECT_TRUE(gone(pid) || !FakePrograms::isRunning(pid));
    }
}

// A child started by a thread that then ends: a run's dies with it, as it
// dies with the application however the application ends; a short command's
// is left to finish.
TEST(ChildProcess, ARunDiesWithTheThreadThatStartedItAndAShortCommandDoesNot)
{
    const int nothing = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(nothing, 0);
    pid_t run = 0;
    pid_t shortCommand = 0;
    std::thread([&] {
        for (const auto& [dies, pid] : {std::pair{true, &run}, std::pair{false, &shortCommand}}) {
            ProcessGroup::Launch launch{QStringLiteral("/bin/sleep"), {QStringLiteral("300")}, {}, std::nullopt};
            launch.diesWithStarter = dies;
            EXPECT_FALSE(ProcessGroup::spawn(launch, -1, nothing, nothing, *pid));
        }
    }).join();
    ::close(nothing);
    ASSERT_GT(run, 0);
    ASSERT_GT(shortCommand, 0);
    int status = 0;
    const bool runEnded = waitUntil([&] { return ::waitpid(run, &status, WNOHANG) == run; });
    EXPECT_TRUE(runEnded);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_EQ(::waitpid(shortCommand, &status, WNOHANG), 0) << "the short command ended with its thread";
    for (const pid_t pid : {run, shortCommand}) {
        if (pid == shortCommand || !runEnded) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        ProcessTree::reaped(pid);
    }
}

TEST(ChildProcess, AMissingProgramDoesNotStart)
{
    QString error;
    EXPECT_FALSE(ChildProcess::start({QStringLiteral("/nonexistent/program"), {}, {}, std::nullopt}, false, error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace child_process_integration_test
} // namespace
