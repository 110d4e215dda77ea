/*
 * Runs the scripts that FakePrograms writes as real child processes and checks their output, exit
 * status, records and grandchildren. A test makes a FakePrograms before it starts anything, since
 * that puts the folder on PATH, then adds a program and starts it by its bare name. run() serves
 * tests that need just the finished result; those that watch a live program hold the QProcess
 * themselves.
 */
#include "fake_programs.h"
#include "wait.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <memory>
#include <vector>
#include <unistd.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace fake_programs_integration_test {

struct Finished {
    QProcess::ExitStatus status = QProcess::CrashExit;
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;
};

std::filesystem::perms permissions(const QString& path)
{
    return std::filesystem::status(path.toStdString()).permissions();
}

// Runs the program by name, found through PATH, feeding it the input and closing it.
Finished run(const QString& name, const QStringList& arguments = {}, const QByteArray& input = {})
{
    QProcess process;
    process.start(name, arguments);
    EXPECT_TRUE(process.waitForStarted()) << process.errorString().toStdString();
    process.write(input);
    // A program that reads its input to the end would wait forever without this; QProcess still
    // delivers the bytes queued before it.
    process.closeWriteChannel();
    EXPECT_TRUE(waitUntil([&] { return process.state() == QProcess::NotRunning; }));
    return {process.exitStatus(), process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

TEST(FakeProgramsTest, PrintsTheExactBytesAndExitsWithTheCode)
{
    FakePrograms fakes;
    // The length is given because the zero byte would end a plain C string. The fake prints both
    // outputs from files with cat, so the shell never expands the quotes or $HOME.
    const QByteArray output("\xff\xfe\x00not utf-8, no line break", 26);
    fakes.add({.name = "gh", .standardOutput = output, .standardError = "warning: 'quoted' $HOME\n", .exitCode = 4});

    const Finished finished = run("gh");

    EXPECT_EQ(finished.status, QProcess::NormalExit);
    EXPECT_EQ(finished.exitCode, 4);
    EXPECT_EQ(finished.standardOutput, output);
    EXPECT_EQ(finished.standardError, "warning: 'quoted' $HOME\n");
}

TEST(FakeProgramsTest, KillsItselfWithTheSignal)
{
    FakePrograms fakes;
    for (const int signal : {SIGTERM, SIGKILL, SIGSEGV}) {
        fakes.add({.name = "agent", .standardOutput = "partial", .killWithSignal = signal});
        const Finished finished = run("agent");
        EXPECT_EQ(finished.status, QProcess::CrashExit) << signal;
        // QProcess reports the signal's number as the exit code of a crashed child, such as 9 for
        // SIGKILL.
        EXPECT_EQ(finished.exitCode, signal);
        EXPECT_EQ(finished.standardOutput, "partial") << signal;
    }
}

TEST(FakeProgramsTest, CopiesStandardInputAndRecordsEachRunsArguments)
{
    FakePrograms fakes;
    fakes.add({.name = "tool", .input = FakeProgram::Input::Copy, .recordArguments = true});
    const QByteArray input("prompt\n\x00\xff last line without break", 31);
    // A NUL ends each recorded argument, so spaces and line breaks inside one survive. The empty
    // first argument is a lone NUL at offset 0, read back as an empty string before the next
    // starts at 1.
    const QStringList awkward{"", "two words", "line\nbreak", "ünïcödé", "--glob=*", "'$(quote)'", "-n"};

    run("tool", awkward, input);
    EXPECT_EQ(fakes.input("tool"), input);
    // A run without arguments still leaves an empty record, so invocations() returns an empty
    // second list instead of skipping the run.
    run("tool");

    EXPECT_EQ(fakes.invocations("tool"), (QList<QStringList>{awkward, {}}));
}

TEST(FakeProgramsTest, RecordsAreReadWholeWhileManyRunsWriteThem)
{
    FakePrograms fakes;
    fakes.add({.name = "busy", .input = FakeProgram::Input::Copy, .recordArguments = true});
    QStringList arguments;
    for (int i = 0; i < 300; ++i)
        arguments.append(QStringLiteral("argument number %1").arg(i));
    // 25 bytes times 4000 is 100000, more than the 65536 a Linux pipe holds by default, so one
    // run's input takes several writes.
    const QByteArray input = QByteArray("a line of standard input\n").repeated(4000);
    constexpr int runs = 8;
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int i = 0; i < runs; ++i) {
        processes.push_back(std::make_unique<QProcess>());
        processes.back()->start("busy", arguments);
        processes.back()->write(input);
        processes.back()->closeWriteChannel();
    }
    const auto allEnded = [&] {
        return std::all_of(processes.cbegin(), processes.cend(),
            [](const auto& process) { return process->state() == QProcess::NotRunning; });
    };

    // Polls without pausing while the runs write, so a reader that can see a
    // record half written sees one.
    int reads = 0;
    QDeadlineTimer deadline(60000);
    while (!allEnded() && !deadline.hasExpired()) {
        // QProcess sends the queued input and notices exits here; without it the runs would not
        // end.
        QCoreApplication::processEvents();
        const QList<QStringList> seen = fakes.invocations("busy");
        ASSERT_LE(seen.size(), runs);
        for (const QStringList& run : seen)
            ASSERT_EQ(run, arguments) << "a torn argument record after " << reads << " reads";
        const QByteArray copied = fakes.input("busy");
        // Division rounds down, so a torn copy cannot match: 250000 bytes give 2 repeats, which is
        // 200000 bytes. With no record yet, 0 repeats match the empty copy.
        ASSERT_EQ(copied, input.repeated(copied.size() / input.size())) << "a torn input copy";
        ++reads;
    }

    ASSERT_TRUE(allEnded());
    EXPECT_EQ(fakes.invocations("busy"), QList<QStringList>(runs, arguments));
    EXPECT_EQ(fakes.input("busy"), input.repeated(runs));
}

TEST(FakeProgramsTest, IgnoringSigtermKeepsReadingLinesUntilInputEnds)
{
    FakePrograms fakes;
    fakes.add({.name = "stubborn", .input = FakeProgram::Input::AppendLines, .ignoreSigterm = true, .exitCode = 7});
    QProcess process;
    process.start("stubborn", {});
    ASSERT_TRUE(process.waitForStarted());

    process.write("first\n");
    // The script sets its trap before it reads a line, so a recorded line proves that SIGTERM is
    // already ignored when terminate() sends it.
    ASSERT_TRUE(waitUntil([&] { return fakes.input("stubborn") == "first\n"; }));
    process.terminate();
    process.write("second\nno break");
    // The shell's read holds back "no break" until the input closes; it is then recorded with a
    // line break that printf adds.
    ASSERT_TRUE(waitUntil([&] { return fakes.input("stubborn") == "first\nsecond\n"; }));
    EXPECT_EQ(process.state(), QProcess::Running);
    process.closeWriteChannel();

    ASSERT_TRUE(waitUntil([&] { return process.state() == QProcess::NotRunning; }));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 7);
    EXPECT_EQ(fakes.input("stubborn"), "first\nsecond\nno break\n");
}

TEST(FakeProgramsTest, GrandchildOutlivesTheProgramUntilItsGroupIsKilled)
{
    FakePrograms fakes;
    fakes.add({.name = "spawner", .standardOutput = "started\n", .startSleepingGrandchild = true});
    QProcess process;
    // Runs in the child before exec and makes it leader of a new group, which the grandchild
    // inherits, so the child's pid also names the group. That pid is read before the wait, as
    // processId() is 0 once the process has ended.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start("spawner", {});
    ASSERT_TRUE(process.waitForStarted());
    const qint64 group = process.processId();

    ASSERT_TRUE(waitUntil([&] { return process.state() == QProcess::NotRunning; }));
    ASSERT_TRUE(waitUntil([&] { return fakes.grandchildPid("spawner").has_value(); }));
    const qint64 grandchild = *fakes.grandchildPid("spawner");
    EXPECT_EQ(::getpgid(static_cast<pid_t>(grandchild)), group);
    EXPECT_TRUE(FakePrograms::isRunning(grandchild));

    ::kill(-static_cast<pid_t>(group), SIGKILL);
    EXPECT_TRUE(waitUntil([&] { return !FakePrograms::isRunning(grandchild); }));
}

TEST(FakeProgramsTest, ScriptRunsAfterTheOutputWithTheFolderAtHand)
{
    FakePrograms fakes;
    // The script's own exit comes before the generated `exit 0`, so 9 wins; `$#` is 2 for the
    // arguments x and y.
    fakes.add({.name = "custom", .standardOutput = "a", .script = "printf 'b:%s' \"$#\"; exit 9"});

    const Finished finished = run("custom", {"x", "y"});

    EXPECT_EQ(finished.standardOutput, "ab:2");
    EXPECT_EQ(finished.exitCode, 9);
    fakes.add({.name = "where", .script = "printf '%s' \"$FAKE_DIR\""});
    EXPECT_EQ(run("where").standardOutput, fakes.path().toLocal8Bit());
}

TEST(FakeProgramsTest, FolderIsPrivateAndFirstOnPathOnlyWhileTheObjectLives)
{
    const QByteArray before = qgetenv("PATH");
    // Kept outside the inner scope, so that the folder's path is still known once the destructor
    // has restored PATH and the folder is gone.
    QString folder;
    {
        FakePrograms fakes;
        folder = fakes.path();
        const QString program = fakes.add({.name = "git"});
        EXPECT_TRUE(qgetenv("PATH").startsWith(folder.toLocal8Bit() + ':'));
        EXPECT_EQ(permissions(folder), std::filesystem::perms::owner_all);
        EXPECT_EQ(program, fakes.programPath("git"));
        EXPECT_EQ(permissions(program), std::filesystem::perms::owner_all);
    }
    EXPECT_EQ(qgetenv("PATH"), before);
    EXPECT_FALSE(QFileInfo::exists(folder));
}

} // namespace fake_programs_integration_test
} // namespace
