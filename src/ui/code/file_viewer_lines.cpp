/*
 * Splits a text into lines, finds where a long line wraps and works out the selection a click
 * leaves, all without state.
 */
#include "ui/code/file_viewer_lines.h"

#include <algorithm>

QStringList fileViewerLines(const QString& content)
{
    const QStringView text = content.endsWith(u'\n') ? QStringView(content).chopped(1) : QStringView(content);
    QStringList lines;
    for (const QStringView line : text.split(u'\n'))
        lines.append(line.toString());
    return lines;
}

// With 4 columns "ab cd ef" gives 0, 3 and 6: each break falls just after a space.
QList<qsizetype> wrapPlainLine(const QString& line, int perLine)
{
    const qsizetype per = std::max(1, perLine);
    QList<qsizetype> starts{0};
    qsizetype indent = 0;
    while (indent < line.size() && line[indent] == u' ')
        ++indent;
    for (qsizetype at = 0; line.size() - at > per;) {
        qsizetype next = at + per;
        // Stopping above `at` makes each start larger than the last, so the loop ends.
        for (qsizetype k = at + per; k > std::max(at, indent); --k) {
            if (line[k - 1] == u' ') {
                next = k;
                break;
            }
        }
        starts.append(next);
        at = next;
    }
    return starts;
}

std::optional<LineSpan> clickedLineSelection(const std::optional<LineSpan>& current, int line, bool shift)
{
    if (shift && current)
        return LineSpan{std::min(current->lower, line), std::max(current->upper, line)};
    // An empty selection equals no span, so it falls through to the new line.
    if (current == LineSpan{line, line})
        return std::nullopt;
    return LineSpan{line, line};
}
