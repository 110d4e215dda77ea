#pragma once

#include "github/gh_repo.h"

#include <QList>
#include <QSet>

#include <optional>

class MissionFace;

// The numbers of the pull requests the missions opened in repository `shown`
// (exact name), read from the last non-empty "/" part of each pull request's
// web address as a whole number; none without a repository. Pure; GUI thread,
// as the missions are read.
QSet<qint64> missionPullNumbers(const QList<MissionFace*>& missions, const std::optional<GHRepo>& shown);
