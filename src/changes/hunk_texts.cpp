/*
 * Counts what parsed diff lines cover and puts a hunk's range into words. hunkSpans() works out
 * the ranges from the lines, and hunkHeaderText() turns one of them into git's wording or a plain
 * one. Nothing is kept between calls.
 */
#include "changes/hunk_texts.h"

QList<HunkSpan> hunkSpans(const QList<DiffLine>& lines)
{
    QList<HunkSpan> spans;
    for (const DiffLine& line : lines) {
        if (line.kind == DiffKind::hunk) {
            spans.append(HunkSpan{});
            continue;
        }
        // Lines before the first hunk have no span to count towards.
        if (spans.isEmpty() || line.kind == DiffKind::file)
            continue;
        HunkSpan& span = spans.last();
        if (line.kind == DiffKind::ctx || line.kind == DiffKind::del) {
            ++span.oldCount;
            // Zero means not set yet, so the first line on a side fixes its start.
            if (span.oldStart == 0)
                span.oldStart = line.oldLine;
        }
        if (line.kind == DiffKind::ctx || line.kind == DiffKind::add) {
            ++span.newCount;
            if (span.newStart == 0)
                span.newStart = line.newLine;
        }
    }
    return spans;
}

QString hunkHeaderText(const QString& context, const std::optional<HunkSpan>& span, bool plain, const HunkTitle& title)
{
    if (!span)
        return context;
    const HunkSpan& s = *span;
    if (!plain) {
        QString text =
            QStringLiteral("@@ -%1,%2 +%3,%4 @@").arg(s.oldStart).arg(s.oldCount).arg(s.newStart).arg(s.newCount);
        if (!context.isEmpty())
            text += u' ' + context;
        return text;
    }
    // A header cut off by the line cap before any of its lines.
    if (s.oldCount == 0 && s.newCount == 0)
        return QStringLiteral("Lines not shown");
    if (s.newCount == 0) {
        if (s.oldCount == 1)
            return QStringLiteral("Line %1 taken out").arg(s.oldStart);
        return QStringLiteral("Lines %1\u2013%2 taken out").arg(s.oldStart).arg(s.oldStart + s.oldCount - 1);
    }
    const qint64 last = s.newStart + s.newCount - 1;
    // Both an empty function and a title of none fall through to the numbers.
    if (title) {
        if (const std::optional<QString> named = title(s.newStart, last))
            return *named;
    }
    if (s.newCount == 1)
        return QStringLiteral("Line %1").arg(s.newStart);
    return QStringLiteral("Lines %1\u2013%2").arg(s.newStart).arg(last);
}

LineCounts& LineCounts::operator+=(const LineCounts& other)
{
    adds += other.adds;
    dels += other.dels;
    return *this;
}

LineCounts countLines(const QList<DiffLine>& lines)
{
    LineCounts counts;
    for (const DiffLine& line : lines) {
        // Context, hunk and file lines count on neither side.
        if (line.kind == DiffKind::add)
            ++counts.adds;
        else if (line.kind == DiffKind::del)
            ++counts.dels;
    }
    return counts;
}
