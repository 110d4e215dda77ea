#pragma once

#include "changes/hunk_texts.h"
#include "github/diff_line.h"
#include "workingcopy/git_status.h"

#include <QList>
#include <QString>

#include <optional>

// The lines a diff pane parses of one change's text at most.
inline constexpr qint64 diffLineCap = 4000;

// What the diff panes make of one change's loaded diff text. A plain value.
struct ShownDiff {
    QList<DiffLine> lines; // parsed, at most diffLineCap
    LineCounts counts;
    bool binary = false; // git says the files differ without text
    bool hasRows = false; // a line other than a file's own header
    bool capped = false; // the cap was reached: the rest is not shown

    static ShownDiff of(const QString& text);
};

// What the file pane says instead of a card: about a binary file, or a text
// with nothing but its header (an empty file, a change of mode, no diff at
// all). None while nothing is loaded and when the card shows.
std::optional<QString> fileDiffMessage(const std::optional<ShownDiff>& shown, GitChange::Kind kind);
// The note under a card cut at the cap; none when it is whole.
std::optional<QString> fileDiffCapNote(const ShownDiff& shown);

// The all-changes pane's line for a loaded change without diff lines.
QString allChangesEmptyMessage(GitChange::Kind kind);
// The all-changes pane's status: "2 staged, 3 not staged" (git wording,
// always both), or "2 in your next commit · 3 not in it yet" without the
// parts that are zero (plain wording; empty when both are).
QString allChangesStatus(qsizetype staged, qsizetype unstaged, bool plain);
