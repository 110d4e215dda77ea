#pragma once

#include "github/diff_line.h"
#include "records/pending_comment.h"
#include "missions/note_lines.h"

#include <QList>
#include <QString>
#include <QStringList>

// Notes left on lines of a mission's diff, turned into the text of a
// follow-up the person can still edit before sending. Plain functions; any
// thread.

// One note's part: "<position + 1>. <path>, line <n>" (", lines <a>–<b>" for
// a range, " (a removed line)" for the old side), the quoted lines, then the
// body indented by three spaces.
QString noteText(int position, const PendingComment& note, const QList<DiffLine>& diff);

// The notes ordered by path, then line (equal keys keep their order), under
// the follow-up's opening line and an empty line between notes.
QString notesFollowUpText(const QList<PendingComment>& notes, const QList<DiffLine>& diff);
