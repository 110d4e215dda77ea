/*
 * Runs real child processes through Shell::exec and Shell::stream and compares the status, both
 * outputs and the timed-out flag with what the child did. The children are fake programs, /bin/sh
 * scripts or the real git, and the fixture's helpers turn the asynchronous run into a plain Result
 * the test can compare. Limits and signals are tried with programs that would sleep far past the
 * limit, so a run that ends soon was ended by the runner. The last two tests check that git and gh
 * started by bare name get settings that switch repository hooks off.
 */
#include "process/shell.h"
#include "process/shell_env.h"

#include "support/fake_login_shell.h"
#include "support/fake_programs.h"
#include "support/task_wait.h"
#include "support/wait.h"
#include "support/temp_repo.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <memory>
#include <ostream>

namespace Shell {
// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of Result. Both outputs are cut to 200 characters, because a failed comparison in the tests with
// megabytes of output would otherwise flood the log.
void PrintTo(const Result& result, std::ostream* os)
{
    *os << "{status " << result.status << ", out \"" << result.out.left(200).toStdString() << "\", err \""
        << result.err.left(200).toStdString() << "\", timedOut " << result.timedOut << "}";
}
}

namespace {
// Its own names, apart from the files compiled with it.
namespace shell_integration_test {

// Every run goes through the shared login-shell environment; its shell here is a
// fake that reports the test's PATH, on which the fake programs come first.
class ShellTest : public ::testing::Test {
protected:
    // Passes the task to finish, so a test gets the Result itself and needs no coroutine of its
    // own. The default of 60 seconds only bounds a hung run; tests about limits pass their own.
    static Shell::Result exec(const QStringList& args, std::optional<QString> folder = std::nullopt,
        double timeoutSeconds = 60, const Shell::Environment& extra = {})
    {
        return finish(Shell::exec(args, std::move(folder), timeoutSeconds, extra));
    }

    // The command is one argument of sh -c, so pipes, redirections and semicolons in it are read
    // by the shell and not by the runner.
    static Shell::Result sh(const QString& command, double timeoutSeconds = 60)
    {
        return exec({QStringLiteral("/bin/sh"), QStringLiteral("-c"), command}, std::nullopt, timeoutSeconds);
    }

    // Must be declared before loginShell, which is built from it; members are also destroyed in
    // reverse order, so the fakes outlive the shell that refers to them.
    FakePrograms fakes;
    FakeLoginShell loginShell{fakes};
};

TEST_F(ShellTest, ReportsExitCodesAndTheSignalThatEndedTheChild)
{
    // An exit code and a signal number arrive in the same status field: exit 3 gives 3, and a
    // child ended by SIGKILL gives the number of SIGKILL. None of these counts as a timeout.
    const struct {
        FakeProgram program;
        int status;
    } cases[] = {
        {{.name = QStringLiteral("succeeds"), .standardOutput = "done\n"}, 0},
        {{.name = QStringLiteral("fails"), .standardError = "bad\n", .exitCode = 3}, 3},
        {{.name = QStringLiteral("fails-high"), .exitCode = 255}, 255},
        {{.name = QStringLiteral("killed"), .killWithSignal = SIGKILL}, SIGKILL},
        {{.name = QStringLiteral("aborted"), .killWithSignal = SIGABRT}, SIGABRT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program.name.toStdString());
        fakes.add(c.program);
        const Shell::Result result = exec({c.program.name});
        EXPECT_EQ(result,
            (Shell::Result{c.status, QString::fromUtf8(c.program.standardOutput),
                QString::fromUtf8(c.program.standardError), false}));
    }
}

TEST_F(ShellTest, StartsNothingForAnEmptyCommandOrAProgramNotOnPath)
{
    // Both refusals come back as ordinary results with a message in err, told apart by status: -1
    // when there is no command at all, 127 (the shell's own code for it) when the name is not
    // found on the PATH.
    EXPECT_EQ(exec({}), (Shell::Result{-1, QString(), QStringLiteral("no command"), false}));
    EXPECT_EQ(exec({QStringLiteral("no-such-program-anywhere"), QStringLiteral("--version")}),
        (Shell::Result{127, QString(), QStringLiteral("command not found: no-such-program-anywhere"), false}));
}

TEST_F(ShellTest, ReportsWhyAChildCouldNotStart)
{
    QTemporaryDir dir;
    // The file is a valid script that lacks only the execute permission, so that permission is the
    // sole reason the start can fail.
    const QString notExecutable = dir.filePath(QStringLiteral("plain"));
    QFile file(notExecutable);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\necho hi\n");
    file.close();

    // The last case has a good program and a bad folder, which shows that the folder alone can
    // stop a start. Paths are given in full here, so the PATH lookup that leads to 127 is not
    // involved.
    const struct {
        const char* label;
        QStringList args;
        std::optional<QString> folder;
    } cases[] = {
        {"missing executable", {dir.filePath(QStringLiteral("missing"))}, std::nullopt},
        {"not executable", {notExecutable}, std::nullopt},
        {"missing folder", {QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("true")},
            dir.filePath(QStringLiteral("gone"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const Shell::Result result = exec(c.args, c.folder);
        EXPECT_EQ(result.status, -1);
        EXPECT_EQ(result.out, QString());
        // Only the presence of a message is checked, so its wording may differ between systems.
        EXPECT_FALSE(result.err.isEmpty());
        EXPECT_FALSE(result.timedOut);
    }
}

TEST_F(ShellTest, RunsInTheFolderWithEndOfFileOnStandardInput)
{
    QTemporaryDir dir;
    // cat would wait forever on a terminal or an open pipe.
    const Shell::Result result =
        exec({QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("pwd; cat")}, dir.path());
    // The output is the folder and the newline of pwd, with nothing from cat: it met the end of
    // its input at once and exited with 0.
    EXPECT_EQ(result, (Shell::Result{0, dir.path() + u'\n', QString(), false}));
}

TEST_F(ShellTest, DrainsLargeOutputOnBothPipesWithoutDeadlock)
{
    // Standard error first: a runner that read only standard output would wait forever.
    const Shell::Result result = sh(QStringLiteral("head -c 3000000 /dev/zero | tr '\\0' e >&2; "
                                                   "head -c 5000000 /dev/zero | tr '\\0' o; "
                                                   "head -c 1000000 /dev/zero | tr '\\0' e >&2"));
    EXPECT_EQ(result.status, 0);
    EXPECT_FALSE(result.timedOut);
    // Full strings are compared, so lost, doubled or misplaced bytes show up as well as a short
    // count. Standard error is written in two parts around standard output, 3000000 + 1000000 =
    // 4000000 characters.
    EXPECT_EQ(result.out, QString(5000000, u'o'));
    EXPECT_EQ(result.err, QString(4000000, u'e'));
}

TEST_F(ShellTest, StreamsStandardOutputInPiecesOffTheGuiThreadAndKeepsNoneOfIt)
{
    struct Seen {
        qint64 bytes = 0;
        qsizetype pieces = 0;
        qsizetype largest = 0;
        bool onGuiThread = false;
    };
    // Shared with the sink, which holds its own reference, so the counters live as long as either
    // the test or a copy of the sink needs them.
    const auto seen = std::make_shared<Seen>();
    QThread* const gui = QThread::currentThread();
    // The fields are plain and unlocked although the sink is called away from this thread. The
    // test therefore reads them only after finish has returned.
    const ProcessGroup::OutputSink sink = [seen, gui](QByteArrayView piece) {
        seen->bytes += piece.count('o');
        seen->pieces += 1;
        seen->largest = std::max(seen->largest, piece.size());
        // Once true it stays true, so a single call on the GUI thread is enough to fail the test.
        seen->onGuiThread = seen->onGuiThread || QThread::currentThread() == gui;
    };
    const QStringList command{QStringLiteral("/bin/sh"), QStringLiteral("-c"),
        QStringLiteral("head -c 5000000 /dev/zero | tr '\\0' o; echo done >&2")};

    const Shell::Result result = finish(Shell::stream(command, std::nullopt, 60, {}, sink));

    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, QString());
    EXPECT_EQ(result.err, QStringLiteral("done\n"));
    EXPECT_EQ(seen->bytes, 5000000);
    EXPECT_GT(seen->pieces, 1);
    // With pieces of at most 1048576 bytes, 5000000 bytes need at least five calls, so the output
    // cannot have been gathered first and passed on whole.
    EXPECT_LE(seen->largest, 1024 * 1024);
    EXPECT_FALSE(seen->onGuiThread);
}

TEST_F(ShellTest, ReplacesInvalidUtf8AndKeepsTheRest)
{
    // The raw string leaves the octal escapes for printf to turn into bytes. \303\251 is a valid
    // two-byte é and survives; \377 can never occur in UTF-8 and \200 is a continuation byte with
    // no start, so each becomes one U+FFFD while the text around it is kept.
    const Shell::Result result = sh(QStringLiteral(R"(printf 'caf\303\251 \377 ok'; printf '\200end' >&2)"));
    EXPECT_EQ(result.out, QStringLiteral(u"café \uFFFD ok"));
    EXPECT_EQ(result.err, QStringLiteral(u"\uFFFDend"));
}

TEST_F(ShellTest, TerminatesAChildThatPassesItsLimitAndKeepsWhatItWrote)
{
    fakes.add({.name = QStringLiteral("slow"),
        .standardOutput = "before\n",
        .standardError = "warming up\n",
        .sleepAfterOutputSeconds = 600});
    // The program would sleep for 600 seconds, so the limit of 0.3 is what ends it. SIGTERM as the
    // status shows that the polite signal was enough, and both outputs written before it are still
    // returned.
    const Shell::Result result = exec({QStringLiteral("slow")}, std::nullopt, 0.3);
    EXPECT_EQ(result, (Shell::Result{SIGTERM, QStringLiteral("before\n"), QStringLiteral("warming up\n"), true}));
}

TEST_F(ShellTest, KillsAChildThatIgnoresTerminationTogetherWithItsGrandchild)
{
    // Ignoring SIGTERM forces the runner on to SIGKILL, which a process cannot ignore. The
    // grandchild is there to show that the kill reaches further than the direct child.
    fakes.add({.name = QStringLiteral("stubborn"),
        .standardOutput = "started\n",
        .sleepAfterOutputSeconds = 600,
        .ignoreSigterm = true,
        .startSleepingGrandchild = true});
    const Shell::Result result = exec({QStringLiteral("stubborn")}, std::nullopt, 0.3);
    EXPECT_EQ(result, (Shell::Result{SIGKILL, QStringLiteral("started\n"), QString(), true}));
    const std::optional<qint64> grandchild = fakes.grandchildPid(QStringLiteral("stubborn"));
    // An assertion that stops the test, because the process number is dereferenced below.
    ASSERT_TRUE(grandchild);
    // A killed process leaves the process table a moment after the signal.
    EXPECT_TRUE(waitUntil([&] { return !FakePrograms::isRunning(*grandchild); }, 5000));
}

TEST_F(ShellTest, EndsARunWhoseGrandchildHoldsThePipesAfterTheChildExited)
{
    // The child exits by itself, but the grandchild inherits its output pipes and keeps them open,
    // so the end of the output never arrives. The run then lasts until the limit: the status is
    // the child's own 0 and timedOut is still true.
    fakes.add({.name = QStringLiteral("leaves-one-behind"),
        .standardOutput = "parent done\n",
        .startSleepingGrandchild = true});
    // The limit must leave the child time to exit even on a loaded machine; the grandchild sleeps far longer.
    const Shell::Result result = exec({QStringLiteral("leaves-one-behind")}, std::nullopt, 3.0);
    EXPECT_EQ(result, (Shell::Result{0, QStringLiteral("parent done\n"), QString(), true}));
    const std::optional<qint64> grandchild = fakes.grandchildPid(QStringLiteral("leaves-one-behind"));
    ASSERT_TRUE(grandchild);
    // A killed process leaves the process table a moment after the signal.
    EXPECT_TRUE(waitUntil([&] { return !FakePrograms::isRunning(*grandchild); }, 5000));
}

TEST_F(ShellTest, SwitchesHooksOffForGitAndGhByName)
{
    // Prints only the variables of interest in sorted order, so the expected text doesn't depend
    // on how the environment is laid out.
    const QByteArray printConfig = "env | grep -E '^(GIT_CONFIG|QUILLMORE_EXTRA)' | sort";
    // The returned path is kept for the case that starts the same program by path instead of by
    // name.
    const QString git = fakes.add({.name = QStringLiteral("git"), .script = printConfig});
    fakes.add({.name = QStringLiteral("gh"), .script = printConfig});
    fakes.add({.name = QStringLiteral("other"), .script = printConfig});
    const QString hooksOff =
        QStringLiteral("GIT_CONFIG_COUNT=1\nGIT_CONFIG_KEY_0=core.hooksPath\nGIT_CONFIG_VALUE_0=/dev/null\n");
    // A caller's configuration with two entries, numbered 0 and 1. The hooks entry must go after
    // them as number 2 and the count must rise to 3; reusing number 0 would overwrite the caller's
    // a.b.
    const Shell::Environment usersConfig{
        {QStringLiteral("GIT_CONFIG_COUNT"), QStringLiteral("2")},
        {QStringLiteral("GIT_CONFIG_KEY_0"), QStringLiteral("a.b")},
        {QStringLiteral("GIT_CONFIG_VALUE_0"), QStringLiteral("1")},
        {QStringLiteral("GIT_CONFIG_KEY_1"), QStringLiteral("c.d")},
        {QStringLiteral("GIT_CONFIG_VALUE_1"), QStringLiteral("2")},
        {QStringLiteral("QUILLMORE_EXTRA"), QStringLiteral("yes")},
    };

    // The bare name decides: the same fake git gets no added settings when it is started by its
    // path, and neither does another tool.
    const struct {
        const char* label;
        QString tool;
        Shell::Environment extra;
        QString expected;
    } cases[] = {
        {"git", QStringLiteral("git"), {}, hooksOff},
        {"gh", QStringLiteral("gh"), {}, hooksOff},
        {"git by path", git, {}, QString()},
        {"another tool", QStringLiteral("other"), {}, QString()},
        {"git with the caller's configuration", QStringLiteral("git"), usersConfig,
            QStringLiteral("GIT_CONFIG_COUNT=3\nGIT_CONFIG_KEY_0=a.b\nGIT_CONFIG_KEY_1=c.d\n"
                           "GIT_CONFIG_KEY_2=core.hooksPath\nGIT_CONFIG_VALUE_0=1\nGIT_CONFIG_VALUE_1=2\n"
                           "GIT_CONFIG_VALUE_2=/dev/null\nQUILLMORE_EXTRA=yes\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const Shell::Result result = exec({c.tool}, std::nullopt, 60, c.extra);
        EXPECT_EQ(result.out, c.expected);
    }
}

TEST_F(ShellTest, RealGitRunsNoRepositoryHook)
{
    TempRepo repos;
    repos.createOrigin();
    const QString clone = repos.cloneOrigin(QStringLiteral("clone"));
    // The hook leaves a file behind and refuses the commit, so its having run can be seen in two
    // ways.
    const QString hook = clone + QStringLiteral("/.git/hooks/pre-commit");
    QFile file(hook);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\ntouch hook-ran\nexit 1\n");
    file.close();
    // Git skips a hook that is not executable, and the test would then prove nothing.
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    // The hook is live: git run the ordinary way refuses the commit.
    const QStringList commit{
        QStringLiteral("commit"), QStringLiteral("--allow-empty"), QStringLiteral("-m"), QStringLiteral("Empty")};
    ASSERT_NE(TempRepo::tryGit(clone, commit).exitCode, 0);
    // Clears the marker left by the control run, so that finding it later can only mean the hook
    // ran again.
    QFile::remove(clone + QStringLiteral("/hook-ran"));

    const QProcessEnvironment testGit = TempRepo::gitEnvironment();
    // Copies just the GIT_ variables of the test setup, so the commit has the settings it needs
    // while the rest still comes from the login-shell environment.
    Shell::Environment identity;
    for (const QString& name : testGit.keys()) {
        if (name.startsWith(QLatin1String("GIT_")))
            identity.insert(name, testGit.value(name));
    }
    // Git is named without a path, which is what brings in the hooks setting, and -C selects the
    // clone in place of the folder argument.
    const Shell::Result result =
        exec(QStringList{QStringLiteral("git"), QStringLiteral("-C"), clone} + commit, std::nullopt, 60, identity);
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_FALSE(QFile::exists(clone + QStringLiteral("/hook-ran")));
}

} // namespace shell_integration_test
} // namespace
