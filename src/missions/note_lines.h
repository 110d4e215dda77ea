#pragma once

#include "github/diff_line.h"
#include "records/pending_comment.h"

#include <QList>
#include <QStringList>

// The diff lines a note on a mission's diff covers, as their texts in diff
// order, at most six: removed lines by their old numbers for a note on the old
// side ("LEFT"), added and unchanged lines by their new numbers otherwise,
// only in the note's file. A range given backwards counts as the same range.
// Nothing when the file or the lines are not in the diff. Pure; any thread.
QStringList noteLines(const PendingComment& note, const QList<DiffLine>& diff);
