#pragma once

#include "github/gh_repo.h"
#include "github/github.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

// Per-repository settings that follow a repository to its new name after it
// was renamed or moved to another owner on GitHub. Two families are keyed by a
// repository's full name: the remembered clone ("checkout." + the name as
// GitHub spells it) and the allowed commands ("allowedCommands." + the name in
// lower case). When such a key names a repository that is missing from the
// user's list, GitHub is asked for the repository's current name and the
// settings move there; the former name is kept under "checkoutWas." + the new
// name so that the clone, whose origin still names the old address, is still
// recognised (originMatches in clone_finder.h).
//
// GUI thread only: the settings store (Defaults::shared) and the client are
// used there.

// The names to look up: every full name (owner "/" name) after "checkout." or
// "allowedCommands." in the keys that is not, without regard to case, one of
// the repositories' full names; each name once without regard to case. The
// names from "checkout." keys come first, so that a name keeps GitHub's
// spelling, which that key needs, when both families hold it. Pure.
QStringList repoNamesToReconcile(const QStringList& settingsKeys, const QList<GHRepo>& repos);

// Moves the settings of the repository formerly called oldName to newName:
// the remembered clone, unless newName already has one (then the old one is
// only dropped and no former name is recorded), and the allowed commands,
// appended to those of newName without repeats.
void moveRepoSettings(const QString& oldName, const QString& newName);

// Looks up, one after another, the current name of every repository that
// repoNamesToReconcile finds in the settings, and moves the settings of each
// one whose name changed other than in letter case. A failed lookup (offline,
// rate limit, a deleted repository or one out of reach) leaves that name's
// settings alone to be tried again at the next start-up. Never throws.
QCoro::Task<> reconcileRepoSettings(GitHub gh, QList<GHRepo> repos);
