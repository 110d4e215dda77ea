#pragma once

#include "pulls/timeline/agent_placement.h"

#include <QList>

#include <optional>

// The entry of a command's run: "shell-" and the run's id in upper case, at
// the run's start.
AgentEntry shellEntry(ShellRun* run);

// A conversation's agent entries in the order the chat shows them: one entry
// per run, in the given order, then the mission's entries, sorted by time
// with a stable sort (a command started at the same instant as a mission's
// entry comes first). Without a mission the runs stay in the order given.
QList<AgentEntry> agentEntries(const QList<ShellRun*>& runs, const std::optional<QList<AgentEntry>>& mission);
