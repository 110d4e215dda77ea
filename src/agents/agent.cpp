/*
 * Builds the fixed catalogue of coding agents and answers which of them can be used here. The
 * entries are assembled once from flags and small closures, and lookups hand out copies of them.
 * Detection walks the catalogue in order, first dropping what the organisation's settings exclude,
 * then asking the shell environment for each remaining program. Claude Code is filled in field by
 * field because it has abilities the others lack; the rest share one plain template.
 */
#include "agents/agent.h"

#include "process/shell_env.h"
#include "platform/defaults.h"

#include <QJsonArray>

namespace {

// Agents that take the brief as the single argument after a fixed prefix and
// before a fixed suffix.
std::function<QStringList(const QString&)> briefBetween(QStringList before, QStringList after = {})
{
    // The lists are moved into the closure, so a catalogue entry owns them. With before {"-p"} and
    // after {"--approval-mode", "auto_edit"}, the brief lands directly behind "-p", which takes it
    // as its value.
    return [before = std::move(before), after = std::move(after)](
               const QString& brief) { return before + QStringList{brief} + after; };
}

// An agent that prints plain text lines, keeps no sessions, takes no budget
// or allowed commands, cannot be steered and has no planning mode.
Agent plainAgent(QString id, QString name, std::function<QStringList(const QString&)> args, bool runsCommands,
    std::optional<QStringList> onForeignCode = std::nullopt)
{
    Agent agent;
    agent.id = std::move(id);
    agent.name = std::move(name);
    agent.args = std::move(args);
    agent.runsCommands = runsCommands;
    agent.modelFlags = {QStringLiteral("-m"), QStringLiteral("--model")};
    agent.onForeignCode = std::move(onForeignCode);
    return agent;
}

QList<Agent> makeCatalogue()
{
    QList<Agent> agents;

    Agent claude;
    claude.id = QStringLiteral("claude");
    claude.name = QStringLiteral("Claude Code");
    // The brief is ignored on purpose: it travels over standard input, so the same arguments serve
    // any brief.
    claude.args = [](const QString&) { return claudeArgs(QStringLiteral("acceptEdits")); };
    claude.streamsJSON = true;
    claude.session = [](const QString& sessionId, bool resume) {
        return QStringList{resume ? QStringLiteral("--resume") : QStringLiteral("--session-id"), sessionId};
    };
    claude.allow = [](const QStringList& commands) {
        QStringList out{QStringLiteral("--allowedTools")};
        for (const QString& command : commands) {
            out << QStringLiteral("Bash(") + command + QLatin1Char(')');
            // Two rules per command: "npm test" gives "Bash(npm test)" for the bare call and
            // "Bash(npm test *)" for the call with further arguments.
            out << QStringLiteral("Bash(") + command + QStringLiteral(" *)");
        }
        return out;
    };
    claude.budget = [](double dollars) {
        return QStringList{QStringLiteral("--max-budget-usd"), QString::asprintf("%.2f", dollars)};
    };
    claude.modelFlags = {QStringLiteral("--model")};
    claude.steerable = true;
    claude.planArgs = [](const QString&) { return claudeArgs(QStringLiteral("plan")); };
    claude.onForeignCode =
        QStringList{QStringLiteral("--setting-sources"), QStringLiteral("user"), QStringLiteral("--strict-mcp-config")};
    agents << claude;

    // Current releases refuse "--full-auto"; the workspace-write sandbox is what
    // it stood for, and commands outside it still ask.
    agents << plainAgent(QStringLiteral("codex"), QStringLiteral("Codex"),
        briefBetween({QStringLiteral("exec"), QStringLiteral("--sandbox"), QStringLiteral("workspace-write")}), false,
        QStringList{});
    agents << plainAgent(QStringLiteral("gemini"), QStringLiteral("Gemini CLI"),
        briefBetween({QStringLiteral("-p")}, {QStringLiteral("--approval-mode"), QStringLiteral("auto_edit")}), false);
    agents << plainAgent(QStringLiteral("crush"), QStringLiteral("Crush"), briefBetween({QStringLiteral("run")}), true);
    agents << plainAgent(
        QStringLiteral("opencode"), QStringLiteral("OpenCode"), briefBetween({QStringLiteral("run")}), true);
    Agent aider = plainAgent(QStringLiteral("aider"), QStringLiteral("Aider"),
        briefBetween(
            {QStringLiteral("--message")}, {QStringLiteral("--yes-always"), QStringLiteral("--no-auto-commits")}),
        true);
    // The template's "-m" must go: for Aider it is the short form of "--message" and would carry
    // the model name as the brief.
    aider.modelFlags = {QStringLiteral("--model")};
    agents << aider;

    return agents;
}

} // namespace

const QList<Agent>& Agent::all()
{
    static const QList<Agent> catalogue = makeCatalogue();
    return catalogue;
}

std::optional<Agent> Agent::find(const QString& id)
{
    for (const Agent& agent : all()) {
        if (agent.id == id)
            return agent;
    }
    return std::nullopt;
}

QCoro::Task<QList<Agent>> Agent::installed() { return installed(&ShellEnv::shared()); }

QCoro::Task<QList<Agent>> Agent::installed(ShellEnv* env, const ManagedDefaults& managed)
{
    // Read before the first co_await: the coroutine keeps only a reference to managed, and a
    // default argument is gone once the caller's expression ends.
    const std::optional<QSet<QString>> allowed = managedAllowedAgents(managed);
    QList<Agent> found;
    for (const Agent& agent : all()) {
        // No set means no restriction, while an empty set excludes every agent. Excluded agents
        // are not looked up at all.
        if (allowed && !allowed->contains(agent.id))
            continue;
        if (co_await env->which(agent.id))
            found << agent;
    }
    co_return found;
}

// Hashes the id alone to agree with operator==; adding another field could give equal agents
// different hashes.
size_t qHash(const Agent& agent, size_t seed) { return qHash(agent.id, seed); }

QStringList claudeArgs(const QString& permissionMode)
{
    // The permission mode must stay directly behind its flag, as that flag's value.
    return {QStringLiteral("-p"), QStringLiteral("--input-format"), QStringLiteral("stream-json"),
        QStringLiteral("--output-format"), QStringLiteral("stream-json"), QStringLiteral("--verbose"),
        QStringLiteral("--replay-user-messages"), QStringLiteral("--permission-mode"), permissionMode};
}

std::optional<QSet<QString>> managedAllowedAgents(const ManagedDefaults& managed) { return managed.allowedAgents(); }
