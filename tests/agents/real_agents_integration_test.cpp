// Each agent's command lines, as the catalogue and the argument helpers compose
// them, handed to the real agent program (the versions pinned in
// tests/package.json, installed into tests/node_modules by ./dev test). With no
// sign-in and no network every program fails in its own way; what must never
// happen is that it refuses one of our arguments. A bogus flag shows that each
// program's refusal is recognised.

#include "agents/agent.h"
#include "agents/agent_args.h"
#include "agents/model_names.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLockFile>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>
#include <unistd.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace real_agents_integration_test {

// Signed out and offline, the programs give up on their own, some only slowly
// on a busy machine. One that keeps retrying is stopped a while after it first
// spoke (by then it has read its arguments), or at the overall limit.
constexpr int limitMs = 120000;
constexpr int afterFirstOutputMs = 20000;

const QString brief = QStringLiteral("Fix the \"login\" bug in 'auth.cpp'.\n\nDon't touch   the tests.");

// Where ./dev test installs the programs, unless the environment names a folder.
QString programsFolder()
{
    const QString chosen = qEnvironmentVariable("QUILLMORE_REAL_AGENTS_BIN");
    if (!chosen.isEmpty())
        return chosen;
    // __FILE__ may be relative to the build folder; the test's source folder is not.
    return QStringLiteral(QT_TESTCASE_SOURCEDIR "/node_modules/.bin");
}

// How the programs say they refuse an argument: the messages of their option
// parsers, or the usage text they print instead.
bool refuses(const QString& output)
{
    static const QRegularExpression refusal(
        QStringLiteral("(unknown|unrecognized|unexpected) (option|argument|flag)|^\\s*usage:|^opencode run \\[message"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    return refusal.match(output).hasMatch();
}

struct Outcome {
    bool finished = false;
    int status = -1;
    QString output;
};

// The programs are big; many at once on a busy machine starve each other past
// any limit. Test processes share a few run slots through lock files beside
// the programs.
std::unique_ptr<QLockFile> takeRunSlot(const QString& folder)
{
    constexpr int slots = 3;
    for (;;) {
        for (int i = 0; i < slots; ++i) {
            auto lock =
                std::make_unique<QLockFile>(QDir(folder).filePath(QStringLiteral("../.quillmore-run-%1.lock").arg(i)));
            lock->setStaleLockTime(0);
            if (lock->tryLock(100))
                return lock;
        }
    }
}

Outcome runReal(const QString& program, const QStringList& arguments, const QByteArray& input)
{
    const std::unique_ptr<QLockFile> slot = takeRunSlot(QFileInfo(program).absolutePath());
    QTemporaryDir root;
    EXPECT_TRUE(root.isValid());
    for (const char* folder : {"home", "home/.config", "home/.cache", "home/.local/share", "tmp", "work"})
        QDir().mkpath(root.filePath(QLatin1String(folder)));

    // A clean environment: no keys of the person running the tests, a home of
    // its own, and every proxy pointing at a closed port so nothing leaves.
    QProcessEnvironment env;
    env.insert("PATH", QFileInfo(program).absolutePath() + ":/usr/local/bin:/usr/bin:/bin");
    env.insert("HOME", root.filePath("home"));
    env.insert("XDG_CONFIG_HOME", root.filePath("home/.config"));
    env.insert("XDG_CACHE_HOME", root.filePath("home/.cache"));
    env.insert("XDG_DATA_HOME", root.filePath("home/.local/share"));
    env.insert("TMPDIR", root.filePath("tmp"));
    env.insert("LANG", "C.UTF-8");
    env.insert("TERM", "dumb");
    env.insert("NO_COLOR", "1");
    for (const char* proxy : {"HTTPS_PROXY", "HTTP_PROXY", "ALL_PROXY", "https_proxy", "http_proxy", "all_proxy"})
        env.insert(QLatin1String(proxy), "http://127.0.0.1:9");

    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(root.filePath("work"));
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    if (input.isEmpty())
        process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted()) {
        ADD_FAILURE() << "could not start " << program.toStdString() << ": " << process.errorString().toStdString();
        return {};
    }
    const qint64 group = process.processId();
    if (!input.isEmpty()) {
        process.write(input);
        process.closeWriteChannel();
    }

    QByteArray output;
    QElapsedTimer sinceFirstOutput;
    waitUntil(
        [&] {
            output += process.readAll();
            if (!output.isEmpty() && !sinceFirstOutput.isValid())
                sinceFirstOutput.start();
            return process.state() == QProcess::NotRunning
                || (sinceFirstOutput.isValid() && sinceFirstOutput.hasExpired(afterFirstOutputMs));
        },
        limitMs);
    Outcome outcome;
    outcome.finished = process.state() == QProcess::NotRunning;
    // Whatever the program left behind goes with it.
    ::kill(static_cast<pid_t>(-group), SIGKILL);
    process.waitForFinished();
    outcome.status = process.exitCode();
    outcome.output = QString::fromUtf8(output + process.readAll());
    return outcome;
}

// Claude Code takes the brief as the first JSON message on standard input.
QByteArray claudeMessage()
{
    const QJsonObject message{{"type", "user"}, {"message", QJsonObject{{"role", "user"}, {"content", brief}}}};
    return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
}

enum class Situation { editing, planning, session, model, budget, allowedCommands, foreignCode, everything, bogusFlag };

const char* name(Situation s)
{
    switch (s) {
    case Situation::editing:
        return "editing";
    case Situation::planning:
        return "planning";
    case Situation::session:
        return "session";
    case Situation::model:
        return "model";
    case Situation::budget:
        return "budget";
    case Situation::allowedCommands:
        return "allowedCommands";
    case Situation::foreignCode:
        return "foreignCode";
    case Situation::everything:
        return "everything";
    case Situation::bogusFlag:
        return "bogusFlag";
    }
    return "?";
}

struct RealCase {
    const char* agent;
    const char* model;
    Situation situation;
};

void PrintTo(const RealCase& c, std::ostream* os) { *os << c.agent << " " << name(c.situation); }

// The arguments a mission would pass in this situation, in launch order: base
// or plan arguments, session and limits, model, foreign-code arguments.
QStringList argumentsFor(const Agent& agent, const RealCase& c)
{
    const QString session = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
    const bool planning = c.situation == Situation::planning || c.situation == Situation::everything;
    const auto& build = planning && agent.planArgs ? agent.planArgs : agent.args;
    QStringList limits;
    if (agent.session && (c.situation == Situation::session || c.situation == Situation::everything))
        limits += agent.session(session, c.situation == Situation::session);
    if (agent.session && c.situation == Situation::editing)
        limits += agent.session(session, false);
    if (agent.allow && (c.situation == Situation::allowedCommands || c.situation == Situation::everything))
        limits += agent.allow({"npm test", "make"});
    if (agent.budget && (c.situation == Situation::budget || c.situation == Situation::everything))
        limits += agent.budget(2.5);
    const bool withModel = c.situation == Situation::model || c.situation == Situation::everything;
    const QStringList model = withModel ? modelArgs(agent, QLatin1String(c.model)) : QStringList{};
    const bool foreign = c.situation == Situation::foreignCode || c.situation == Situation::everything;
    QStringList arguments = build(brief) + limits + model + usableAgentArgs(agent.id)
        + (foreign ? agent.onForeignCode.value_or(QStringList{}) : QStringList{});
    if (c.situation == Situation::bogusFlag)
        arguments << QStringLiteral("--no-such-flag-for-quillmore");
    return arguments;
}

class RealAgentTest : public ::testing::TestWithParam<RealCase> { };

TEST_P(RealAgentTest, TakesEveryArgumentWeCompose)
{
    const RealCase c = GetParam();
    const std::optional<Agent> agent = Agent::find(QLatin1String(c.agent));
    ASSERT_TRUE(agent);
    const QString program = QDir(programsFolder()).filePath(agent->id);
    if (!QFileInfo(program).isExecutable())
        GTEST_SKIP() << agent->id.toStdString() << " is not installed in " << programsFolder().toStdString();
    for (const Agent& a : Agent::all())
        setAgentArgs(a.id, {});

    const QStringList arguments = argumentsFor(*agent, c);
    const Outcome outcome = runReal(program, arguments, agent->steerable ? claudeMessage() : QByteArray());
    const std::string shown = (agent->id + ' ' + arguments.join(' ')).toStdString() + "\n--- output ---\n"
        + outcome.output.left(4000).toStdString();

    EXPECT_TRUE(outcome.finished || !outcome.output.trimmed().isEmpty())
        << "said nothing in " << limitMs << " ms: " << shown;
    if (c.situation == Situation::bogusFlag) {
        EXPECT_TRUE(refuses(outcome.output)) << shown;
        EXPECT_NE(outcome.status, 0) << shown;
    } else {
        EXPECT_FALSE(refuses(outcome.output)) << shown;
    }
}

std::vector<RealCase> cases()
{
    std::vector<RealCase> out;
    const struct {
        const char* agent;
        const char* model;
    } agents[] = {{"claude", "sonnet"}, {"codex", "o3"}, {"gemini", "gemini-2.5-pro"},
        {"crush", "anthropic/claude-sonnet-4-5"}, {"opencode", "anthropic/claude-sonnet-4-5"}, {"aider", "sonnet"}};
    for (const auto& a : agents) {
        for (Situation s :
            {Situation::editing, Situation::planning, Situation::session, Situation::model, Situation::budget,
                Situation::allowedCommands, Situation::foreignCode, Situation::everything, Situation::bogusFlag}) {
            // Only Claude Code plans, keeps sessions, takes a budget, allowed
            // commands or foreign-code arguments; for the others those runs
            // would repeat the editing or model run.
            const bool claude = QLatin1String(a.agent) == QLatin1String("claude");
            if (!claude && s != Situation::editing && s != Situation::model && s != Situation::bogusFlag)
                continue;
            out.push_back({a.agent, a.model, s});
        }
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Agents, RealAgentTest, ::testing::ValuesIn(cases()), [](const ::testing::TestParamInfo<RealCase>& info) {
        return std::string(info.param.agent) + "_" + name(info.param.situation);
    });

} // namespace real_agents_integration_test
} // namespace
