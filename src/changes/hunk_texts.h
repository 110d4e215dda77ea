#pragma once

#include "github/diff_line.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// What one hunk of a parsed diff covers, counted from the lines the diff
// holds (not read from its "@@" line), so a hunk cut short by the line cap
// says what is there. Start numbers are 0 on a side with no line.
struct HunkSpan {
    qint64 oldStart = 0;
    qint64 oldCount = 0;
    qint64 newStart = 0;
    qint64 newCount = 0;

    friend bool operator==(const HunkSpan&, const HunkSpan&) = default;
};

// One span per "hunk" line, in order. Pure.
QList<HunkSpan> hunkSpans(const QList<DiffLine>& lines);

// A title for a range of new-side lines (first and last, both included),
// from whoever knows more about the file; none for the plain numbers.
using HunkTitle = std::function<std::optional<QString>(qint64 first, qint64 last)>;

// A hunk header's words. Git wording: "@@ -a,b +c,d @@" and the hunk line's
// context. Plain wording: "Lines 12–18" (or the title of that range), "Line
// 12", or "Lines 12–15 taken out" for a hunk that only removes lines.
// Without a span the context stands as it is. Pure.
QString hunkHeaderText(
    const QString& context, const std::optional<HunkSpan>& span, bool plain, const HunkTitle& title = {});

// How many lines a parsed diff adds and removes.
struct LineCounts {
    qint64 adds = 0;
    qint64 dels = 0;

    LineCounts& operator+=(const LineCounts& other);
    friend bool operator==(const LineCounts&, const LineCounts&) = default;
};
LineCounts countLines(const QList<DiffLine>& lines);
