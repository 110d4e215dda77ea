#include "pulls/timeline/agent_entries.h"

#include "pulls/replies/shell_run.h"

#include <algorithm>

AgentEntry shellEntry(ShellRun* run)
{
    return AgentEntry {.id = QStringLiteral("shell-") + run->id().toString(QUuid::WithoutBraces).toUpper(),
        .at = run->at(),
        .kind = AgentEntry::Kind::shell,
        .run = run};
}

QList<AgentEntry> agentEntries(const QList<ShellRun*>& runs, const std::optional<QList<AgentEntry>>& mission)
{
    QList<AgentEntry> entries;
    for (ShellRun* run : runs)
        entries.append(shellEntry(run));
    if (!mission)
        return entries;
    entries.append(*mission);
    std::stable_sort(entries.begin(), entries.end(),
        [](const AgentEntry& a, const AgentEntry& b) { return a.at < b.at; });
    return entries;
}
