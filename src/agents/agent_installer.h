#pragma once

#include "agents/agent.h"
#include "process/shell.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QTemporaryDir;
class ShellEnv;

// One way to install an agent with a package tool found on PATH.
struct AgentInstallMethod {
    // The tool the method needs on PATH: "npm", "curl", "uv" or "pipx".
    QString tool;
    // The command handed unchanged to the login shell. For a maker's install
    // script it is the interpreter the downloaded file is given to.
    QString command;
    // The maker's install script (an https address). It is downloaded into a
    // private folder first, and runs only after the user confirmed the command
    // that will run it.
    std::optional<QString> script;

    friend bool operator==(const AgentInstallMethod&, const AgentInstallMethod&) = default;
};

size_t qHash(const AgentInstallMethod& method, size_t seed = 0);

// The output of one install run: lines cut at line feeds as bytes arrive, and
// the latest three cleaned lines for the failure message. Used by the run that
// owns it, on one thread.
class InstallOutput {
public:
    // Appends the bytes and returns the lines they completed, decoded as UTF-8
    // (invalid sequences become U+FFFD), without their line feeds.
    QStringList feed(const QByteArray& bytes);
    // What remains after the last line feed, as one more line, when anything does.
    QStringList flush();
    // Keeps the line among the latest three.
    void remember(const QString& line);
    const QStringList& last() const { return m_last; }

private:
    QByteArray m_partial;
    QStringList m_last;
};

// An output line as the user sees it: terminal control sequences removed, only
// what follows the last carriage return (a progress display rewrites its line),
// spaces and tabs trimmed; none when nothing is left. Pure.
std::optional<QString> cleanInstallLine(const QString& line);

// Gets a missing agent onto this machine and signed in, for the Settings
// screen: finds which install method's tool is on PATH, runs the install in
// the login-shell environment while showing its latest output line, and then
// decides from a fresh detection of the installed agents whether it worked.
// Installs have no time limit and cannot be stopped.
//
// A maker's install script is never piped from the network into a shell: it
// is downloaded over HTTPS into a private folder, the install waits in phase
// awaitingConfirmation with the command that will run it, and runs only when
// the caller confirms (cancel drops the download).
//
// Lives on the GUI thread; every operation is called there, and the three maps
// change only there, each change followed by its signal. Nothing is stored on
// disk, and nothing here throws or shows a message: an install's outcome is its
// phase.
class AgentInstaller : public QObject {
    Q_OBJECT
public:
    struct Phase {
        enum class Kind { failed, running, awaitingConfirmation, installed };
        Kind kind = Kind::running;
        // failed: why; awaitingConfirmation: the command that will run.
        QString text;

        static Phase failed(const QString& message) { return {Kind::failed, message}; }
        static Phase awaiting(const QString& command) { return {Kind::awaitingConfirmation, command}; }
        static Phase of(Kind kind) { return {kind, {}}; }
        friend bool operator==(const Phase&, const Phase&) = default;
    };

    // Runs the same detection of installed agents as start-up, stores its
    // result where the application keeps it, and returns it.
    using Refresh = std::function<QCoro::Task<QList<Agent>>()>;

    struct RunResult {
        int status = -1;
        // The latest cleaned output lines (at most three) joined by line feeds;
        // the launch error when the shell could not start.
        QString tail;
    };

    // The application's installer, over ShellEnv::shared().
    static AgentInstaller& shared();

    // An installer whose PATH lookups and environment come from env, which
    // must outlive it.
    explicit AgentInstaller(ShellEnv& env, QObject* parent = nullptr);
    ~AgentInstaller() override;

    // The agent's install methods in order of preference; empty for an id
    // outside the table.
    static QList<AgentInstallMethod> installMethods(const Agent& agent);
    // The command that signs in to the agent, or none (aider takes API keys).
    static std::optional<QString> signInCommand(const Agent& agent);
    // The address of the agent's documentation page.
    static QString docsURL(const Agent& agent);

    // Keyed by agent id. phase: no entry means not installed during this run.
    // lastLine: the latest cleaned output line, the command until the first
    // line arrives. methods: no entry means not looked up yet; none means no
    // method's tool is on PATH.
    const QHash<QString, Phase>& phase() const { return m_phase; }
    const QHash<QString, QString>& lastLine() const { return m_lastLine; }
    const QHash<QString, std::optional<AgentInstallMethod>>& methods() const { return m_methods; }

    // Looks up the install method of each agent not looked up yet, in order,
    // storing each entry the moment it is decided. An agent is looked up at
    // most once per installer.
    QCoro::Task<> findMethods(QList<Agent> agents);

    // Starts installing the agent with the method and returns at once; ignored
    // while the agent's install runs or awaits confirmation. refresh is
    // awaited after the install command, whatever its outcome.
    void install(const Agent& agent, const AgentInstallMethod& method, Refresh refresh);
    // Runs the downloaded script of an install awaiting confirmation.
    void confirm(const Agent& agent);
    // Drops the download of an install awaiting confirmation; the agent's phase
    // entry goes away, as if no install had started.
    void cancel(const Agent& agent);
    // The downloaded script of an install awaiting confirmation, for the user
    // to read before confirming.
    std::optional<QString> pendingScript(const QString& agentId) const;

    // Runs the command through the login shell ("-c") in env, in the home
    // folder, with standard input on the null device and both outputs in one
    // pipe, handing each cleaned non-empty line to line. No time limit.
    static QCoro::Task<RunResult> run(QString command, Shell::Environment env, std::function<void(QString)> line);

    // Opens a terminal running the agent's sign-in command in the login-shell
    // environment, or the agent's documentation page when it has no sign-in
    // command or no terminal could be opened. Returns once that is decided.
    static QCoro::Task<> signIn(Agent agent, ShellEnv* env);
    static void signIn(const Agent& agent);

Q_SIGNALS:
    void phaseChanged(const QString& agentId);
    void lastLineChanged(const QString& agentId);
    void methodsChanged(const QString& agentId);

private:
    struct Pending;

    QCoro::Task<> installTask(Agent agent, AgentInstallMethod method, Refresh refresh);
    QCoro::Task<> downloadTask(Agent agent, AgentInstallMethod method, Refresh refresh);
    QCoro::Task<> finishTask(Agent agent, QString command, Refresh refresh, std::shared_ptr<Pending> keep);
    // Sets the agent's lastLine while this installer lives. Kept in a named
    // variable by the coroutines: a temporary in a co_await expression is not
    // safe with GCC 12.
    std::function<void(QString)> lineShower(const QString& agentId);
    void setPhase(const QString& agentId, const Phase& phase);
    void setLastLine(const QString& agentId, const QString& line);

    ShellEnv& m_env;
    QHash<QString, Phase> m_phase;
    QHash<QString, QString> m_lastLine;
    QHash<QString, std::optional<AgentInstallMethod>> m_methods;
    QHash<QString, std::shared_ptr<Pending>> m_pending;
};
