/*
 * Runs ShellEnv against fake login shells and checks the PATH it learns from them. The shell is
 * started with -ilc and a printf that puts PATH between two markers; the folders found there,
 * without blanks and repeats and followed by the fallback folders, become the PATH of
 * environment(), and which() searches the PATH. Callers of one ShellEnv share a probe, and a
 * memory file can answer before that probe does. Tasks are driven to their result by finish(),
 * with real processes and real time limits behind them.
 */
#include "process/shell_env.h"

#include "support/fake_programs.h"
#include "support/task_wait.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <pwd.h>
#include <unistd.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace shell_env_integration_test {

// The line feed in front puts the marker on a line of its own even after a greeting that did not
// end its line. The quotes keep a PATH with spaces in one piece for %s.
const QString probeCommand = QStringLiteral(R"(printf '\n__QUILLMORE_PATH__%s__END__\n' "$PATH")");

QString accountName()
{
    const passwd* entry = ::getpwuid(::getuid());
    // An account without a passwd entry gives a null pointer here, hence the way out through USER.
    return entry ? QString::fromLocal8Bit(entry->pw_name) : qEnvironmentVariable("USER");
}

class ShellEnvTest : public ::testing::Test {
protected:
    // A login shell that prints the greeting, then runs the probe's command
    // against the PATH given here, as a real shell's start-up files would set it.
    QString loginShell(const QByteArray& greeting, const QString& path, FakeProgram extra = {})
    {
        extra.name = QStringLiteral("login-shell");
        extra.standardOutput = greeting;
        extra.recordArguments = true;
        // The fake is called with -ilc as $1 and the probe's command as $2. PATH is set for that
        // one /bin/sh alone, which is named in full because the given PATH need not contain a
        // shell. The path stands unquoted, so it must be free of spaces and shell characters. A
        // script passed in extra runs after the command, so a wait there holds the shell open once
        // the markers are printed.
        extra.script = "PATH=" + QFile::encodeName(path) + " /bin/sh -c \"$2\"\n" + extra.script;
        return fakes.add(extra);
    }

    // Counts by the name loginShell gives its fake; a shell added under another name is not seen.
    int probes() const { return static_cast<int>(fakes.invocations(QStringLiteral("login-shell")).size()); }

    FakePrograms fakes;
};

TEST_F(ShellEnvTest, ProbeFindsThePathBetweenItsMarkersAmidGreetingNoise)
{
    // The greeting holds an end marker ahead of the start marker, so the end must be looked for
    // after the start. Neither the error output nor the exit status 1 may void a PATH that was
    // printed.
    const QString shell = loginShell("Welcome!\nYou have mail. __END__\n", QStringLiteral("/a:/b"),
        {.standardError = "no job control in this shell\n", .exitCode = 1});
    ShellEnv env({.shell = shell, .probeTimeoutSeconds = 30, .fallbackFolders = {}});

    EXPECT_EQ(finish(env.loginPath()), QStringLiteral("/a:/b"));
    const QList<QStringList> runs = fakes.invocations(QStringLiteral("login-shell"));
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs.first(), (QStringList{QStringLiteral("-ilc"), probeCommand}));
    // In the raw string each \n is still two characters, for the shell's printf to expand, and
    // they count as such in the 48.
    EXPECT_EQ(probeCommand.size(), 48);
}

TEST(ShellEnvProbeOutputTest, TakesTheFirstPairOfMarkersOnOneLine)
{
    const struct {
        const char* output;
        // An empty string means a pair of markers with nothing between them; nullopt means no pair
        // on one line.
        std::optional<QString> path;
    } cases[] = {
        {"motd\n__QUILLMORE_PATH__/a:/b__END__\n", QStringLiteral("/a:/b")},
        {"__QUILLMORE_PATH__/a__END__ and __QUILLMORE_PATH__/b__END__", QStringLiteral("/a")},
        {"__QUILLMORE_PATH____END__", QString()},
        {"__QUILLMORE_PATH__/a\n/b__END__", std::nullopt},
        {"/usr/bin:/bin\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        EXPECT_EQ(ShellEnv::pathFromProbeOutput(QString::fromUtf8(c.output)), c.path);
    }
}

TEST_F(ShellEnvTest, ProbeThatHangsIsKilledAtItsLimit)
{
    const QString shell = loginShell("", QStringLiteral("/a"), {.sleepBeforeOutputSeconds = 600});
    // The shell would sleep for 600 seconds, so within the test only the limit of 0.3 can end the
    // wait. PATH is then made of the fallback folder alone.
    ShellEnv env({.shell = shell, .probeTimeoutSeconds = 0.3, .fallbackFolders = {QStringLiteral("/fallback")}});

    EXPECT_EQ(finish(env.loginPath()), std::nullopt);
    EXPECT_EQ(finish(env.environment()).value(QStringLiteral("PATH")), QStringLiteral("/fallback"));
}

TEST_F(ShellEnvTest, ProbeThatIgnoresTerminationIsGoneAfterTheGraceWithItsGrandchild)
{
    // The markers never come: the shell hangs before the probe's command.
    const QString shell = fakes.add({.name = QStringLiteral("login-shell"),
        .sleepAfterOutputSeconds = 600,
        .ignoreSigterm = true,
        .startSleepingGrandchild = true,
        .script = "echo $$ | save_file \"$FAKE_DIR/shell.pid\""});
    ShellEnv env({.shell = shell, .probeTimeoutSeconds = 0.3, .fallbackFolders = {}});

    EXPECT_EQ(finish(env.loginPath()), std::nullopt);
    QFile pidFile(fakes.path() + QStringLiteral("/shell.pid"));
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const qint64 shellPid = pidFile.readAll().trimmed().toLongLong();
    const std::optional<qint64> grandchild = fakes.grandchildPid(QStringLiteral("login-shell"));
    // toLongLong gives 0 for text that is no number, and waiting for pid 0 to end would prove
    // nothing about the shell.
    ASSERT_GT(shellPid, 0);
    ASSERT_TRUE(grandchild);
    // A killed process leaves the process table a moment after the signal.
    EXPECT_TRUE(waitUntil([&] { return !FakePrograms::isRunning(shellPid); }, 5000));
    EXPECT_TRUE(waitUntil([&] { return !FakePrograms::isRunning(*grandchild); }, 5000));
}

TEST_F(ShellEnvTest, EnvironmentPutsTheLoginPathBeforeTheFallbacksOnceAndKeepsTheRest)
{
    // Worked through: the blank entry and the second /usr/bin drop out, leaving /usr/bin and
    // /opt/homebrew/bin in front. Both are then left out of the fallbacks, which go on with
    // /opt/homebrew/sbin.
    const QString shell = loginShell("", QStringLiteral("/usr/bin::/opt/homebrew/bin:/usr/bin"));
    // No fallbackFolders are given, so the default list applies, and the expected list below must
    // follow it in order.
    ShellEnv env({.shell = shell});

    const Shell::Environment first = finish(env.environment());
    const QString home = QDir::homePath();
    EXPECT_EQ(first.value(QStringLiteral("PATH")).split(u':'),
        (QStringList{
            QStringLiteral("/usr/bin"),
            QStringLiteral("/opt/homebrew/bin"),
            QStringLiteral("/opt/homebrew/sbin"),
            QStringLiteral("/usr/local/bin"),
            QStringLiteral("/opt/local/bin"),
            home + QStringLiteral("/.local/bin"),
            home + QStringLiteral("/.nix-profile/bin"),
            QStringLiteral("/run/current-system/sw/bin"),
            QStringLiteral("/etc/profiles/per-user/") + accountName() + QStringLiteral("/bin"),
            QStringLiteral("/bin"),
            QStringLiteral("/usr/sbin"),
            QStringLiteral("/sbin"),
        }));

    // With PATH taken out of both sides, the rest must equal this process's own environment,
    // nothing added or lost.
    Shell::Environment withoutPath = first;
    withoutPath.remove(QStringLiteral("PATH"));
    const QProcessEnvironment own = QProcessEnvironment::systemEnvironment();
    Shell::Environment ownWithoutPath;
    for (const QString& name : own.keys())
        ownWithoutPath.insert(name, own.value(name));
    ownWithoutPath.remove(QStringLiteral("PATH"));
    EXPECT_EQ(withoutPath, ownWithoutPath);

    // Asking again gives the same answer from the first probe; the shell is not started a second
    // time.
    EXPECT_EQ(finish(env.environment()), first);
    EXPECT_EQ(probes(), 1);
}

TEST_F(ShellEnvTest, CallersThatArriveDuringTheProbeShareIt)
{
    const QString shell = loginShell("", QStringLiteral("/a"), {.sleepBeforeOutputSeconds = 0.2});
    ShellEnv env({.shell = shell, .fallbackFolders = {}});

    // QCoro starts a task when it is called, not when it is awaited, so all three requests are
    // under way while the shell sleeps its 0.2 seconds. Finishing the second before the first
    // shows that a later caller does not depend on the order of waiting.
    QCoro::Task<Shell::Environment> first = env.environment();
    QCoro::Task<Shell::Environment> second = env.environment();
    QCoro::Task<std::optional<QString>> lookup = env.which(QStringLiteral("anything"));
    EXPECT_EQ(finish(std::move(second)).value(QStringLiteral("PATH")), QStringLiteral("/a"));
    EXPECT_EQ(finish(std::move(first)).value(QStringLiteral("PATH")), QStringLiteral("/a"));
    EXPECT_EQ(finish(std::move(lookup)), std::nullopt);
    EXPECT_EQ(probes(), 1);
}

// What the memory file says, and what the environment's PATH is.
QString memory(const QString& file)
{
    // A file that cannot be opened reads as empty, so a wait can poll before the file is there.
    QFile read(file);
    return read.open(QIODevice::ReadOnly) ? QString::fromUtf8(read.readAll()) : QString();
}

void writeMemory(const QString& file, const QString& text)
{
    QFile write(file);
    // A failed ASSERT leaves only this helper; the test that called it goes on.
    ASSERT_TRUE(write.open(QIODevice::WriteOnly));
    write.write(text.toUtf8());
}

QString pathOf(ShellEnv& env) { return finish(env.environment()).value(QStringLiteral("PATH")); }

TEST_F(ShellEnvTest, ARememberedPathServesAtOnceAndTheProbeBehindItTakesOver)
{
    // The shell answers only once the test lets it: until then, only the
    // remembered PATH can answer.
    const QString shell =
        loginShell("", QStringLiteral("/fresh"), {.script = "while [ ! -e \"$FAKE_DIR/go\" ]; do sleep 0.02; done\n"});
    const QString file = fakes.path() + QStringLiteral("/login-path");
    // The memory is two lines: the shell that told the PATH, then the PATH itself.
    writeMemory(file, shell + QStringLiteral("\n/remembered\n"));
    ShellEnv env({.shell = shell, .fallbackFolders = {QStringLiteral("/fallback")}, .memoryFile = file});

    EXPECT_EQ(pathOf(env), QStringLiteral("/remembered:/fallback"));
    // Asked twice while the shell is held, so the remembered PATH has to serve more than the first
    // caller.
    EXPECT_EQ(pathOf(env), QStringLiteral("/remembered:/fallback"));
    // Opening for writing creates the file the shell's loop is waiting for; its content does not
    // matter.
    QFile(fakes.path() + QStringLiteral("/go")).open(QIODevice::WriteOnly);
    EXPECT_TRUE(waitUntil([&] { return memory(file) == shell + QStringLiteral("\n/fresh\n"); }));
    // Polled on its own, since the file and the PATH in use need not change at the same moment.
    EXPECT_TRUE(waitUntil([&] { return pathOf(env) == QStringLiteral("/fresh:/fallback"); }));
    EXPECT_EQ(probes(), 1);
}

TEST_F(ShellEnvTest, OnlyAPathTheSameShellToldIsRememberedOrUsed)
{
    const QString file = fakes.path() + QStringLiteral("/login-path");
    // Another shell's PATH: this one is probed and waited for, and its PATH kept.
    const QString shell = loginShell("", QStringLiteral("/fresh"));
    writeMemory(file, QStringLiteral("/bin/other-shell\n/remembered\n"));
    ShellEnv other({.shell = shell, .fallbackFolders = {}, .memoryFile = file});
    EXPECT_EQ(pathOf(other), QStringLiteral("/fresh"));
    // Read without a wait: the new PATH has to be in the file by the time environment() has
    // answered.
    EXPECT_EQ(memory(file), shell + QStringLiteral("\n/fresh\n"));

    // A shell that tells nothing leaves the memory, and the PATH from it, alone.
    const QString mute = fakes.add({.name = QStringLiteral("mute-shell"), .script = "touch \"$FAKE_DIR/told\""});
    writeMemory(file, mute + QStringLiteral("\n/remembered\n"));
    ShellEnv silent({.shell = mute, .fallbackFolders = {}, .memoryFile = file});
    EXPECT_EQ(pathOf(silent), QStringLiteral("/remembered"));
    // The file shows that the probe did start the shell; without it the checks below could pass
    // with no probe made.
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(fakes.path() + QStringLiteral("/told")); }));
    // The end of the probe cannot be seen from here, so the PATH is watched for half a second and
    // the wait is expected to run out.
    EXPECT_FALSE(waitUntil([&] { return pathOf(silent) != QStringLiteral("/remembered"); }, 500));
    EXPECT_EQ(memory(file), mute + QStringLiteral("\n/remembered\n"));
}

TEST_F(ShellEnvTest, WithoutALoginShellPathIsTheFallbackFoldersAlone)
{
    // The shell does not exist, so no login PATH comes in front. Of the four entries the blank and
    // the second /one drop out.
    ShellEnv env({.shell = fakes.path() + QStringLiteral("/no-such-shell"),
        .fallbackFolders = {QStringLiteral("/one"), QString(), QStringLiteral("/two"), QStringLiteral("/one")}});
    EXPECT_EQ(finish(env.environment()).value(QStringLiteral("PATH")), QStringLiteral("/one:/two"));
}

TEST_F(ShellEnvTest, WhichTakesTheFirstExecutableFileOnPath)
{
    QTemporaryDir early;
    QTemporaryDir late;
    const auto write = [](const QString& path, QFileDevice::Permissions permissions) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        file.setPermissions(permissions);
    };
    constexpr auto executable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    constexpr auto plain = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    write(early.filePath(QStringLiteral("tool")), executable);
    write(late.filePath(QStringLiteral("tool")), executable);
    write(early.filePath(QStringLiteral("notes")), plain);
    // The same name is a plain file in the first folder and executable in the second, so the
    // search has to pass over the first match and go on.
    write(early.filePath(QStringLiteral("late-only")), plain);
    write(late.filePath(QStringLiteral("late-only")), executable);
    // A folder normally carries execute permission too, so that bit alone must not make it a
    // program.
    QDir(early.path()).mkdir(QStringLiteral("folder"));

    const QString shell = loginShell("", early.path() + QStringLiteral(":") + late.path());
    ShellEnv env({.shell = shell, .fallbackFolders = {}});
    const auto which = [&env](const char* name) { return finish(env.which(QString::fromUtf8(name))); };

    EXPECT_EQ(which("tool"), early.filePath(QStringLiteral("tool")));
    EXPECT_EQ(which("late-only"), late.filePath(QStringLiteral("late-only")));
    EXPECT_EQ(which("notes"), std::nullopt);
    EXPECT_EQ(which("folder"), std::nullopt);
    EXPECT_EQ(which("missing"), std::nullopt);
    EXPECT_EQ(probes(), 1);
}

TEST(ShellEnvLoginShellTest, IsShellElseTheAccountsShellElseSh)
{
    const QByteArray previous = qgetenv("SHELL");
    // qgetenv gives an empty value both for an empty variable and for an absent one, so its
    // presence is kept apart for the clean-up.
    const bool hadShell = qEnvironmentVariableIsSet("SHELL");

    qputenv("SHELL", "/opt/custom/fish");
    EXPECT_EQ(ShellEnv::loginShell(), QStringLiteral("/opt/custom/fish"));

    const passwd* entry = ::getpwuid(::getuid());
    // Copied into a QString before loginShell is called, because a later getpwuid may overwrite
    // the entry this one points to.
    const QString account =
        entry && entry->pw_shell[0] != '\0' ? QString::fromLocal8Bit(entry->pw_shell) : QStringLiteral("/bin/sh");
    // A SHELL that is set but empty has to count as none, just like the absent one below.
    qputenv("SHELL", "");
    EXPECT_EQ(ShellEnv::loginShell(), account);
    qunsetenv("SHELL");
    EXPECT_EQ(ShellEnv::loginShell(), account);

    // Without a SHELL at the start there is nothing to put back: it was unset above.
    if (hadShell)
        qputenv("SHELL", previous);
}

} // namespace shell_env_integration_test
} // namespace
