#pragma once

#include "agents/mission_line.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The shell commands an agent may run in a repository without asking, kept
// per repository in the settings store ("allowedCommands." + full name in
// lower case), and the helpers that decide what can be offered for allowing.

QStringList allowedCommands(const QString& repoFullName);
// Stores the list trimmed of blanks and tabs, without empty entries or later duplicates.
void setAllowedCommands(const QString& repoFullName, const QStringList& commands);

// The leading words that say what is being allowed: at most two, or three
// when the second is "run" or "exec". A flag right after the program keeps
// the whole command line, so that "git -C x push" is never allowed as "git".
QString commandStem(const QString& commandLine);

// Commands the agent was refused in a mission's log, by first appearance,
// one per stem.
QStringList refusedCommands(const QList<MissionLine>& log);

// False for shells, interpreters, network tools, paths to programs and
// two-word commands that reach outside the worktree.
bool isAllowableCommand(const QString& command);

// Commands suggested by the marker files at the top of a project folder.
QStringList suggestedCommands(const std::optional<QString>& folder);
