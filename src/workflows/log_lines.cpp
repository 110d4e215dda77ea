#include "workflows/log_lines.h"

#include "core/text_cutting.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Compiled once, on first use (a thread-safe static), and only read after.
const QRegularExpression& logTimestampPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT[0-9:.]+Z ?"));
    return pattern;
}

const QRegularExpression& ansiEscapePattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\x{1B}\\[[0-9;]*[A-Za-z]"));
    return pattern;
}

const QString endGroup = QStringLiteral("##[endgroup]");

bool isBlankLine(const QString& line)
{
    return trimBlanks(line).isEmpty();
}

// The text without byte-order marks, split at every line end (CR LF, LF or a
// lone CR), each line cleaned.
QStringList cleanedLines(const QString& raw)
{
    QString unmarked;
    if (raw.contains(QChar(u'\uFEFF')))
        unmarked = QString(raw).remove(QChar(u'\uFEFF'));
    const QString& text = unmarked.isNull() ? raw : unmarked;
    QStringList lines;
    const qsizetype size = text.size();
    qsizetype from = 0;
    for (qsizetype at = 0; at < size; ++at) {
        const QChar unit = text.at(at);
        if (unit != u'\n' && unit != u'\r')
            continue;
        lines.append(cleanLogLine(text.sliced(from, at - from)));
        if (unit == u'\r' && at + 1 < size && text.at(at + 1) == u'\n')
            ++at;
        from = at + 1;
    }
    lines.append(cleanLogLine(text.sliced(from)));
    return lines;
}

void dropEndGroups(QStringList& lines)
{
    lines.removeIf([](const QString& line) { return line == endGroup; });
}

void dropBlankEnd(QStringList& lines)
{
    while (!lines.isEmpty() && isBlankLine(lines.constLast()))
        lines.removeLast();
}

}

QString cleanLogLine(const QString& line)
{
    QString out = line;
    if (!out.isEmpty() && out.front().isDigit()) {
        const QRegularExpressionMatch stamp = logTimestampPattern().match(out);
        if (stamp.hasMatch())
            out.remove(0, stamp.capturedLength());
    }
    if (out.contains(QChar(0x1B)))
        out.remove(ansiEscapePattern());
    out.remove(QChar(u'\r'));
    static const struct {
        QString command;
        QString mark;
    } commands[] = {
        {QStringLiteral("##[group]"), QStringLiteral("▸ ")},
        {QStringLiteral("##[error]"), QStringLiteral("✕ ")},
        {QStringLiteral("##[warning]"), QStringLiteral("! ")},
    };
    if (out.startsWith(u'#')) {
        for (const auto& command : commands) {
            if (out.startsWith(command.command)) {
                out.replace(0, command.command.size(), command.mark);
                break;
            }
        }
    }
    return out;
}

QStringList splitLogLines(const QString& text)
{
    QStringList lines = cleanedLines(text);
    dropEndGroups(lines);
    dropBlankEnd(lines);
    return lines;
}

bool isFailureLine(const QString& line)
{
    const QString trimmed = trimBlanks(line);
    static const QString prefixes[] = {
        QStringLiteral("--- FAIL:"),
        QStringLiteral("panic: "),
        QStringLiteral("=== FAILURES ==="),
        QStringLiteral("FAILED "),
        QStringLiteral("● "),
        QStringLiteral("error[E"),
        QStringLiteral("npm ERR!"),
    };
    for (const QString& prefix : prefixes) {
        if (trimmed.startsWith(prefix))
            return true;
    }
    if (trimmed.startsWith(QStringLiteral("====")) && trimmed.contains(QStringLiteral(" FAILURES ")))
        return true;
    return trimmed.contains(QStringLiteral(": error TS"));
}

QStringList cleanCheckLog(const QString& text, int maxLines)
{
    QStringList lines = cleanedLines(text);
    const auto post = std::find_if(lines.cbegin(), lines.cend(), [](const QString& line) {
        return line.startsWith(QStringLiteral("Post job cleanup")) || line.startsWith(QStringLiteral("▸ Post "));
    });
    const qsizetype count = post - lines.cbegin();
    const qsizetype most = std::max(0, maxLines);

    qsizetype from = std::max<qsizetype>(0, count - most);
    qsizetype to = count;
    const auto failure = std::find_if(lines.cbegin(), lines.cbegin() + count, isFailureLine);
    if (failure != lines.cbegin() + count) {
        const qsizetype k = failure - lines.cbegin();
        from = std::max<qsizetype>(0, k - 2);
        to = std::clamp<qsizetype>(k - 2 + most, from, count);
    } else {
        const auto error = std::find_if(lines.cbegin(), lines.cbegin() + count,
            [](const QString& line) { return line.startsWith(QStringLiteral("✕ ")); });
        if (error != lines.cbegin() + count) {
            const qsizetype i = error - lines.cbegin();
            from = std::max<qsizetype>(0, i - most + 4);
            to = std::min(i + 3, count - 1) + 1;
        }
    }
    QStringList window = lines.mid(from, std::max<qsizetype>(0, to - from));
    dropBlankEnd(window);
    const auto firstText = std::find_if_not(window.cbegin(), window.cend(), isBlankLine);
    window.erase(window.cbegin(), firstText);
    dropEndGroups(window);
    return window;
}
