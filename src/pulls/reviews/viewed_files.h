#pragma once

#include "github/github.h"

#include <QMap>
#include <QString>

#include <qcoro/qcorotask.h>

// Which changed files of a pull request the signed-in user marked as viewed,
// over GitHub's GraphQL API. Throws the client's errors unchanged; shows
// nothing. GUI thread (the client's).

// Path to the viewer's viewed-state word as GitHub gives it ("VIEWED",
// "UNVIEWED", "DISMISSED"), read 100 files a page, at most 5 pages one after
// the other; a path met again takes the later word. A failing page fails the
// whole read. A repository name that is not owner/name sends nothing and
// gives an empty map; a repository, pull request or file list GitHub doesn't
// give ends the reading with what the earlier pages gave.
QCoro::Task<QMap<QString, QString>> fetchViewedFiles(GitHub gh, QString fullName, qint64 number);

// Marks the file viewed (true) or takes the mark back (false) on the pull
// request with that node id.
QCoro::Task<> markFileViewed(GitHub gh, QString pullNodeId, QString path, bool viewed);

// The GraphQL texts, exposed for the schema check.
namespace ViewedFilesQuery {
QString files();
QString mark(bool viewed);
}
