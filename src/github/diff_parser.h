#pragma once

#include "github/diff_line.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <QtGlobal>

// Turns the text of a unified diff in git's format (from GitHub's diff media
// type or from `git diff`/`git show`) into a flat list of records, in the
// order of the text: for each file a "file" record, then for each hunk a
// "hunk" record followed by its "add", "del" and "ctx" lines.
//
// - Lines are cut at line feeds only; a carriage return stays in the text.
// - A file's path is taken from its "+++ b/…" line, from "--- a/…" when the
//   file was deleted and from "rename to"/"copy to" when no content changed;
//   git's C-style quoting ("\t", "\"", "\\", octal UTF-8 bytes) is undone. The
//   "diff --git" header only gives the path of entries without those lines
//   (binary files, mode changes).
// - Numbers run on from each "@@ -a,b +c,d @@" header; the counts only tell
//   "+++"/"---" content from file headers and an empty line from nothing.
// - "+", "-" and " " lines are records only inside a file's hunks: from a
//   readable hunk header up to a line that is no hunk content once the counts
//   are used up (so neither a commit's message in `git show` output nor the
//   next commit is), a "diff " line, or a line beginning "@@" that is no
//   readable header (a combined diff's "@@@", whose lines are left out).
// - At most `limit` records are returned (none when it is 0 or less); the
//   rest of the text is not parsed and nothing marks the cut. A file record
//   that ends up last still gets the path from its own header lines.
//
// - The texts of added, deleted and context lines are no copies of their
//   own: they share one buffer, which lives as long as any of them. Handed
//   the only reference to a string, the parse uses it as that buffer (its
//   line feeds become zeros); otherwise it copies the lines it reads.
//
// Reentrant: never fails, any thread; changes no string the caller still
// holds.
QList<DiffLine> parseDiff(QStringView text, qint64 limit);
QList<DiffLine> parseDiff(QString text, qint64 limit);
