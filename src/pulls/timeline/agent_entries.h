#pragma once

#include "pulls/timeline/agent_placement.h"

#include <QList>

#include <optional>

class MissionFace;

// The entry of a command's run: "shell-" and the run's id in upper case, at
// the run's start.
AgentEntry shellEntry(ShellRun* run);

// A mission's log cut into runs, each opened by the mission's prompt or a
// later prompt line, and each run as an asked entry, a work entry (one
// millisecond later, so that it follows its question) and, when the agent's
// own words close the run, an answer entry. Ids are "ask-", "work-" or
// "answer-", the mission's id in upper case, "-" and the run's index. The
// first run of a mission made only to hold a working copy stays out until an
// agent started in it. GUI thread: reads the mission.
QList<AgentEntry> missionEntries(MissionFace& mission);

// A conversation's agent entries in the order the chat shows them: one entry
// per run, in the given order, then the mission's entries, sorted by time
// with a stable sort (a command started at the same instant as a mission's
// entry comes first). Without a mission the runs stay in the order given.
QList<AgentEntry> agentEntries(const QList<ShellRun*>& runs, const std::optional<QList<AgentEntry>>& mission);

// Whether a step line says an agent started or started planning: its text
// before " · model " ends with " started" or " is planning".
bool isAgentStartStep(const MissionLine& line);
