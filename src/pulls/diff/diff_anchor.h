#pragma once

#include "github/diff_line.h"
#include "github/gh_review.h"
#include "records/pending_comment.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

// Anchors name the commentable rows of a diff: the file path, "#LEFT#" and the
// old number for a deleted line, or the path, "#RIGHT#" and the new number for
// an added or context line ("src/a.c#LEFT#12"). Comments sit at the row whose
// anchor equals theirs; nothing else about a comment places it. Pure; any
// thread.

// The anchor of a row of kind "add", "del" or "ctx" in the file at `path`.
QString rowAnchor(const QString& path, const DiffLine& row);

// The anchor of a review comment: its side ("RIGHT" when absent) and its
// line, else its original line, else 0.
QString commentAnchor(const GHReviewComment& comment);
QString commentAnchor(const PendingComment& comment);

// The anchors of every row of a diff, rows before the first file included.
QSet<QString> diffAnchors(const QList<DiffLine>& lines);

// Each comment under its own anchor, in input order.
QHash<QString, QList<GHReviewComment>> commentsByAnchor(const QList<GHReviewComment>& comments);
QHash<QString, QList<PendingComment>> pendingByAnchor(const QList<PendingComment>& comments);
