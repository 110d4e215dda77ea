#pragma once

#include "agents/mission_line.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What a run's stream has told so far that later lines depend on. One per run.
struct AgentStreamState {
    bool sawInit = false;
    QHash<QString, QString> tools; // tool-use id → tool name, until its result
    int taken = 0; // messages the agent echoed back as read
};

// What the decoder reads of the mission a line belongs to.
struct AgentStreamContext {
    bool streamsJSON = false; // events, one JSON object a line; plain text otherwise
    bool planning = false;
    QString agentName;
    QString worktree; // paths below it are shown relative to it; empty for none
    int sent = 0; // messages written to the agent's standard input
    double cost = 0; // what the mission has spent so far
    double reportedCost = 0; // the session's total as the agent last reported it
    bool hasFollowUps = false;
};

// A log line the decoder wants written; the mission gives it an id and a time.
struct AgentStreamLine {
    QString text;
    MissionLine::Kind kind = MissionLine::Kind::info;
    std::optional<QString> plain;
    friend bool operator==(const AgentStreamLine&, const AgentStreamLine&) = default;
};

// What one line of output comes to, to apply in this order: input closed,
// reported cost and cost changed, then the lines logged.
struct AgentStreamOutput {
    QList<AgentStreamLine> lines;
    QStringList said; // what the agent said in words
    std::optional<QString> planFile; // the plan it wrote, while planning
    std::optional<double> reportedCost; // the new session total, when it changed
    double spent = 0; // added to the mission's cost
    bool closeInput = false; // every message sent has been read
};

// Decodes one line of an agent's standard output (its bytes, without the line
// feed). Agents that stream JSON send an event a line; anything that is not a
// JSON object, and every line of the other agents, is text the agent said,
// decoded as UTF-8 (invalid bytes become U+FFFD) and trimmed. Pure: no I/O;
// `state` carries what the run's earlier lines told.
AgentStreamOutput decodeAgentLine(QByteArrayView line, const AgentStreamContext& context, AgentStreamState& state);

// `path` relative to `folder` when it lies below it; as it is otherwise.
QString pathBelow(const QString& folder, const QString& path);
