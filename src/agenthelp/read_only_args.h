#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct Agent;

// The arguments (after the program's name) of an agent run that may read the
// files of its folder but neither change them nor run commands, for the agent
// with this id: each agent's strictest explicit read-only switches, with the
// prompt as one argument. None for an agent whose read-only mode the program
// does not enforce (crush, opencode, aider, any unknown id): such an agent
// never drafts, and nothing falls back to its editing arguments. Pure.
std::optional<QStringList> readOnlyArgs(const QString& agentId, const QString& prompt);

// The agent for read-only reviews and for edits of the user's clone: among
// the installed agents those with a read-only mode, the chosen one when it is
// one of them, else the first of them; none when no installed agent has one.
std::optional<Agent> reviewAgent(const QList<Agent>& installed, const QString& chosenId);

// The arguments of an agent run that may edit the files of the folder it runs
// in (the user's clone) but neither run commands nor fetch anything: each
// agent's strictest explicit switches for that, with the prompt as one
// argument. None for the agents whose read-only mode is none. Pure.
std::optional<QStringList> editArgs(const QString& agentId, const QString& prompt);
