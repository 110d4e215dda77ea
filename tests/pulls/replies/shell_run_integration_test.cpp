// Typed commands as real child processes of the user's shell.

#include "process/shell_run.h"

#include "process/shell_env.h"
#include "support/task_wait.h"
#include "support/wait.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace shell_run_integration_test {

// /bin/sh is the login shell, so that nothing of the machine's own shell
// files reaches the runs.
class ShellRunTest : public ::testing::Test {
protected:
    // The old SHELL is read in the initializer list, before the body overwrites it, so that the
    // destructor can put it back.
    ShellRunTest()
        : previousShell(qgetenv("SHELL"))
    {
        qputenv("SHELL", "/bin/sh");
        // Has to come after the change of SHELL, here and in the destructor. Whatever ShellEnv
        // remembers from an earlier test was learned under another shell.
        ShellEnv::shared().forgetForTesting();
    }
    ~ShellRunTest() override
    {
        // The environment belongs to the whole test process, so a SHELL left at /bin/sh would
        // reach the tests that run afterwards.
        qputenv("SHELL", previousShell);
        ShellEnv::shared().forgetForTesting();
    }

    // Starts `command` and waits for its end.
    ShellRun* ran(const QString& command, const QString& shell = QStringLiteral("/bin/sh"))
    {
        auto* run = started(command, shell);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has
        // one to return. After a timeout the run is handed back unended, and the caller's own
        // checks then fail too.
        EXPECT_TRUE(waitUntil([&] { return run->exit().has_value(); })) << command.toStdString();
        return run;
    }
    ShellRun* started(const QString& command, const QString& shell = QStringLiteral("/bin/sh"))
    {
        // Nobody deletes the run by hand: it lives as long as `owner`, its parent.
        auto* run = new ShellRun(command, folder.path(), QDateTime::currentDateTimeUtc(), &owner);
        finish(run->start(shell));
        return run;
    }

    QByteArray previousShell;
    QTemporaryDir folder;
    // Declared last and so destroyed first: the runs are gone before `folder` removes the
    // directory they work in.
    QObject owner;
};

// Whether the process is still there and not merely waiting to be reaped.
bool alive(const QString& pid)
{
    QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    // The stat line reads "123 (sh) S 1 ...". The name in parentheses may itself hold spaces or a
    // ')', so the last ')' is looked for, and the state letter stands two characters after it.
    // Here ')' is at 7 and S at 9. An empty read finds no ')' and counts as gone.
    const qsizetype close = text.lastIndexOf(')');
    return close >= 0 && text.mid(close + 2, 1) != "Z";
}

TEST_F(ShellRunTest, TheNewestTwoThousandLinesAreKept)
{
    ShellRun* run = ran(QStringLiteral("i=1; while [ $i -le 2500 ]; do echo $i; i=$((i+1)); done"));
    EXPECT_EQ(run->exit(), 0);
    ASSERT_EQ(run->output().size(), ShellRun::maxLines);
    // 2500 lines less the 2000 kept drops 1 to 500, so 501 comes first.
    EXPECT_EQ(run->output().first(), QStringLiteral("501"));
    EXPECT_EQ(run->output().last(), QStringLiteral("2500"));
    // One more line pushes out exactly one, 501, even though the command has already ended.
    run->append({QByteArrayLiteral("2501")});
    EXPECT_EQ(run->output().size(), ShellRun::maxLines);
    EXPECT_EQ(run->output().first(), QStringLiteral("502"));
    ASSERT_TRUE(run->endedAt().has_value());
}

// A batch is decoded only as far as it is kept: what stays is the newest
// lines of what was there and of the batch, in order.
TEST_F(ShellRunTest, ABatchKeepsTheNewestLinesOfTheOutputAndOfItself)
{
    const auto numbered = [](const QString& prefix, int count) {
        QByteArrayList lines;
        for (int i = 1; i <= count; ++i)
            lines.append((prefix + QString::number(i)).toUtf8());
        return lines;
    };
    struct Case {
        int before;
        int batch;
        const char* first;
    };
    // The first line kept follows from the total. 10 + 2500 is 510 too many: the 10 old ones go
    // and so do new1 to new500. 1990 + 20 drops ten old lines, 2000 + 2000 drops every old one,
    // and 1500 + 500 fits exactly, so nothing goes.
    const Case cases[] = {
        {10, 2500, "new501"},
        {1990, 20, "old11"},
        {2000, 2000, "new1"},
        {1500, 500, "old1"},
    };
    for (const Case& c : cases) {
        // Never started: append alone feeds it, so no process timing plays a part.
        ShellRun run(QStringLiteral("true"), folder.path(), QDateTime::currentDateTimeUtc());
        run.append(numbered(QStringLiteral("old"), c.before));
        run.append(numbered(QStringLiteral("new"), c.batch));
        ASSERT_EQ(run.output().size(), ShellRun::maxLines) << c.before << " + " << c.batch;
        EXPECT_EQ(run.output().first(), QString::fromLatin1(c.first)) << c.before << " + " << c.batch;
        EXPECT_EQ(run.output().last(), QStringLiteral("new") + QString::number(c.batch));
    }
}

TEST_F(ShellRunTest, OutputIsReadToItsEndWithBothStreamsAndLastLinesWithoutALineFeed)
{
    struct Case {
        const char* command;
        // Left empty for `pwd`, whose answer is the temporary folder's path and is known only once
        // the test runs.
        QStringList output;
        int exit;
    };
    // The `cat` case would hang until the wait gives up if the command's input stayed open.
    const Case cases[] = {
        {"printf 'one\\ntwo'", {"one", "two"}, 0},
        {"printf 'warn' >&2; exit 3", {"warn"}, 3},
        {"cat; echo 'input ended'", {"input ended"}, 0},
        {"echo out; echo err >&2", {"out", "err"}, 0},
        // The lines come in the order the command wrote them, whichever stream.
        {"for i in 1 2 3; do echo out$i; echo err$i >&2; done", {"out1", "err1", "out2", "err2", "out3", "err3"}, 0},
        {"echo first >&2; printf 'second'", {"first", "second"}, 0},
        {"pwd", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ShellRun* run = ran(QString::fromUtf8(c.command));
        EXPECT_EQ(run->output(), c.output.isEmpty() ? QStringList{folder.path()} : c.output);
        EXPECT_EQ(run->exit(), c.exit);
        EXPECT_FALSE(run->stopped());
    }
}

TEST_F(ShellRunTest, AShellThatCannotStartEndsAtOnceSayingWhy)
{
    ShellRun* run = ran(QStringLiteral("echo hi"), folder.filePath(QStringLiteral("missing/zsh")));
    // No process means no exit code of its own, so -1 stands in for it. The one output line names
    // the shell by the last part of its path.
    EXPECT_EQ(run->exit(), -1);
    ASSERT_EQ(run->output().size(), 1);
    EXPECT_TRUE(run->output().first().startsWith(QStringLiteral("couldn't start zsh: ")))
        << run->output().first().toStdString();
    EXPECT_TRUE(run->endedAt().has_value());
    run->stop();
    EXPECT_FALSE(run->stopped());
}

TEST_F(ShellRunTest, StoppingEndsTheCommandAndEverythingItStarted)
{
    // The outer shell prints its own pid. The single quotes leave $! to the inner shell, which
    // prints the pid of its background sleep. The two lines are thus the command itself and a
    // process two levels below it.
    ShellRun* run = started(QStringLiteral("echo $$; sh -c 'sleep 100 & echo $!; wait'"));
    // Both pids must have arrived before the stop, or there would be nothing to look for
    // afterwards.
    ASSERT_TRUE(waitUntil([&] { return run->output().size() == 2; }));
    const QStringList pids = run->output();
    for (const QString& pid : pids)
        ASSERT_TRUE(alive(pid)) << pid.toStdString();
    run->stop();
    // A second stop while the first is still taking effect must do no harm.
    run->stop();
    EXPECT_TRUE(run->stopped());
    ASSERT_TRUE(waitUntil([&] { return run->exit().has_value(); }));
    EXPECT_TRUE(run->stopped());
    // The run's end does not promise that its descendants have gone in the same moment, so each
    // pid gets its own wait.
    for (const QString& pid : pids)
        EXPECT_TRUE(waitUntil([&] { return !alive(pid); })) << "left behind: " << pid.toStdString();
    // Once it has ended, a stop changes nothing.
    const std::optional<int> exit = run->exit();
    run->stop();
    EXPECT_EQ(run->exit(), exit);
}

TEST_F(ShellRunTest, AnEndedRunIsNotStoppedAndItsEndIsRecordedOnce)
{
    ShellRun* run = ran(QStringLiteral("exit 0"));
    const std::optional<QDateTime> ended = run->endedAt();
    run->stop();
    EXPECT_FALSE(run->stopped());
    // Calls the end by hand a second time: the exit code 0 and the first end time must both
    // survive it.
    run->finish(9);
    EXPECT_EQ(run->exit(), 0);
    EXPECT_EQ(run->endedAt(), ended);
}

} // namespace shell_run_integration_test
} // namespace
