#pragma once

#include "changes/hunk_texts.h"
#include "ui/changes/finding_note.h"
#include "github/diff_line.h"
#include "workingcopy/working_copy.h"

#include <QList>
#include <QMap>
#include <QString>

#include <functional>

// The card of one side of one changed file's parsed diff: each hunk opens
// with a header row (HunkHeader) that says which lines it touches and may
// offer to stage, unstage or discard it, then the hunk's lines as diff line
// rows. The card runs nothing: a press comes back through `onHunk` with the
// hunk's ordinal among the "hunk" lines of `lines` (from 0). A plain value;
// HunkDocument lays it out and paints it.
struct HunkDiff {
    QList<DiffLine> lines;
    bool canStage = false; // the headers show their buttons
    bool staged = false; // the staged side: chooses the buttons
    bool plain = true; // everyday words instead of git's
    HunkTitle title; // plain wording's title of a hunk's new-side lines
    std::function<void(int hunk, WorkingCopy::HunkMove move)> onHunk;
    // A self review's notes, each under the new-side line it names.
    QMap<qint64, ChangesFindingNote> notes;
    std::function<void(const SelfReview::Finding&, ChangesFindingButtons::Action)> onNote;

    // One row per line that is not a file's header: its place in `lines`
    // and its hunk's ordinal (-1 before the first hunk line).
    struct Row {
        qsizetype offset = 0;
        int hunk = -1;
    };
    QList<Row> rows() const;

    // The header's words of hunk `ordinal`, whose "hunk" line is `line`.
    QString headerText(const DiffLine& line, int ordinal, const QList<HunkSpan>& spans) const;

    // The gutter of every row, header and note of the card, at the current
    // text size: sized for the largest line number, at least two digits.
    double gutterWidth() const;
};
