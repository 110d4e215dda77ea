#pragma once

#include "github/gh_repo.h"

#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

// Where a repository lives on this computer: the user's own clone, found
// through the path remembered under "checkout." + full name (as GitHub spells
// it) or by a search of common folders of the home folder, or else a clone the
// application manages under its data folder's "checkouts".
//
// A folder counts as a clone of a repository only when its origin remote is an
// address on the GitHub host the user signed in to (https, ssh or scp-like
// form) whose path ends in the repository's owner and name (or its remembered
// former name), so a clone of a same-named repository on another host is never
// used.
//
// GUI thread: the results, the remembered paths (Defaults) and the line sink
// are all touched there; git runs and folder listings happen off it.

// Receives progress lines ("using your clone at …", "cloning …"); may be empty.
using CloneLineSink = std::function<void(const QString& line)>;

// The managed clone's folder for a repository: the data folder, "checkouts",
// then the full name (an owner folder and a name folder).
QString managedClonePath(const QString& fullName);

// Where a mission's worktree lives: the data folder, "missions", the full name
// (an owner folder and a name folder), then the branch with every "/" as "-".
QString missionWorktreePath(const QString& fullName, const QString& branch);

// Whether a remote address names the repository with this full name on the
// host: https ("https://<host>/o/n.git"), ssh ("ssh://git@<host>/o/n") or
// scp-like ("git@<host>:o/n.git") form, the host compared without case, the
// path ending in the owner and the name, compared without case, ".git" and a
// trailing "/" optional. Pure.
bool remoteNamesRepo(const QString& remoteUrl, const QString& fullName, const QString& host);

// Whether the folder's origin remote names the repository or its former name
// (the setting "checkoutWas." + full name) on the signed-in host
// (GhOptions::defaultGhHost). The address counts as configured and as git
// rewrites it (`url.<base>.insteadOf`); an ssh address whose host is an alias
// of the user's ssh configuration counts with the host `ssh -G` resolves it
// to. A folder that is not a repository or has no origin gives false. Never
// throws.
QCoro::Task<bool> originMatches(QString folder, GHRepo repo);

// The path of a clone of the repository, or none. Tries the remembered path
// first (unless ignoreManagedClone is set and it is the managed clone), then
// "<home>/<root>/<name>" for every search root, then every entry one level
// below each root. A clone found by searching is remembered and reported to
// the sink as "using your clone at " + the path with the home folder as "~".
// Never throws.
QCoro::Task<std::optional<QString>> findClone(GHRepo repo, bool ignoreManagedClone, CloneLineSink log = {});

// The managed clone's path, cloning the repository there with `gh repo clone`
// first unless it already holds a ".git" (sends "cloning " + full name first,
// and remembers the path after a successful clone). Throws std::system_error
// when its folder cannot be made and GitHubError ("Couldn't clone <full name>:
// <error output>") when gh fails.
QCoro::Task<QString> cloneRepo(GHRepo repo, CloneLineSink log = {});

// Makes the folder and every missing parent; an existing folder is fine.
// Throws std::system_error naming the folder and the system's reason.
void createFolder(const QString& path);
