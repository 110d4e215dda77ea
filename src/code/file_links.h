#pragma once

#include "github/gh_repo.h"

#include <QString>
#include <QUrl>

// Web addresses of a repository's files on its default branch, every branch
// and path segment percent-encoded so that "?", "#", "%" or a space in a name
// stays part of the path. Pure; any thread.

// Each "/"-separated piece of `path` percent-encoded.
QString encodedRepoPath(const QString& path);

// The folder's page: html address + "/tree/" + branch + "/" + dir.
QString treeAddress(const GHRepo& repo, const QString& dir);

// The file's web editor: html address + "/edit/" + branch + "/" + path.
QString editAddress(const GHRepo& repo, const QString& path);

// Where the README's relative pictures come from: the default branch's folder
// on the raw-content host, ending in "/".
QUrl readmeImageBase(const GHRepo& repo);
