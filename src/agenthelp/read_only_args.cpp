#include "agenthelp/read_only_args.h"

#include "agents/agent.h"

std::optional<QStringList> readOnlyArgs(const QString& agentId, const QString& prompt)
{
    if (agentId == QStringLiteral("claude")) {
        // Plan mode with only the reading tools, everything that writes, runs
        // or fetches denied, nobody to approve an exception, and no MCP server
        // but the ones named (none). The variadic tool lists come after the
        // prompt, so that they cannot swallow it.
        return QStringList{QStringLiteral("-p"), prompt, QStringLiteral("--output-format"), QStringLiteral("json"),
            QStringLiteral("--permission-mode"), QStringLiteral("plan"), QStringLiteral("--permission-prompts"),
            QStringLiteral("none"), QStringLiteral("--strict-mcp-config"), QStringLiteral("--tools"),
            QStringLiteral("Read,Glob,Grep"), QStringLiteral("--disallowedTools"),
            QStringLiteral("Bash,Edit,MultiEdit,Write,NotebookEdit,WebFetch,WebSearch,Task")};
    }
    if (agentId == QStringLiteral("codex")) {
        return QStringList{QStringLiteral("exec"), QStringLiteral("--sandbox"), QStringLiteral("read-only"),
            QStringLiteral("--skip-git-repo-check"), QStringLiteral("--ephemeral"), prompt};
    }
    if (agentId == QStringLiteral("gemini")) {
        return QStringList{QStringLiteral("-p"), prompt, QStringLiteral("--approval-mode"), QStringLiteral("plan")};
    }
    return std::nullopt;
}

std::optional<Agent> reviewAgent(const QList<Agent>& installed, const QString& chosenId)
{
    std::optional<Agent> first;
    for (const Agent& agent : installed) {
        if (!readOnlyArgs(agent.id, QString()))
            continue;
        if (agent.id == chosenId)
            return agent;
        if (!first)
            first = agent;
    }
    return first;
}

std::optional<QStringList> editArgs(const QString& agentId, const QString& prompt)
{
    if (agentId == QStringLiteral("claude")) {
        // Edits pre-approved, nothing else asked for or allowed: only the file
        // tools, no MCP server, and the tools that run or fetch denied.
        return QStringList{QStringLiteral("-p"), prompt, QStringLiteral("--output-format"), QStringLiteral("json"),
            QStringLiteral("--permission-mode"), QStringLiteral("acceptEdits"), QStringLiteral("--permission-prompts"),
            QStringLiteral("none"), QStringLiteral("--strict-mcp-config"), QStringLiteral("--tools"),
            QStringLiteral("Read,Glob,Grep,Edit,MultiEdit,Write"), QStringLiteral("--disallowedTools"),
            QStringLiteral("Bash,WebFetch,WebSearch,Task,NotebookEdit")};
    }
    if (agentId == QStringLiteral("codex")) {
        return QStringList{QStringLiteral("exec"), QStringLiteral("--sandbox"), QStringLiteral("workspace-write"),
            QStringLiteral("--ephemeral"), prompt};
    }
    if (agentId == QStringLiteral("gemini")) {
        return QStringList{
            QStringLiteral("-p"), prompt, QStringLiteral("--approval-mode"), QStringLiteral("auto_edit")};
    }
    return std::nullopt;
}
