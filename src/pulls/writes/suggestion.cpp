/*
 * Reads and writes suggestion blocks, collects the diff lines a comment covers, and puts proposed
 * lines into a file's text. Line numbers are 1-based and inclusive, while list indexes start at 0.
 * coveredLines narrows the diff to one file and leaves the range to rightSideLines; splice changes
 * nothing unless the text still matches the expected lines.
 */
#include "pulls/writes/suggestion.h"

#include "github/github_error.h"

namespace {

const QString openingFence = QStringLiteral("```suggestion");
const QString fence = QStringLiteral("```");

// Spaces and tabs trimmed from both ends; line breaks are not blanks here.
QString trimBlanksOnly(const QString& line)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(line[start]))
        ++start;
    while (end > start && blank(line[end - 1]))
        --end;
    return line.mid(start, end - start);
}

QString withoutTrailingCR(QString line)
{
    if (line.endsWith(u'\r'))
        line.chop(1);
    return line;
}

}

std::optional<Suggestion> Suggestion::parse(const QString& body)
{
    QString unified = body;
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = unified.split(u'\n');
    qsizetype open = 0;
    // Only the start of the line is compared, so further text after the opening marker is
    // accepted.
    while (open < lines.size() && !trimBlanksOnly(lines[open]).startsWith(openingFence))
        ++open;
    if (open == lines.size())
        return std::nullopt;
    qsizetype close = open + 1;
    while (close < lines.size() && !trimBlanksOnly(lines[close]).startsWith(fence))
        ++close;
    // A block that is still open at the end of the body counts as no suggestion.
    if (close == lines.size())
        return std::nullopt;
    // For the lines "Hi", opening fence, "x", closing fence, "Bye", open is 1 and close is 3: the
    // block holds "x" and the note is "Hi" and "Bye" on two lines.
    const QStringList rest = lines.mid(0, open) + lines.mid(close + 1);
    return Suggestion{lines.mid(open + 1, close - open - 1), rest.join(u'\n').trimmed()};
}

QString Suggestion::render(const QStringList& lines)
{
    return QStringList{openingFence, lines.join(u'\n'), fence}.join(u'\n');
}

std::optional<QStringList> Suggestion::rightSideLines(
    std::optional<qint64> first, qint64 last, const QList<DiffLine>& diff)
{
    const qint64 from = first && *first <= last ? *first : last;
    QStringList texts;
    for (const DiffLine& line : diff) {
        if ((line.kind == DiffKind::add || line.kind == DiffKind::ctx) && line.newLine >= from && line.newLine <= last)
            texts.append(line.text);
    }
    if (texts.size() != last - from + 1)
        return std::nullopt;
    return texts;
}

std::optional<QStringList> Suggestion::coveredLines(const GHReviewComment& comment, const QList<DiffLine>& diff)
{
    // A comment that names no side is taken to be on the right one.
    if (!comment.line || (comment.side && *comment.side != QLatin1String("RIGHT")))
        return std::nullopt;
    QList<DiffLine> kept;
    QString currentPath;
    for (const DiffLine& line : diff) {
        // A file record carries the path that holds for the records after it, up to the next file
        // record.
        if (line.kind == DiffKind::file)
            currentPath = line.text;
        else if (currentPath == comment.path)
            kept.append(line);
    }
    return rightSideLines(comment.startLine, *comment.line, kept);
}

QString Suggestion::staleMessage()
{
    return QStringLiteral("Those lines have changed since the suggestion. Look at the latest diff first.");
}

QString Suggestion::splice(
    const QString& text, qint64 first, qint64 last, const QStringList& expected, const QStringList& proposed)
{
    const QString separator = text.contains(QStringLiteral("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    const QStringList pieces = text.split(separator);
    // This check must precede the loop, which indexes pieces and expected without testing bounds.
    if (first < 1 || last < first || last > pieces.size() || expected.size() != last - first + 1)
        throw GitHubError::message(staleMessage());
    for (qint64 i = 0; i < expected.size(); ++i) {
        if (withoutTrailingCR(pieces[first - 1 + i]) != withoutTrailingCR(expected[i]))
            throw GitHubError::message(staleMessage());
    }
    QStringList inserted;
    for (const QString& line : proposed)
        inserted.append(withoutTrailingCR(line));
    // With five pieces, first 2 and last 3, this keeps piece 1 and pieces 4 and 5. An empty
    // proposal deletes the range. A final line break survives as an empty last piece.
    const QStringList result = pieces.mid(0, first - 1) + inserted + pieces.mid(last);
    return result.join(separator);
}
