#pragma once

#include "agents/mission_line.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class MissionFace;

// The commands an agent was refused in its latest run and what the person
// may allow of them: one decision, offered under the run's card. The stems
// come from the repository's allowed-commands rules (commandStem,
// isAllowableCommand); too broad a stem is never offered. Pure but for `of`,
// which reads the mission and the repository's allowed commands; GUI thread.
struct CommandApproval {
    QStringList pending; // refused commands whose stem is not allowed yet, in order
    QStringList stems; // their stems, each once
    QStringList offered; // the stems that may be allowed

    // What waits for approval in `lines` given the allowed commands; none
    // when nothing does.
    static std::optional<CommandApproval> pendingIn(const QStringList& allowed, const QList<MissionLine>& lines);
    // Whether the mission can take an approval: not preparing or running,
    // trusted, its agent takes allowed commands, and it can be continued.
    static bool takenBy(const MissionFace& mission);
    // The row under the latest run's card, or none.
    static std::optional<CommandApproval> of(const MissionFace& mission, const QList<MissionLine>& lines);

    // "claude needs your OK to run "; then the first pending command, then
    // `more` and `warning`.
    static QString lead(const QString& agent);
    // " and 2 more"; empty for one command.
    QString more() const;
    // ". That could run anything, …" when nothing can be offered; else empty.
    QString warning() const;
    // "allow npm test, make →".
    QString buttonLabel() const;
    // "Adds “npm test …” to Settings › Missions › Allowed commands for app, then asks claude to try again".
    QString tip(const QString& repoFullName, const QString& agent) const;
    // What the agent is asked once the stems are allowed.
    QString retryText() const;
};
