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

std::optional<LineSpan> clickedLineSelection(const std::optional<LineSpan>& current, int line, bool shift)
{
    if (shift && current)
        return LineSpan {std::min(current->lower, line), std::max(current->upper, line)};
    if (current == LineSpan {line, line})
        return std::nullopt;
    return LineSpan {line, line};
}
