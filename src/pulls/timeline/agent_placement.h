#pragma once

#include "agents/mission_line.h"
#include "process/shell_run.h"
#include "pulls/timeline/timeline_message.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

class MissionFace;

// Where the agent's entries of a conversation (questions, steps, answers,
// command runs) sit in the chat: each after the last message dated at or
// before it. Pure; any thread.

// One entry of the conversation's agent work as the chat shows it: what the
// user asked the agent, the steps of one of its runs, the agent's answer, or
// a command the user ran. `id` is stable across updates.
struct AgentEntry {
    enum class Kind { asked, work, answer, shell };
    QString id;
    QDateTime at;
    Kind kind = Kind::asked;
    QString agent; // the agent's name
    QString text; // the question, or the answer's Markdown
    QPointer<ShellRun> run; // a command's run
    QPointer<MissionFace> mission; // work and answer: the run's mission
    QList<MissionLine> lines; // a run's log lines, without its answer
    bool last = false; // work and answer: of the mission's latest run

    friend bool operator==(const AgentEntry&, const AgentEntry&) = default;
};

// The entries' ids grouped by the id of the message they follow, each group
// in the order given. A message time that does not parse counts as the
// distant past; an entry older than every message follows the first one.
// Empty when there are no entries or no messages.
QHash<QString, QList<QString>> agentItemsByMessage(
    const QList<TimelineMessage>& messages, const QList<AgentEntry>& entries);
