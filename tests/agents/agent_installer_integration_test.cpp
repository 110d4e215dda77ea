// The installer and the detection of installed agents against fake package
// tools: a fake login shell reports a PATH made of the fake programs' folder and
// a folder of a few basic tools, so npm, curl, uv and pipx are exactly the fakes
// a test adds. Nothing touches the network.

#include "agents/agent_installer.h"
#include "process/shell_env.h"
#include "platform/defaults.h"
#include "platform/managed_defaults.h"
#include "support/fake_programs.h"
#include "support/records.h"
#include "support/task_wait.h"
#include "support/url_catcher.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <QCoroTask>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {
// Its own names, apart from the files compiled with it.
namespace agent_installer_integration_test {

using Phase = AgentInstaller::Phase;

using Records::agent;

// Reduces agents to their ids in list order, so a comparison also checks the order and a failure
// prints names.
QStringList ids(const QList<Agent>& agents)
{
    QStringList out;
    for (const Agent& a : agents)
        out << a.id;
    return out;
}

// What the Settings screen passes as refresh: detect, store, return.
QCoro::Task<QList<Agent>> detectInto(ShellEnv* env, QList<Agent>* store)
{
    // The list is stored before the coroutine returns, so whoever awaits the refresh finds the
    // store already updated. The test of a successful install reads appAgents as soon as the phase
    // leaves running and depends on this order. Both pointers must outlive the detection.
    const QList<Agent> found = co_await Agent::installed(env);
    *store = found;
    co_return found;
}

// A program that, when run, makes an executable called name in the fakes' folder.
QByteArray makesProgram(const char* name)
{
    // The result is shell text, not a finished program: for codex it writes a one-line script to
    // "$FAKE_DIR/codex" and marks it executable. The folder is looked up only when the text runs,
    // and there is no line feed at the end, so a caller must add one before further commands.
    return QByteArray("printf '#!/bin/sh\\n' > \"$FAKE_DIR/") + name + "\"\nchmod +x \"$FAKE_DIR/" + name + "\"";
}

// Shared ground for the tests below: SetUp builds a closed PATH, an environment that reads it and
// an installer on top. The derived fixtures call this SetUp first, because they add fakes to the
// same folder and use the installer or environment made here.
class InstallerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(basics.isValid());
        // Linking single tools, rather than adding a system folder, keeps an npm or curl installed
        // on the machine from being found. The fake scripts need cat, chmod and pwd, and a
        // downloaded install script is run with bash.
        for (const char* tool : {"cat", "chmod", "bash", "sh", "pwd"}) {
            const QString path = QStandardPaths::findExecutable(QLatin1String(tool));
            ASSERT_FALSE(path.isEmpty()) << tool;
            QFile::link(path, basics.filePath(QLatin1String(tool)));
        }
        // The shell prints only the fakes' folder, between two markers and on a line of its own.
        // The basic tools reach the PATH by the other way, as the fallback folder in the options
        // below.
        const QString shell =
            fakes.add({.name = "login-shell", .script = "printf '\\n__QUILLMORE_PATH__%s__END__\\n' \"$FAKE_DIR\""});
        env = std::make_unique<ShellEnv>(ShellEnv::Options{.shell = shell, .fallbackFolders = {basics.path()}});
        installer = std::make_unique<AgentInstaller>(*env);
    }

    // Detection runs when the installer calls this, not when the test passes it, so it sees
    // programs the install has just made. The lambda is no coroutine itself: detectInto takes the
    // pointers as parameters and doesn't depend on the lambda staying alive.
    AgentInstaller::Refresh refresh()
    {
        return [this] { return detectInto(env.get(), &appAgents); };
    }

    // Waits for an entry that is no longer running; an agent without an entry counts as not
    // settled. An old result would count at once, so a repeated install relies on install()
    // setting the phase to running before it returns. Awaiting confirmation also counts as
    // settled, which is why tests check the phase afterwards.
    bool settles(const char* id)
    {
        return waitUntil([&] {
            const auto it = installer->phase().constFind(QLatin1String(id));
            return it != installer->phase().cend() && it->kind != Phase::Kind::running;
        });
    }

    // An agent without an entry gives a default Phase here, so tests that nothing is going on ask
    // the installer's map with contains() instead.
    Phase phase(const char* id) const { return installer->phase().value(QLatin1String(id)); }

    FakePrograms fakes;
    QTemporaryDir basics;
    std::unique_ptr<ShellEnv> env;
    // Built from *env and declared after it, so it is destroyed first and doesn't outlive the
    // environment.
    std::unique_ptr<AgentInstaller> installer;
    QList<Agent> appAgents;
};

// Claude offers npm and then curl. With curl alone on the PATH the first method is passed over and
// the second one chosen. Codex offers only npm and cursor nothing, so both end without a method.
TEST_F(InstallerTest, LooksUpTheFirstMethodWhoseToolIsOnPathOncePerAgent)
{
    fakes.add({.name = "curl"});
    int changes = 0;
    QObject::connect(installer.get(), &AgentInstaller::methodsChanged, [&] { ++changes; });

    finish(installer->findMethods({agent("claude"), agent("codex"), agent("cursor")}));
    const auto& methods = installer->methods();
    // An entry holding nullopt means the agent was looked up and nothing fits, while no entry
    // means it wasn't looked up yet. That is why contains() and the value are checked apart.
    ASSERT_TRUE(methods.contains("claude") && methods.value("claude"));
    EXPECT_EQ(methods.value("claude")->tool, QStringLiteral("curl"));
    EXPECT_EQ(methods.value("claude")->script, QStringLiteral("https://claude.ai/install.sh"));
    EXPECT_TRUE(methods.contains("codex"));
    EXPECT_EQ(methods.value("codex"), std::nullopt);
    EXPECT_TRUE(methods.contains("cursor"));
    EXPECT_EQ(methods.value("cursor"), std::nullopt);
    // One signal for each of the three agents, including the two for which no method was found.
    EXPECT_EQ(changes, 3);

    // npm appearing later changes nothing: each agent is looked up once.
    fakes.add({.name = "npm"});
    finish(installer->findMethods({agent("claude"), agent("codex")}));
    EXPECT_EQ(installer->methods().value("claude")->tool, QStringLiteral("curl"));
    EXPECT_EQ(installer->methods().value("codex"), std::nullopt);
    EXPECT_EQ(changes, 3);

    // Agents not asked about before do get a fresh lookup, which finds the npm added since. Aider
    // needs uv or pipx, and neither is there.
    finish(installer->findMethods({agent("gemini"), agent("aider")}));
    EXPECT_EQ(installer->methods().value("gemini")->command, QStringLiteral("npm install -g @google/gemini-cli"));
    EXPECT_EQ(installer->methods().value("aider"), std::nullopt);
}

TEST_F(InstallerTest, AnInstallThatPutsTheAgentOnPathEndsInstalled)
{
    // This npm prints a bold word to be cleaned, then makes codex in a folder on the PATH, so that
    // the detection after the install finds it. It also notes the NONINTERACTIVE variable and its
    // working directory in a file that is read further down.
    fakes.add({.name = "npm",
        .standardOutput = "\x1b[1mnpm\x1b[0m fetching\nadded 1 package in 2s\n",
        .recordArguments = true,
        .script =
            makesProgram("codex") + "\nprintf '%s %s' \"$NONINTERACTIVE\" \"$(pwd)\" | save_file \"$FAKE_DIR/seen\""});
    const AgentInstallMethod npm = AgentInstaller::installMethods(agent("codex")).first();
    // Takes a copy of the line at each signal, because lastLine() itself keeps only the newest one
    // for an agent.
    QStringList lines;
    QObject::connect(installer.get(), &AgentInstaller::lastLineChanged,
        [&](const QString& id) { lines << installer->lastLine().value(id); });

    installer->install(agent("codex"), npm, refresh());
    // The phase and the first line, the command itself, are in place when install() returns,
    // before the event loop has run.
    EXPECT_EQ(phase("codex"), Phase::of(Phase::Kind::running));
    EXPECT_EQ(installer->lastLine().value("codex"), npm.command);

    // A second request while it runs changes nothing.
    installer->install(agent("codex"), {"npm", "npm install -g something-else", std::nullopt}, refresh());
    EXPECT_EQ(installer->lastLine().value("codex"), npm.command);

    ASSERT_TRUE(settles("codex"));
    EXPECT_EQ(phase("codex"), Phase::of(Phase::Kind::installed));
    EXPECT_EQ(ids(appAgents), QStringList{"codex"}) << "the refresh stored the new list first";
    // The command comes first, then the output without its colour codes. The text of the refused
    // second request is absent, so that request sent no signal either.
    EXPECT_EQ(lines, (QStringList{npm.command, "npm fetching", "added 1 package in 2s"}));
    EXPECT_EQ(installer->lastLine().value("codex"), QStringLiteral("added 1 package in 2s"));
    EXPECT_EQ(fakes.invocations("npm"), (QList<QStringList>{{"install", "-g", "@openai/codex"}}));

    QFile seen(fakes.path() + "/seen");
    ASSERT_TRUE(seen.open(QIODevice::ReadOnly));
    // The install ran with NONINTERACTIVE set to 1 and with the home folder as its working
    // directory.
    EXPECT_EQ(QString::fromUtf8(seen.readAll()), QStringLiteral("1 ") + QDir::homePath());

    // Installed agents may be installed again.
    installer->install(agent("codex"), npm, refresh());
    EXPECT_EQ(phase("codex"), Phase::of(Phase::Kind::running));
    ASSERT_TRUE(settles("codex"));
    EXPECT_EQ(fakes.invocations("npm").size(), 2);
}

TEST_F(InstallerTest, FailuresNameTheLastLinesTheExitOrTheMissingPath)
{
    // Five lines and a failing exit: the message keeps the last three, joined by line feeds.
    fakes.add({.name = "uv", .standardOutput = "one\ntwo\nthree\nfour\nfive\n", .exitCode = 1});
    installer->install(agent("aider"), AgentInstaller::installMethods(agent("aider")).first(), refresh());
    ASSERT_TRUE(settles("aider"));
    EXPECT_EQ(phase("aider"), Phase::failed("three\nfour\nfive"));

    // Once the erase code and the carriage return are cleaned away no text is left to quote, so
    // the message falls back to the exit code. Aider's methods are uv and then pipx, hence first()
    // above and last() here.
    fakes.add({.name = "pipx", .standardOutput = "\x1b[2K\r\n", .exitCode = 1});
    installer->install(agent("aider"), AgentInstaller::installMethods(agent("aider")).last(), refresh());
    ASSERT_TRUE(settles("aider"));
    EXPECT_EQ(phase("aider"), Phase::failed("The install stopped (exit 1)."));

    // Here npm succeeds but makes no gemini program. A zero exit isn't enough: the agent must also
    // turn up in the refreshed list, or the install counts as failed.
    fakes.add({.name = "npm", .standardOutput = "added 1 package\n"});
    installer->install(agent("gemini"), AgentInstaller::installMethods(agent("gemini")).first(), refresh());
    ASSERT_TRUE(settles("gemini"));
    EXPECT_EQ(phase("gemini"),
        Phase::failed("Installed, but gemini isn't on your PATH yet. Open a new terminal, or restart Quillmore."));
    EXPECT_TRUE(appAgents.isEmpty());
}

TEST_F(InstallerTest, RunHandsOverCleanedLinesAsAUserWouldSeeThem)
{
    const Shell::Environment environment = finish(env->environment());
    QStringList lines;
    // The doubled backslashes and percent signs are for the shell's printf, which turns them into
    // raw bytes. Of "10%, 55%, 100%" only the text after the last carriage return stays. The
    // "progress" line and the erased one leave nothing and are dropped, byte 377 isn't valid UTF-8
    // and becomes U+FFFD, and "last" is handed over although no line feed ends it.
    const AgentInstaller::RunResult result = finish(AgentInstaller::run(
        "printf '\\033[32mgreen\\033[0m\\n10%%\\r55%%\\r100%%\\nprogress\\r\\n \\033[2K \\nbad \\377\\nlast'; exit 3",
        environment, [&](QString line) { lines << line; }));
    EXPECT_EQ(lines, (QStringList{"green", "100%", QStringLiteral("bad \ufffd"), "last"}));
    // A failing exit comes back as an ordinary status. Four lines were shown but the tail holds
    // three, so "green" has dropped out.
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.tail, QStringLiteral("100%\nbad \ufffd\nlast"));
}

// Installs claude by the method that downloads a script. A fake curl copies a prepared file to the
// place the installer asked for, so the tests can follow one download from request to confirmation
// or cancelling.
class MakerScriptTest : public InstallerTest {
protected:
    void SetUp() override
    {
        InstallerTest::SetUp();
        const QString source = fakes.path() + "/maker-install.sh";
        QFile script(source);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The folder's path is written out in place of $FAKE_DIR, so the script doesn't need that
        // variable in the environment it is run with.
        script.write(
            "echo installing claude\n" + makesProgram("claude").replace("$FAKE_DIR", fakes.path().toUtf8()) + "\n");
        // Closing flushes the text, so the fake curl's cat reads the whole script.
        script.close();
        // curl writes the "downloaded" script to the file after --output.
        fakes.add({.name = "curl",
            .recordArguments = true,
            .script = "while [ $# -gt 0 ]; do if [ \"$1\" = --output ]; then out=\"$2\"; fi; shift; done\n"
                      "cat \"$FAKE_DIR/maker-install.sh\" > \"$out\""});
        // Claude's methods are npm and then curl, so the last one is the download. The check below
        // stops the setup if that order ever changes.
        method = AgentInstaller::installMethods(agent("claude")).last();
        ASSERT_TRUE(method.script);
    }

    // True as soon as the phase isn't running, whether the download succeeded or failed, so
    // callers go on to check the pending script. It means something only after install() was
    // called.
    bool awaits()
    {
        return waitUntil([&] { return phase("claude").kind != Phase::Kind::running; });
    }

    AgentInstallMethod method;
};

TEST_F(MakerScriptTest, DownloadsPrivatelyShowsTheCommandAndRunsOnlyOnceConfirmed)
{
    installer->install(agent("claude"), method, refresh());
    EXPECT_EQ(phase("claude"), Phase::of(Phase::Kind::running));
    ASSERT_TRUE(awaits());

    const std::optional<QString> script = installer->pendingScript("claude");
    ASSERT_TRUE(script);
    // The phase carries the exact command that confirming would run, with the path in single
    // quotes, and the last line shows the same text.
    EXPECT_EQ(phase("claude"), Phase::awaiting("bash '" + *script + "'"));
    EXPECT_EQ(installer->lastLine().value("claude"), "bash '" + *script + "'");
    const QFileInfo folder(QFileInfo(*script).absolutePath());
    // On Unix, Qt reports the current user's rights as well as the owner's. With the user bits
    // masked out, what remains must be exactly read, write and execute for the owner; a right for
    // the group or others would make the comparison fail.
    EXPECT_EQ(folder.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
        << "the folder is the owner's alone";
    // The script lies in a folder of its own, not directly in the shared temporary folder.
    EXPECT_NE(folder.absolutePath(), QDir::tempPath());
    EXPECT_FALSE(QFile::exists(fakes.programPath("claude"))) << "nothing ran before the confirmation";

    const QList<QStringList> downloads = fakes.invocations("curl");
    ASSERT_EQ(downloads.size(), 1);
    const QStringList args = downloads.first();
    EXPECT_EQ(args.last(), QStringLiteral("https://claude.ai/install.sh"));
    // Each option's value is the argument after it. A missing option gives index -1, so the first
    // argument would be compared and the check would fail. The two protocol options hold both the
    // first request and its redirects to https.
    EXPECT_EQ(args.at(args.indexOf("--proto") + 1), QStringLiteral("=https"));
    EXPECT_EQ(args.at(args.indexOf("--proto-redir") + 1), QStringLiteral("=https"));
    EXPECT_EQ(args.at(args.indexOf("--output") + 1), *script);

    // Asking again while it waits changes nothing.
    installer->install(agent("claude"), method, refresh());
    EXPECT_EQ(phase("claude").kind, Phase::Kind::awaitingConfirmation);
    EXPECT_EQ(fakes.invocations("curl").size(), 1);

    // Confirming moves the phase back to running at once, so settles() can't mistake the waiting
    // phase for the end.
    installer->confirm(agent("claude"));
    EXPECT_EQ(phase("claude"), Phase::of(Phase::Kind::running));
    ASSERT_TRUE(settles("claude"));
    EXPECT_EQ(phase("claude"), Phase::of(Phase::Kind::installed));
    EXPECT_EQ(installer->lastLine().value("claude"), QStringLiteral("installing claude"));
    EXPECT_EQ(ids(appAgents), QStringList{"claude"});
    EXPECT_FALSE(QFile::exists(*script)) << "the download goes once it ran";
    EXPECT_EQ(installer->pendingScript("claude"), std::nullopt);
}

TEST_F(MakerScriptTest, CancellingDropsTheDownloadAndRunsNothing)
{
    // Without a pending script, confirm and cancel must not even create an entry for the agent.
    installer->confirm(agent("claude"));
    installer->cancel(agent("claude"));
    EXPECT_FALSE(installer->phase().contains("claude")) << "nothing waits, so neither does anything";

    installer->install(agent("claude"), method, refresh());
    ASSERT_TRUE(awaits());
    const std::optional<QString> script = installer->pendingScript("claude");
    ASSERT_TRUE(script && QFile::exists(*script));

    installer->cancel(agent("claude"));
    EXPECT_FALSE(installer->phase().contains("claude"));
    EXPECT_FALSE(QFile::exists(*script));
    // Cancelling has removed both the file and the pending entry, so a late confirmation finds
    // nothing to run and claude is not made.
    installer->confirm(agent("claude"));
    EXPECT_FALSE(installer->phase().contains("claude"));
    EXPECT_FALSE(QFile::exists(fakes.programPath("claude")));
}

TEST_F(MakerScriptTest, AFailedDownloadFailsWithCurlsMessage)
{
    // Takes the place of the copying curl from SetUp. Its message goes to standard error, which
    // therefore has to be read along with standard output to end up in the failure.
    fakes.add({.name = "curl", .standardError = "curl: (22) The requested URL returned error: 404\n", .exitCode = 22});
    installer->install(agent("claude"), method, refresh());
    ASSERT_TRUE(settles("claude"));
    EXPECT_EQ(phase("claude"), Phase::failed("curl: (22) The requested URL returned error: 404"));
    EXPECT_EQ(installer->pendingScript("claude"), std::nullopt);
}

// Changes two things that belong to the whole process, the handler for https links and the
// TERMINAL variable, so TearDown must put both back before the next test.
class SignInTest : public InstallerTest {
protected:
    void SetUp() override
    {
        InstallerTest::SetUp();
        // Links are handed to the catcher's open slot, called by name, instead of a browser. The
        // handler is removed in TearDown, while the catcher still exists.
        QDesktopServices::setUrlHandler("https", &catcher, "open");
        // qgetenv gives an empty value both for an unset and for an empty variable; the flag tells
        // them apart, so that TearDown restores the right one.
        hadTerminal = qEnvironmentVariableIsSet("TERMINAL");
        previousTerminal = qgetenv("TERMINAL");
        fakes.add({.name = "fake-terminal", .recordArguments = true});
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler("https");
        if (hadTerminal)
            qputenv("TERMINAL", previousTerminal);
        else
            qunsetenv("TERMINAL");
    }

    UrlCatcher catcher;
    bool hadTerminal = false;
    QByteArray previousTerminal;
};

TEST_F(SignInTest, RunsTheSignInCommandInATerminalFromAnArgumentList)
{
    qputenv("TERMINAL", "fake-terminal");
    finish(AgentInstaller::signIn(agent("codex"), env.get()));
    // The sign-in call can finish before the terminal program has recorded its arguments, so the
    // test waits for the record.
    ASSERT_TRUE(waitUntil([&] { return !fakes.invocations("fake-terminal").isEmpty(); }));
    const QStringList args = fakes.invocations("fake-terminal").first();
    ASSERT_EQ(args.size(), 4);
    // The whole script travels as one argument after -c, which is why four arguments are expected.
    // Its first four lines are checked below, and whatever follows them is left open.
    EXPECT_EQ(args.mid(0, 3), (QStringList{"-e", "/bin/sh", "-c"}));
    const QStringList script = args.at(3).split('\n');
    EXPECT_EQ(script.mid(0, 4),
        (QStringList{"clear",
            "echo \"Sign in to Codex for Quillmore. When it's done, close this "
            "window.\"",
            "echo", "codex login"}));
    EXPECT_TRUE(catcher.opened.isEmpty());
    EXPECT_TRUE(QDir(QDir::tempPath()).entryList({"sign-in-*"}).isEmpty()) << "nothing is written to /tmp";
}

TEST_F(SignInTest, OpensTheDocumentationWhenThereIsNoSignInCommandOrTerminal)
{
    qputenv("TERMINAL", "fake-terminal");
    // Aider has no sign-in command, so its page opens even though a terminal is available.
    finish(AgentInstaller::signIn(agent("aider"), env.get()));
    EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl("https://aider.chat/docs/config/api-keys.html")});
    EXPECT_TRUE(fakes.invocations("fake-terminal").isEmpty());

    ShellEnv noTerminal(
        ShellEnv::Options{.shell = fakes.programPath("login-shell"), .fallbackFolders = {basics.path()}});
    qputenv("TERMINAL", "no-such-terminal");
    // Opencode does have a sign-in command, so here it is the missing terminal that leads to the
    // page. The second link adds to the one from above, hence a count of two.
    finish(AgentInstaller::signIn(agent("opencode"), &noTerminal));
    ASSERT_EQ(catcher.opened.size(), 2);
    EXPECT_EQ(catcher.opened.last(), QUrl("https://opencode.ai/docs"));
}

// Puts three agents on the PATH and asks the detection directly, without the installer, under
// different lists of allowed agents.
class InstalledAgentsTest : public InstallerTest {
protected:
    void SetUp() override
    {
        InstallerTest::SetUp();
        for (const char* name : {"claude", "gemini", "aider"})
            fakes.add({.name = name});
    }

    // The installed agents under an organisation's file holding `allowed`
    // (no file when undefined).
    QStringList installed(const QJsonValue& allowed = QJsonValue::Undefined)
    {
        ManagedDefaults managed;
        // Undefined stands for no file at all, which restricts nothing. An empty array is a real
        // value and does write a file, one that allows no agent.
        if (!allowed.isUndefined()) {
            const QString path = folder.path() + QStringLiteral("/managed.json");
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QJsonDocument(QJsonObject{{QStringLiteral("AllowedAgents"), allowed}}).toJson());
            // The file must be complete on disk before ManagedDefaults is given its path.
            file.close();
            managed = ManagedDefaults(path);
        }
        return ids(finish(Agent::installed(env.get(), managed)));
    }

    QTemporaryDir folder;
};

TEST_F(InstalledAgentsTest, KeepsCatalogueOrderAndWhatTheOrganisationAllows)
{
    EXPECT_EQ(installed(), (QStringList{"claude", "gemini", "aider"}));
    // A single name may stand in place of a list, and upper and lower case don't matter. In the
    // next check codex is allowed but not on the PATH, so allowing an agent doesn't make it
    // appear.
    EXPECT_EQ(installed(QStringLiteral("Claude")), QStringList{"claude"});
    EXPECT_EQ(installed(QJsonArray{"GEMINI", "codex", "aider"}), (QStringList{"gemini", "aider"}));
    EXPECT_EQ(installed(QJsonArray{}), QStringList{});
}

} // namespace agent_installer_integration_test
} // namespace
