/*
 * Works out which lines of an open file a question covers and words the ask box around them. The
 * same optional pick drives both: askedSelection clips it to the file and cuts out the text, while
 * askPromptText names it as picked, unclipped. inlineAskIn goes the other way, from a stored
 * question back to the line its card hangs under.
 */
#include "code/asked_lines.h"

#include "code/file_lines.h"

std::optional<CodeSelection> askedSelection(const FileText& file, const std::optional<LineSpan>& picked)
{
    const QStringList lines = viewerLines(file.content);
    const int count = int(lines.size());
    const LineSpan wanted = picked.value_or(LineSpan{1, qMin(count, askedLinesWithoutPick)});
    const int first = qMax(wanted.lower, 1);
    const int last = qMin(wanted.upper, count);
    // A pick of 8 to 20 in a file of 10 lines becomes 8 to 10; a pick of 12 to 20 leaves first 12
    // and last 10, so nothing. A count of zero without a pick ends here as well, with 1 and 0.
    if (last < first)
        return std::nullopt;
    return CodeSelection{
        .path = file.path, .lines = {first, last}, .code = lines.mid(first - 1, last - first + 1).join(u'\n')};
}

QString askPromptText(const QString& path, const std::optional<LineSpan>& picked)
{
    const QString tail = QStringLiteral(", or describe a change…");
    if (!picked)
        return QStringLiteral("Ask about ") + path.section(u'/', -1) + tail;
    if (picked->lower == picked->upper)
        return QStringLiteral("Ask about line %1").arg(picked->lower) + tail;
    return QStringLiteral("Ask about lines %1–%2").arg(picked->lower).arg(picked->upper) + tail;
}

QStringList askSuggestions(bool linesPicked)
{
    if (linesPicked)
        return {QStringLiteral("Explain these lines"), QStringLiteral("Who changed this, and why?"),
            QStringLiteral("Find where it's used")};
    return {QStringLiteral("Explain this file"), QStringLiteral("Who changed it last, and why?"),
        QStringLiteral("Find where it's used")};
}

std::optional<std::pair<int, CodeAsk>> inlineAskIn(
    const QHash<QString, CodeAsk>& asks, const QString& fullName, const QString& path)
{
    const auto found = asks.constFind(fullName);
    // The hash holds one question per name, so a question about another path yields none here.
    if (found == asks.cend() || found->path != path)
        return std::nullopt;
    return std::pair{found->lines.upper, *found};
}
