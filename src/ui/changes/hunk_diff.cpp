/*
 * Turns a card's parsed lines into rows, header words and a gutter width, all computed afresh at
 * each call.
 */
#include "ui/changes/hunk_diff.h"

#include "ui/diff/diff_metrics.h"
#include "ui/kit/text_size.h"

// Lines file, hunk, context, hunk, add give the rows {1, 0}, {2, 0}, {3, 1}, {4, 1}: offsets still
// count the skipped file line.
QList<HunkDiff::Row> HunkDiff::rows() const
{
    QList<Row> rows;
    rows.reserve(lines.size());
    int hunk = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const DiffLine& line = lines[i];
        if (line.kind == DiffKind::file)
            continue;
        if (line.kind == DiffKind::hunk)
            ++hunk;
        rows.append(Row{i, hunk});
    }
    return rows;
}

QString HunkDiff::headerText(const DiffLine& line, int ordinal, const QList<HunkSpan>& spans) const
{
    // An ordinal outside `spans`, such as -1, gives wording without a span.
    const std::optional<HunkSpan> span =
        ordinal >= 0 && ordinal < spans.size() ? std::optional<HunkSpan>(spans[ordinal]) : std::nullopt;
    return hunkHeaderText(line.text, span, plain, title);
}

double HunkDiff::gutterWidth() const { return diffGutterWidth(largestLineNumber(lines), scaleFontSize(13) / 13.0); }
