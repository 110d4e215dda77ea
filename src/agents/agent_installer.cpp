/*
 * Installs coding agents with their makers' commands and helps the user sign in to them. A method
 * is either a package manager command, which runs at once, or a script, which is first downloaded
 * to a private folder and waits for confirm or cancel. State is kept per agent id: the phase, the
 * last output line, the chosen method and a waiting script. Coroutines do the long work and report
 * through setPhase and setLastLine. They hold a guarded pointer to the installer and test it
 * before touching its state, because it may be destroyed while they wait.
 */
#include "agents/agent_installer.h"

#include "process/shell_env.h"
#include "process/shell_words.h"
#include "core/spawn.h"
#include "platform/terminal_launcher.h"
#include "platform/url_opener.h"

#include <QDir>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <QCoroProcess>

// A downloaded install script waiting for the user's go-ahead. The folder is
// private (0700) and goes away with the last holder.
struct AgentInstaller::Pending {
    // QTemporaryDir deletes the folder when destroyed. The holders are the map of waiting scripts
    // and the coroutine that downloads or runs the script, so the file cannot vanish during a run.
    std::unique_ptr<QTemporaryDir> folder;
    QString script;
    // The full command, built once after the path is known: the text shown for confirmation is the
    // very text that is run.
    QString command;
    // Kept from install until confirm, because the user's answer arrives in a later call that
    // brings no callback.
    Refresh refresh;
};

namespace {

const QString& makerDocs()
{
    static const QString url = QStringLiteral("https://quillmore.dev/docs");
    return url;
}

// Line breaks are not included. The Unicode category also covers blanks such as the no-break
// space.
bool isSpaceOrTab(QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; }

// The program's own last lines explain more than a number, so the exit status is used only when
// nothing was printed: a silent 127 reads "The install stopped (exit 127)."
QString failureMessage(const AgentInstaller::RunResult& result)
{
    if (!result.tail.isEmpty())
        return result.tail;
    return QStringLiteral("The install stopped (exit ") + QString::number(result.status) + QStringLiteral(").");
}

QProcessEnvironment processEnvironment(const Shell::Environment& env)
{
    // Starts from an empty set, so the application's own variables are not mixed with those passed
    // in.
    QProcessEnvironment out;
    for (auto it = env.cbegin(); it != env.cend(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

// Runs the program to its end with both outputs in one pipe, handing each
// cleaned line to line as it arrives. No time limit.
QCoro::Task<AgentInstaller::RunResult> runProgram(
    QString program, QStringList arguments, Shell::Environment env, std::function<void(QString)> line)
{
    // Lives in the coroutine's frame, as do the buffer and the closures that refer to it, so they
    // stay valid across the wait below.
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessEnvironment(processEnvironment(env));
    process.setWorkingDirectory(QDir::homePath());
    // An installer that asks a question reads end of file instead of waiting for an answer nobody
    // can give.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::MergedChannels);

    InstallOutput output;
    const auto handle = [&output, &line](const QStringList& lines) {
        for (const QString& raw : lines) {
            // Lines that are blank after cleaning are neither remembered nor shown, so they cannot
            // push a useful message out of the tail.
            if (const std::optional<QString> cleaned = cleanInstallLine(raw)) {
                output.remember(*cleaned);
                if (line)
                    line(*cleaned);
            }
        }
    };
    const QMetaObject::Connection reading = QObject::connect(&process, &QProcess::readyReadStandardOutput, &process,
        [&] { handle(output.feed(process.readAllStandardOutput())); });

    process.start();
    // On Unix the launch reports through a pipe at once, so this wait is short;
    // the run itself is awaited without blocking.
    if (!process.waitForStarted(-1)) {
        // The reason for the failed launch travels as the tail, where failureMessage picks it up
        // like ordinary output.
        QObject::disconnect(reading);
        co_return AgentInstaller::RunResult{-1, process.errorString()};
    }
    co_await qCoro(process).waitForFinished(-1);
    QObject::disconnect(reading);
    handle(output.feed(process.readAllStandardOutput()) + output.flush());
    int status = process.exitCode();
    // Callers take status 0 as success, so a crashed program must not report it.
    if (process.exitStatus() == QProcess::CrashExit && status == 0)
        status = -1;
    co_return AgentInstaller::RunResult{status, output.last().join(QLatin1Char('\n'))};
}

} // namespace

size_t qHash(const AgentInstallMethod& method, size_t seed)
{
    // An absent script hashes like an empty one; that can only cause a collision, which a hash
    // table resolves by comparing.
    return qHashMulti(seed, method.tool, method.command, method.script.value_or(QString()));
}

// QString::fromUtf8 turns every invalid sequence into U+FFFD.
QStringList InstallOutput::feed(const QByteArray& bytes)
{
    // Chunks may end anywhere, even inside a multibyte character, so bytes are collected and
    // decoded only as complete lines. Feeding "ab\ncd" returns "ab" and keeps "cd"; feeding "e\n"
    // next returns "cde".
    m_partial += bytes;
    QStringList lines;
    qsizetype end;
    while ((end = m_partial.indexOf('\n')) >= 0) {
        lines << QString::fromUtf8(m_partial.left(end));
        m_partial.remove(0, end + 1);
    }
    return lines;
}

QStringList InstallOutput::flush()
{
    // Delivers a last line that had no line break. The buffer is emptied, so a second call returns
    // nothing.
    if (m_partial.isEmpty())
        return {};
    const QString line = QString::fromUtf8(m_partial);
    m_partial.clear();
    return {line};
}

void InstallOutput::remember(const QString& line)
{
    m_last << line;
    // Keeps the three newest lines, which become the failure text.
    while (m_last.size() > 3)
        m_last.removeFirst();
}

std::optional<QString> cleanInstallLine(const QString& line)
{
    static const QRegularExpression controlSequence(QStringLiteral("\x1b\\[[0-9;?]*[A-Za-z]"));
    QString text = line;
    text.remove(controlSequence);
    // Text after a carriage return overwrites the line on a terminal, so only the part behind the
    // last one counts: "10%\r50%" gives "50%".
    const qsizetype carriageReturn = text.lastIndexOf(QLatin1Char('\r'));
    if (carriageReturn >= 0)
        text = text.mid(carriageReturn + 1);
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpaceOrTab(text.at(begin)))
        ++begin;
    while (end > begin && isSpaceOrTab(text.at(end - 1)))
        --end;
    if (begin == end)
        return std::nullopt;
    return text.mid(begin, end - begin);
}

AgentInstaller& AgentInstaller::shared()
{
    // Created on first use and never deleted, so no destructor runs while other static objects are
    // being torn down.
    static AgentInstaller* installer = new AgentInstaller(ShellEnv::shared());
    return *installer;
}

AgentInstaller::AgentInstaller(ShellEnv& env, QObject* parent)
    : QObject(parent)
    , m_env(env)
{
}

AgentInstaller::~AgentInstaller() = default;

// The order within an agent's list is the preference, since findMethods takes the first method
// whose tool is present. For a method with a script, the tool fetches it and the command is only
// the interpreter, to which downloadTask adds the file's path. An unknown id gets an empty list.
QList<AgentInstallMethod> AgentInstaller::installMethods(const Agent& agent)
{
    // Desktop Linux has no Homebrew casks; npm, the makers' own scripts and
    // Python's tool installers cover every agent.
    static const QHash<QString, QList<AgentInstallMethod>> table = {
        {QStringLiteral("claude"),
            {{QStringLiteral("npm"), QStringLiteral("npm install -g @anthropic-ai/claude-code"), std::nullopt},
                {QStringLiteral("curl"), QStringLiteral("bash"), QStringLiteral("https://claude.ai/install.sh")}}},
        {QStringLiteral("codex"),
            {{QStringLiteral("npm"), QStringLiteral("npm install -g @openai/codex"), std::nullopt}}},
        {QStringLiteral("gemini"),
            {{QStringLiteral("npm"), QStringLiteral("npm install -g @google/gemini-cli"), std::nullopt}}},
        {QStringLiteral("crush"),
            {{QStringLiteral("npm"), QStringLiteral("npm install -g @charmland/crush"), std::nullopt}}},
        {QStringLiteral("opencode"),
            {{QStringLiteral("npm"), QStringLiteral("npm install -g opencode-ai@latest"), std::nullopt},
                {QStringLiteral("curl"), QStringLiteral("bash"), QStringLiteral("https://opencode.ai/install")}}},
        {QStringLiteral("aider"),
            {{QStringLiteral("uv"),
                 QStringLiteral("uv tool install --force --python python3.12 --with pip aider-chat@latest"),
                 std::nullopt},
                {QStringLiteral("pipx"), QStringLiteral("pipx install aider-chat"), std::nullopt}}},
    };
    return table.value(agent.id);
}

// None means there is no command to sign in with, as for Aider; signIn then opens the
// documentation page.
std::optional<QString> AgentInstaller::signInCommand(const Agent& agent)
{
    static const QHash<QString, QString> commands = {
        {QStringLiteral("claude"), QStringLiteral("claude")},
        {QStringLiteral("codex"), QStringLiteral("codex login")},
        {QStringLiteral("gemini"), QStringLiteral("gemini")},
        {QStringLiteral("crush"), QStringLiteral("crush")},
        {QStringLiteral("opencode"), QStringLiteral("opencode auth login")},
    };
    const auto it = commands.constFind(agent.id);
    if (it == commands.cend())
        return std::nullopt;
    return *it;
}

QString AgentInstaller::docsURL(const Agent& agent)
{
    static const QHash<QString, QString> pages = {
        {QStringLiteral("claude"), QStringLiteral("https://code.claude.com/docs/en/setup")},
        {QStringLiteral("codex"), QStringLiteral("https://developers.openai.com/codex/cli")},
        {QStringLiteral("gemini"), QStringLiteral("https://geminicli.com/docs/get-started/installation")},
        {QStringLiteral("crush"), QStringLiteral("https://github.com/charmbracelet/crush#installation")},
        {QStringLiteral("opencode"), QStringLiteral("https://opencode.ai/docs")},
        {QStringLiteral("aider"), QStringLiteral("https://aider.chat/docs/config/api-keys.html")},
    };
    return pages.value(agent.id, makerDocs());
}

// Settles one method per agent, looking tools up one after another. An agent with no usable tool
// is recorded too, with an empty choice, so later calls skip it and listeners can tell "none" from
// "not yet looked up".
QCoro::Task<> AgentInstaller::findMethods(QList<Agent> agents)
{
    QPointer<AgentInstaller> self(this);
    for (const Agent& agent : agents) {
        if (m_methods.contains(agent.id))
            continue;
        std::optional<AgentInstallMethod> chosen;
        for (const AgentInstallMethod& method : installMethods(agent)) {
            const std::optional<QString> tool = co_await m_env.which(method.tool);
            // The lookup suspends, and the installer may be gone afterwards; the members must not
            // be touched before this test.
            if (!self)
                co_return;
            if (tool) {
                chosen = method;
                break;
            }
        }
        // Another call may have stored an answer during the waits above. The first one stays, and
        // the signal is not repeated.
        if (m_methods.contains(agent.id))
            continue;
        m_methods.insert(agent.id, chosen);
        Q_EMIT methodsChanged(agent.id);
    }
}

void AgentInstaller::install(const Agent& agent, const AgentInstallMethod& method, Refresh refresh)
{
    // A run in progress or a script awaiting an answer blocks a second install; after a failure or
    // a finished install, a new attempt is allowed.
    const auto current = m_phase.constFind(agent.id);
    if (current != m_phase.cend()
        && (current->kind == Phase::Kind::running || current->kind == Phase::Kind::awaitingConfirmation))
        return;
    // Set before the task is spawned, so a repeated call already finds the agent running.
    setPhase(agent.id, Phase::of(Phase::Kind::running));
    if (method.script) {
        setLastLine(agent.id, QStringLiteral("Downloading ") + *method.script);
        spawn(downloadTask(agent, method, std::move(refresh)), this, QStringLiteral("downloading an install script"));
    } else {
        setLastLine(agent.id, method.command);
        spawn(finishTask(agent, method.command, std::move(refresh), nullptr), this,
            QStringLiteral("installing an agent"));
    }
}

void AgentInstaller::confirm(const Agent& agent)
{
    const std::shared_ptr<Pending> pending = m_pending.value(agent.id);
    // Both conditions matter: the entry stays in the map while the script runs, and only the phase
    // keeps a second confirm from starting it twice.
    if (!pending || m_phase.value(agent.id).kind != Phase::Kind::awaitingConfirmation)
        return;
    setPhase(agent.id, Phase::of(Phase::Kind::running));
    setLastLine(agent.id, pending->command);
    // Passing pending as the last argument gives the task its own hold on the folder for the
    // length of the run.
    spawn(finishTask(agent, pending->command, pending->refresh, pending), this, QStringLiteral("installing an agent"));
}

void AgentInstaller::cancel(const Agent& agent)
{
    // Works only before the go-ahead; a confirmed run is not stopped here.
    if (!m_pending.contains(agent.id) || m_phase.value(agent.id).kind != Phase::Kind::awaitingConfirmation)
        return;
    // Drops the map's hold on the private folder, and with the phase removed the agent is back to
    // its state before install.
    m_pending.remove(agent.id);
    m_phase.remove(agent.id);
    Q_EMIT phaseChanged(agent.id);
}

std::optional<QString> AgentInstaller::pendingScript(const QString& agentId) const
{
    const std::shared_ptr<Pending> pending = m_pending.value(agentId);
    if (!pending)
        return std::nullopt;
    return pending->script;
}

QCoro::Task<> AgentInstaller::downloadTask(Agent agent, AgentInstallMethod method, Refresh refresh)
{
    QPointer<AgentInstaller> self(this);
    try {
        const std::optional<QString> curl = co_await m_env.which(QStringLiteral("curl"));
        Shell::Environment env = co_await m_env.environment();
        if (!self)
            co_return;
        if (!curl) {
            setPhase(agent.id, Phase::failed(QStringLiteral("curl isn't on your PATH.")));
            co_return;
        }
        QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        // Sessions without a runtime folder fall back to the ordinary temporary one.
        if (runtime.isEmpty())
            runtime = QDir::tempPath();
        // Held only by this coroutine until the download has succeeded, so each early return also
        // deletes the folder and a partly written script.
        auto pending = std::make_shared<Pending>();
        pending->folder = std::make_unique<QTemporaryDir>(runtime + QStringLiteral("/quillmore-install-XXXXXX"));
        if (!pending->folder->isValid()) {
            setPhase(agent.id,
                Phase::failed(QStringLiteral("Couldn't make a private folder for the install script: ")
                    + pending->folder->errorString()));
            co_return;
        }
        pending->script = pending->folder->filePath(QStringLiteral("install-") + agent.id + QStringLiteral(".sh"));
        pending->command = method.command + QLatin1Char(' ') + singleQuoted(pending->script);
        pending->refresh = std::move(refresh);

        // Only https, also after redirects; the file stays in the private folder.
        QStringList arguments{QStringLiteral("--fail"), QStringLiteral("--silent"), QStringLiteral("--show-error"),
            QStringLiteral("--location"), QStringLiteral("--proto"), QStringLiteral("=https"),
            QStringLiteral("--proto-redir"), QStringLiteral("=https"), QStringLiteral("--output")};
        // The path must come first, as the value of "--output" that ends the list above; the
        // address follows as curl's own argument.
        arguments << pending->script << *method.script;
        const std::function<void(QString)> showLine = lineShower(agent.id);
        const RunResult result = co_await runProgram(*curl, arguments, env, showLine);
        if (!self)
            co_return;
        // A zero exit without a file counts as a failure too, since there would be nothing to run.
        if (result.status != 0 || !QFileInfo(pending->script).isFile()) {
            setPhase(agent.id, Phase::failed(failureMessage(result)));
            co_return;
        }
        // Execute permission is not needed, because the interpreter gets the script as an
        // argument.
        QFile::setPermissions(pending->script, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // Stored before the phase is announced, so a listener that reacts at once with
        // pendingScript or confirm finds the entry.
        m_pending.insert(agent.id, pending);
        setLastLine(agent.id, pending->command);
        setPhase(agent.id, Phase::awaiting(pending->command));
    } catch (...) {
        // Without a final phase the agent would stay "running", and install would refuse further
        // attempts.
        if (self)
            setPhase(agent.id, Phase::failed(QStringLiteral("The install stopped unexpectedly.")));
    }
}

// Runs the command, then checks through refresh whether the agent can be found. The keep argument
// is the downloaded script's entry, or null for a package manager command; holding it here keeps
// the file on disk until the end.
QCoro::Task<> AgentInstaller::finishTask(Agent agent, QString command, Refresh refresh, std::shared_ptr<Pending> keep)
{
    QPointer<AgentInstaller> self(this);
    try {
        Shell::Environment env = co_await m_env.environment();
        // Both variables go into the local copy and apply to this run only.
        env.insert(QStringLiteral("NONINTERACTIVE"), QStringLiteral("1"));
        env.insert(QStringLiteral("HOMEBREW_NO_ENV_HINTS"), QStringLiteral("1"));
        const QString id = agent.id;
        const std::function<void(QString)> showLine = lineShower(id);
        const RunResult result = co_await run(command, env, showLine);

        QList<Agent> refreshed;
        try {
            // Detection runs after a failed install as well, but its result counts only when the
            // exit status is 0.
            if (refresh)
                refreshed = co_await refresh();
        } catch (...) {
            // A detection that failed found nothing; the phase says so below.
        }
        if (!self)
            co_return;
        // Removes only this run's own entry, and does so before the phase changes, so listeners no
        // longer see a pending script.
        if (keep && m_pending.value(id) == keep)
            m_pending.remove(id);

        // A zero exit alone is not enough for "installed": the agent must also be in the refreshed
        // list, compared by id. Without a refresh callback, the list is empty and the last message
        // is shown.
        if (result.status != 0)
            setPhase(id, Phase::failed(failureMessage(result)));
        else if (refreshed.contains(agent))
            setPhase(id, Phase::of(Phase::Kind::installed));
        else
            setPhase(id,
                Phase::failed(QStringLiteral("Installed, but ") + id
                    + QStringLiteral(" isn't on your PATH yet. Open a new terminal, or restart "
                                     "Quillmore.")));
    } catch (...) {
        if (self)
            setPhase(agent.id, Phase::failed(QStringLiteral("The install stopped unexpectedly.")));
    }
}

QCoro::Task<AgentInstaller::RunResult> AgentInstaller::run(
    QString command, Shell::Environment env, std::function<void(QString)> line)
{
    const QString shell = ShellEnv::loginShell();
    // The command is one argument and the shell splits it, which is why the script's path was
    // quoted when the command was built.
    const QStringList arguments{QStringLiteral("-c"), command};
    co_return co_await runProgram(shell, arguments, std::move(env), std::move(line));
}

// Opens a terminal with the sign-in command and falls back to the documentation page when there is
// no command, no environment or no terminal.
QCoro::Task<> AgentInstaller::signIn(Agent agent, ShellEnv* env)
{
    const auto openDocs = [&agent] { UrlOpener::open(QUrl(docsURL(agent))); };
    const std::optional<QString> command = signInCommand(agent);
    if (!command) {
        openDocs();
        co_return;
    }
    // The script is made of the catalogue's own texts only; the shell that
    // reads it gets it as one argument, and the window waits for Return so the
    // outcome can be read.
    const QString script = QStringLiteral("clear\necho \"Sign in to ") + agent.name
        + QStringLiteral(" for Quillmore. When it's done, close this window.\"\necho\n") + *command
        + QStringLiteral("\necho\nprintf '%s' 'Press Return to close this window. '\nread _\n");
    Shell::Environment environment;
    try {
        environment = co_await env->environment();
    } catch (...) {
        openDocs();
        co_return;
    }
    // The script is written for sh, so it does not go through the user's login shell, whose syntax
    // may differ.
    const QStringList terminalCommand{QStringLiteral("/bin/sh"), QStringLiteral("-c"), script};
    if (!TerminalLauncher::open(terminalCommand, environment))
        openDocs();
}

// The returned task is dropped: a QCoro coroutine starts at the call and runs on without its
// holder.
void AgentInstaller::signIn(const Agent& agent) { signIn(agent, &ShellEnv::shared()); }

std::function<void(QString)> AgentInstaller::lineShower(const QString& agentId)
{
    // Captures a guarded pointer because output can still arrive after the installer is destroyed;
    // such lines are ignored.
    return [self = QPointer<AgentInstaller>(this), agentId](QString line) {
        if (self)
            self->setLastLine(agentId, line);
    };
}

void AgentInstaller::setPhase(const QString& agentId, const Phase& phase)
{
    // Stores first and signals second, so listeners read the new phase.
    m_phase.insert(agentId, phase);
    Q_EMIT phaseChanged(agentId);
}

void AgentInstaller::setLastLine(const QString& agentId, const QString& line)
{
    // Repeated lines send no signal. The contains test is needed because value returns a default
    // text for an absent id, which could equal a first line that is empty.
    if (m_lastLine.value(agentId) == line && m_lastLine.contains(agentId))
        return;
    m_lastLine.insert(agentId, line);
    Q_EMIT lastLineChanged(agentId);
}
