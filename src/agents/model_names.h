#pragma once

#include "agents/agent.h"

#include <QString>
#include <QStringList>

#include <optional>

// Model choices: the model flag on an agent's command line, the short names
// shown for model ids, and the models remembered per repository and agent.
//
// Settings (repository full names lower-cased in keys):
//   "missionModel." + repo + "." + agent id   the remembered model
//   "missionModelsRecent." + agent id         recent models, newest first, at most 6
//   "missionPlanFirst." + repo                whether missions there start with a plan
// Functions that touch settings run on the GUI thread (Defaults); the others
// are pure and may run anywhere.

// The model the words already choose through one of the agent's model flags,
// as "flag value" or "flag=value"; the last choice wins. Pure.
std::optional<QString> modelFlagInArgs(const Agent& agent, const QStringList& words);

// The agent's first model flag and the model, or nothing when no model is
// given, the agent takes none, or the user's usable extra arguments already
// choose one.
QStringList modelArgs(const Agent& agent, const std::optional<QString>& model);

// "Opus 4.5" for "claude-opus-4-5-20251101", "Sonnet" for "sonnet"; any other
// id unchanged. Pure; never fails.
QString modelDisplayName(const QString& modelId);

std::optional<QString> missionModel(const QString& repoFullName, const QString& agentId);
// Stores the trimmed model and puts it at the front of the recent list, or
// removes the remembered model when it is blank (the recent list stays).
void setMissionModel(const std::optional<QString>& model, const QString& repoFullName, const QString& agentId);
QStringList recentModels(const QString& agentId);
// Claude Code's bare aliases (lower case) are never recorded.
void rememberRecentModel(const QString& model, const QString& agentId);

bool planFirst(const QString& repoFullName);
void setPlanFirst(bool planFirst, const QString& repoFullName);
