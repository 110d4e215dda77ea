/*
 * Turns a raw job log into lines for display and picks the part that tells about a failure. Both
 * splitLogLines and cleanCheckLog start with cleanedLines, which cuts the text and passes each
 * piece through cleanLogLine. The first then keeps the whole log, the second a window of limited
 * size. The searches for the window look for the marks that cleaning puts in, such as "✕ ", so
 * they have to run on cleaned lines.
 */
#include "workflows/log_lines.h"

#include "core/text_cutting.h"

#include <algorithm>
#include <iterator>

namespace {

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The length of the timestamp GitHub starts a line with, and the one space
// after it: what "^\d{4}-\d\d-\d\dT[0-9:.]+Z ?" matches, read by hand
// since it runs on every line of a log of up to 8 MiB (a match object per
// line costs more than the cleaning itself); 0 when there is none.
qsizetype timestampLength(const QString& line)
{
    // A `d` stands for any digit, other characters for themselves. std::size counts the closing
    // null as well, hence the minus one, which leaves 11.
    static constexpr char16_t shape[] = u"dddd-dd-ddT";
    constexpr qsizetype fixed = std::size(shape) - 1;
    // Two more characters are the least that can match: one of the time and the Z.
    if (line.size() < fixed + 2)
        return 0;
    for (qsizetype i = 0; i < fixed; ++i) {
        const QChar c = line.at(i);
        if (shape[i] == u'd' ? !isAsciiDigit(c) : c != shape[i])
            return 0;
    }
    // With the time 10:20:30.123 the loop moves from 11 to 23, the Z makes it 24 and the space 25.
    qsizetype at = fixed;
    while (at < line.size() && (isAsciiDigit(line.at(at)) || line.at(at) == u':' || line.at(at) == u'.'))
        ++at;
    if (at == fixed || at == line.size() || line.at(at) != u'Z')
        return 0;
    ++at;
    // Takes one space at most, so the indentation of the line's own text stays.
    return at < line.size() && line.at(at) == u' ' ? at + 1 : at;
}

bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// The text without its ANSI escape sequences: what "\x{1B}\[[0-9;]*[A-Za-z]"
// matches, removed everywhere, read by hand for the same reason. An escape
// that doesn't complete such a sequence stays.
QString withoutColours(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // The start of the text not yet copied. For ESC[31mred it moves to 5, just past the m, and the
    // tail "red" is copied at the end.
    qsizetype from = 0;
    qsizetype at = text.indexOf(QChar(0x1B));
    while (at >= 0) {
        qsizetype end = at + 1;
        if (end < text.size() && text.at(end) == u'[') {
            ++end;
            while (end < text.size() && (isAsciiDigit(text.at(end)) || text.at(end) == u';'))
                ++end;
            if (end < text.size() && isAsciiLetter(text.at(end))) {
                out.append(QStringView(text).sliced(from, at - from));
                from = end + 1;
                at = text.indexOf(QChar(0x1B), from);
                continue;
            }
        }
        // An incomplete sequence moves the search past its ESC but leaves `from` alone, so its
        // characters are copied with the text around them.
        at = text.indexOf(QChar(0x1B), at + 1);
    }
    // Each removal moves `from` past a sequence, so 0 means that there was none and the text can
    // be returned as it is.
    if (from == 0)
        return text;
    out.append(QStringView(text).sliced(from));
    return out;
}

const QString endGroup = QStringLiteral("##[endgroup]");

bool isBlankLine(const QString& line) { return trimBlanks(line).isEmpty(); }

// The text without byte-order marks, split at every line end (CR LF, LF or a
// lone CR), each line cleaned.
QStringList cleanedLines(const QString& raw)
{
    // Filled just when there is a mark to remove; otherwise `text` refers to `raw` and a large log
    // isn't copied.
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
        // Steps over the LF of a CR LF pair, which would otherwise add an empty line: "a\r\nb\rc"
        // gives a, b and c.
        if (unit == u'\r' && at + 1 < size && text.at(at + 1) == u'\n')
            ++at;
        from = at + 1;
    }
    // What follows the last line end is a line too, even when empty: "a\n" gives "a" and "", and
    // empty text gives one empty line.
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
    // The timestamp goes first because it stands ahead of the rest, then the colours, so that a
    // coloured "##[error]" also begins the line when the commands are compared.
    QString out = line.sliced(timestampLength(line));
    if (out.contains(QChar(0x1B)))
        out = withoutColours(out);
    // cleanedLines already cuts at each CR, so this matters to other callers of cleanLogLine.
    out.remove(QChar(u'\r'));
    static const struct {
        QString command;
        QString mark;
    } commands[] = {
        {QStringLiteral("##[group]"), QStringLiteral("▸ ")},
        {QStringLiteral("##[error]"), QStringLiteral("✕ ")},
        {QStringLiteral("##[warning]"), QStringLiteral("! ")},
    };
    // Spares ordinary lines the three comparisons. "##[error]Build failed" becomes "✕ Build
    // failed".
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
    // Goes before the blank end is cut: for "x", "", "##[endgroup]" the blank line becomes the
    // last one and is dropped too.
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
    // Takes headings with four or more equals signs, whatever their width; the one with exactly
    // three is in the list above.
    if (trimmed.startsWith(QStringLiteral("====")) && trimmed.contains(QStringLiteral(" FAILURES ")))
        return true;
    // Searched anywhere in the line, because the file and position come first, as in
    // "src/a.ts(3,5): error TS2322".
    return trimmed.contains(QStringLiteral(": error TS"));
}

QStringList cleanCheckLog(const QString& text, int maxLines)
{
    QStringList lines = cleanedLines(text);
    // Everything from the cleanup steps on is left out of both the search and the window. Without
    // such a line the search ends at cend() and `count` is the number of all lines.
    const auto post = std::find_if(lines.cbegin(), lines.cend(), [](const QString& line) {
        return line.startsWith(QStringLiteral("Post job cleanup")) || line.startsWith(QStringLiteral("▸ Post "));
    });
    const qsizetype count = post - lines.cbegin();
    const qsizetype most = std::max(0, maxLines);

    // The window when no failure or error is found: the last `most` lines before the cleanup.
    qsizetype from = std::max<qsizetype>(0, count - most);
    qsizetype to = count;
    const auto failure = std::find_if(lines.cbegin(), lines.cbegin() + count, isFailureLine);
    if (failure != lines.cbegin() + count) {
        const qsizetype k = failure - lines.cbegin();
        from = std::max<qsizetype>(0, k - 2);
        // Two lines lead up to the failure: with k 100 and most 40 the window is 98 up to, not
        // including, 138. For k 1 it starts at 0 and ends at 39. The clamp keeps the end within
        // the log and not before the start.
        to = std::clamp<qsizetype>(k - 2 + most, from, count);
    } else {
        const auto error = std::find_if(lines.cbegin(), lines.cbegin() + count,
            [](const QString& line) { return line.startsWith(QStringLiteral("✕ ")); });
        if (error != lines.cbegin() + count) {
            const qsizetype i = error - lines.cbegin();
            // An error mark tends to close its output, so most of the window lies before it: with
            // i 200 and most 40 it runs from 164 to 203, with three lines after the error if the
            // log has them.
            from = std::max<qsizetype>(0, i - most + 4);
            to = std::min(i + 3, count - 1) + 1;
        }
    }
    // With a tiny maxLines `from` can pass `to`, and mid() takes a length of -1 as everything up
    // to the end, hence the floor of 0.
    QStringList window = lines.mid(from, std::max<qsizetype>(0, to - from));
    dropBlankEnd(window);
    const auto firstText = std::find_if_not(window.cbegin(), window.cend(), isBlankLine);
    window.erase(window.cbegin(), firstText);
    // Dropped after the cut, so these lines count towards maxLines and the result can be shorter.
    dropEndGroups(window);
    return window;
}
