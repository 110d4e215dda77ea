#pragma once

#include "agents/agent.h"

#include <QString>
#include <QStringList>

#include <optional>

// The user's extra command-line arguments for an agent, kept in the setting
// "agentArgs." + agent id, and the checks that keep them from breaking what
// the application sets itself.
//
// Settings are read at each call, so a change applies to the next command
// line. Functions that touch settings run on the GUI thread (Defaults); the
// others are pure and may run anywhere.

// The stored text for the agent, or the empty text.
QString agentArgs(const QString& agentId);
// Stores the text trimmed of white space and line breaks at both ends, or
// removes the setting when nothing is left.
void setAgentArgs(const QString& agentId, const QString& text);

// The words of agentArgs that a command line may use: all of them, or none
// when one of them is a reserved flag (reservedFlagProblem).
QStringList usableAgentArgs(const QString& agentId);

// "Quillmore sets <flag> itself: <reason>." for the first word whose flag name
// (the word up to its first "=", leading "=" skipped) is one the application
// sets itself for that agent; none otherwise. Pure.
std::optional<QString> reservedFlagProblem(const QString& agentId, const QStringList& words);

// The warning for the first word that is exactly a flag letting an agent run
// anything without asking; none otherwise. Pure.
std::optional<QString> dangerousFlagWarning(const QStringList& words);

// Whether a run of the agent runs commands without asking: the agent does so
// by nature (Agent::runsCommands), or the extra arguments its command lines
// use (usableAgentArgs) hold a run-anything flag, also one written with "="
// and a value, or grant every shell command through a setting (Claude Code's
// "--settings" object or file, Codex's "-c sandbox_mode=…" leaving the
// sandbox, Gemini CLI's "--allowed-tools" with the bare shell tool). Outside
// text reaches such a run only with the person's word.
// GUI thread (reads settings).
bool runsCommandsWithoutAsking(const Agent& agent);

// The command line as Settings shows it: the agent id, its arguments for the
// placeholder brief "‹brief›", then the extra words; words with blanks or
// quotes are shown single-quoted. Pure.
QString commandLinePreview(const Agent& agent, const QStringList& extraWords);
