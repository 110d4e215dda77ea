#pragma once

#include <QString>
#include <QStringList>

// The Files tab's walk up and down a "/"-separated repository path. Pure;
// any thread.

// The path's pieces, empty ones dropped ("a//b/" gives a, b).
QStringList crumbPieces(const QString& path);

// The folder of the crumb at `index`: pieces 0 to index joined by "/".
QString crumbFolder(const QStringList& pieces, int index);

// The folder above `dir`: "a/b/c" gives "a/b", "docs" the root (empty).
QString parentFolder(const QString& dir);
