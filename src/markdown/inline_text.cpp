/*
 * Turns a span of inline Markdown into a flat list of styled runs, then adjusts that list for
 * display. The reader goes from left to right, gathers plain characters, and where a delimiter has
 * a closer it flushes them and recurses into the inner text with a changed copy of the style, so
 * nesting ends as flags on runs and not as a tree. Each span has its own tables of matched
 * brackets and past searches, since positions count from the span's start. Emoji codes are
 * replaced before parsing; thin spaces and then host hints are put in after it.
 */
#include "markdown/inline_text.h"

#include "markdown/emoji_codes.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

constexpr QChar thinSpace = QChar(0x2009);

// What the enclosing delimiters have switched on so far. Each nested span changes its own copy, so
// nothing has to be undone when the span ends. An empty link means none.
struct Style {
    bool strong = false;
    bool emphasis = false;
    bool strike = false;
    QString link;
};

// Characters a backslash can escape, ASCII only. Both tests are needed: "$" and "+" count as
// symbols in Unicode, not as punctuation.
bool isPunctuation(QChar c) { return c.unicode() < 128 && (c.isPunct() || c.isSymbol()); }

// Where searches for a closer already failed, so that a line of a million
// openers costs one scan, not one per opener: a search from a later start
// sees a part of the same text. Keys: a delimiter character and its size, or
// a count of backticks.
using Misses = QHash<quint32, qsizetype>;

// The last search for each character: from where, and where it was found
// (-1 for nowhere); a later search that starts in between has the same answer.
using Nexts = QHash<char16_t, std::pair<qsizetype, qsizetype>>;

// The top bit keeps counts of backticks apart from delimiter keys: three backticks give
// 0x80000003, "**" gives 0x2A02. The clamp keeps a huge count from spilling into that bit.
quint32 tickKey(qsizetype ticks) { return 0x80000000u | quint32(std::min<qsizetype>(ticks, 0x7fffffff)); }

quint32 delimiterKey(QChar c, qsizetype size) { return quint32(c.unicode()) << 8 | quint32(size); }

// The next `c` at or after `from`, or -1.
qsizetype nextOf(QStringView text, QChar c, qsizetype from, Nexts& nexts)
{
    // After a search from 5 that found 40, any start from 5 to 40 gets 40 without a scan, and 41
    // scans anew. A search from 5 that found nothing answers every later start.
    const auto last = nexts.constFind(c.unicode());
    if (last != nexts.constEnd() && from >= last->first && (last->second < 0 || from <= last->second))
        return last->second;
    const qsizetype found = text.indexOf(c, from);
    nexts.insert(c.unicode(), {from, found});
    return found;
}

// Link addresses nest parentheses at most this deep.
constexpr int parenthesisDepth = 32;

// A recursive reader of one span of inline Markdown.
class Reader {
public:
    explicit Reader(QList<InlineRun>& runs)
        : m_runs(runs)
    {
    }

    void read(QStringView text, const Style& style, int depth)
    {
        const QHash<qsizetype, qsizetype> brackets = matchingBrackets(text);
        Misses misses;
        Nexts nexts;
        QString pending;
        // Has to run before a styled run is added, or the plain text gathered so far would land
        // behind it.
        const auto emit = [&] {
            if (!pending.isEmpty())
                append(pending, style, false);
            pending.clear();
        };
        qsizetype at = 0;
        while (at < text.size()) {
            const QChar c = text.at(at);
            // Tested first, so an escaped delimiter never reaches the branches below. A backslash
            // before a letter or at the end of the text stays as it is.
            if (c == u'\\' && at + 1 < text.size() && isPunctuation(text.at(at + 1))) {
                pending += text.at(at + 1);
                at += 2;
                continue;
            }
            if (c == u'`') {
                const qsizetype ticks = run(text, at, u'`');
                const qsizetype close = closingTicks(text, at + ticks, ticks, misses);
                // The whole run becomes text in one step. In "``a`", going on by one backtick
                // would let the second one open a code span around "a".
                if (close < 0) {
                    pending += text.mid(at, ticks);
                    at += ticks;
                    continue;
                }
                emit();
                QString code = text.mid(at + ticks, close - at - ticks).toString();
                // One space is taken off each side, so code can begin or end with a backtick: "``
                // `a` ``" shows "`a`". Code made only of spaces keeps them.
                if (code.size() >= 2 && code.startsWith(u' ') && code.endsWith(u' ') && !code.trimmed().isEmpty())
                    code = code.mid(1, code.size() - 2);
                // Code is added as it stands and not read again, so delimiters and backslashes in
                // it stay literal.
                append(code, style, true);
                at = close + ticks;
                continue;
            }
            if (depth < maxDepth && (c == u'[' || (c == u'!' && at + 1 < text.size() && text.at(at + 1) == u'['))) {
                const qsizetype open = c == u'!' ? at + 1 : at;
                if (const std::optional<Link> link = readLink(text, open, brackets.value(open, -1), nexts)) {
                    emit();
                    Style inner = style;
                    // An image adds only its alt text, in the surrounding style. In
                    // "[![alt](a.png)](url)" the label is read with the link set, so "alt" leads
                    // to "url".
                    if (c == u'!') {
                        read(link->label, inner, depth + 1);
                    } else {
                        // The innermost link wins: in "[a [b](y)](x)" the "a" leads to x and the
                        // "b" to y.
                        inner.link = link->address;
                        read(link->label, inner, depth + 1);
                    }
                    at = link->end;
                    continue;
                }
            }
            if (c == u'<') {
                if (const qsizetype end = autolinkEnd(text, at); end > 0) {
                    emit();
                    Style inner = style;
                    // The address serves as both text and target, without the angle brackets.
                    inner.link = text.sliced(at + 1, end - at - 1).toString();
                    append(inner.link, inner, false);
                    at = end + 1;
                    continue;
                }
            }
            if (depth < maxDepth && (c == u'*' || c == u'_' || c == u'~')) {
                const qsizetype length = run(text, at, c);
                // Strikethrough takes exactly two tildes; one, or three and more, stay text. Stars
                // and underscores count as two at most.
                const qsizetype size = c == u'~' ? (length == 2 ? 2 : 0) : std::min<qsizetype>(length, 2);
                if (size > 0 && opens(text, at, length, c)) {
                    const qsizetype close = closingDelimiter(text, at + size, c, size, misses);
                    // Also turns away the -1 of a failed search.
                    if (close > at + size) {
                        emit();
                        Style inner = style;
                        if (c == u'~')
                            inner.strike = true;
                        else if (size == 2)
                            inner.strong = true;
                        else
                            inner.emphasis = true;
                        read(text.mid(at + size, close - at - size), inner, depth + 1);
                        at = close + size;
                        continue;
                    }
                }
                // As with backticks, the run is passed whole, so the second star of an unclosed
                // "**" cannot open emphasis by itself.
                pending += text.mid(at, length);
                at += length;
                continue;
            }
            pending += c;
            ++at;
        }
        emit();
    }

private:
    // Bounds the recursion. At depth 16 brackets, stars, underscores and tildes become text, while
    // escapes, code and autolinks are still read.
    static constexpr int maxDepth = 16;

    // The label is a view into the text being read and is valid only as long as that text; the
    // address is a copy. The end is the position just past the ")".
    struct Link {
        QStringView label;
        QString address;
        qsizetype end;
    };

    void append(const QString& piece, const Style& style, bool code)
    {
        // The values follow the order of InlineRun's members; reordering those would swap the
        // flags without an error.
        InlineRun next{piece, code, style.strong, style.emphasis, style.strike, style.link, false};
        if (!m_runs.isEmpty()) {
            InlineRun& last = m_runs.last();
            // Joins neighbours of equal style, so "a ![b](c) d" ends as the single run "a b d".
            // Code never joins, so each code span stays a run of its own.
            if (last.code == code && !code && last.strong == next.strong && last.emphasis == next.emphasis
                && last.strike == next.strike && last.link == next.link && !last.hint) {
                last.text += piece;
                return;
            }
        }
        m_runs.append(next);
    }

    static qsizetype run(QStringView text, qsizetype at, QChar c)
    {
        qsizetype end = at;
        while (end < text.size() && text.at(end) == c)
            ++end;
        return end - at;
    }

    // The start of the next run of exactly `ticks` backticks, or -1.
    static qsizetype closingTicks(QStringView text, qsizetype from, qsizetype ticks, Misses& misses)
    {
        const quint32 key = tickKey(ticks);
        // A start at or after a failed one fails at once. The default, one past the end, stands
        // for no failure yet and lets every start through.
        if (from >= misses.value(key, text.size() + 1))
            return -1;
        for (qsizetype at = from; at < text.size();) {
            if (text.at(at) != u'`') {
                ++at;
                continue;
            }
            // Runs are compared and skipped whole, so three backticks never close a span opened by
            // two.
            const qsizetype length = run(text, at, u'`');
            if (length == ticks)
                return at;
            at += length;
        }
        // Reached only from an earlier start than the stored one, so overwriting widens what the
        // entry covers.
        misses.insert(key, from);
        return -1;
    }

    // The position of the ">" of an autolink ("<https://…>", "<mailto:…>")
    // opening at `at`, or -1.
    static qsizetype autolinkEnd(QStringView text, qsizetype at)
    {
        const QStringView rest = text.sliced(at + 1);
        // Without one of these schemes the "<" is plain text, so HTML tags such as "<b>" show as
        // written.
        if (!rest.startsWith(u"http://", Qt::CaseInsensitive) && !rest.startsWith(u"https://", Qt::CaseInsensitive)
            && !rest.startsWith(u"mailto:", Qt::CaseInsensitive))
            return -1;
        for (qsizetype end = at + 1; end < text.size(); ++end) {
            const QChar c = text.at(end);
            if (c == u'>')
                return end;
            if (c.isSpace() || c == u'<')
                return -1;
        }
        return -1;
    }

    // Each "[" that a "]" closes, with that "]"; escaped brackets and those
    // inside code spans left out.
    static QHash<qsizetype, qsizetype> matchingBrackets(QStringView text)
    {
        QHash<qsizetype, qsizetype> matches;
        // A stack, so a "]" closes the latest open "[": "[a [b] c]" gives 3 to 5 and 0 to 8. A "["
        // left open has no entry, which the caller reads as -1.
        QList<qsizetype> open;
        for (qsizetype at = 0; at < text.size(); ++at) {
            const QChar c = text.at(at);
            if (c == u'\\')
                ++at;
            else if (c == u'[')
                open.append(at);
            else if (c == u']' && !open.isEmpty())
                matches.insert(open.takeLast(), at);
        }
        return matches;
    }

    // A delimiter opens when a non-space follows it, and an underscore only
    // when no letter or digit comes before it.
    static bool opens(QStringView text, qsizetype at, qsizetype length, QChar c)
    {
        const qsizetype after = at + length;
        if (after >= text.size() || text.at(after).isSpace())
            return false;
        return c != u'_' || at == 0 || !text.at(at - 1).isLetterOrNumber();
    }

    // The start of the closing delimiter: `size` of `c` after a non-space,
    // and for "_" not before a letter or digit. Code spans are skipped.
    static qsizetype closingDelimiter(QStringView text, qsizetype from, QChar c, qsizetype size, Misses& misses)
    {
        // The size is part of the key because a failed search for "**" says nothing about a single
        // "*".
        const quint32 key = delimiterKey(c, size);
        if (from >= misses.value(key, text.size() + 1))
            return -1;
        for (qsizetype at = from; at < text.size();) {
            const QChar here = text.at(at);
            if (here == u'\\') {
                // May step past the end after a final backslash; the loop condition copes with
                // that.
                at += 2;
                continue;
            }
            if (here == u'`') {
                const qsizetype ticks = run(text, at, u'`');
                const qsizetype close = closingTicks(text, at + ticks, ticks, misses);
                // In "*a `*` b*" the star inside the code is jumped over and the one at 8 closes.
                // Backticks without a closer are passed as text.
                at = close < 0 ? at + ticks : close + ticks;
                continue;
            }
            if (here != c) {
                ++at;
                continue;
            }
            const qsizetype length = run(text, at, c);
            // The test against the start rules out an empty span, as in "* *" or a closer right
            // behind its opener.
            const bool afterText = at > from && !text.at(at - 1).isSpace();
            // In "_a_b_" the middle underscore has a letter behind it and cannot close, so the
            // last one does and "a_b" is emphasised.
            const bool wordAfter = at + length < text.size() && text.at(at + length).isLetterOrNumber();
            if (afterText && (length == size || (size == 1 && length == 3) || (size == 2 && length >= 3))
                && !(c == u'_' && wordAfter))
                return size == 2 || length == size ? at : at + length - size;
            at += length;
        }
        misses.insert(key, from);
        return -1;
    }

    // "[label](address "title")" with its "[" at `open` and "]" at `close`.
    // Addresses nest parentheses only so deep and searches that failed are
    // not repeated, so a line of a million brackets stays linear.
    static std::optional<Link> readLink(QStringView text, qsizetype open, qsizetype close, Nexts& nexts)
    {
        // The "(" must follow the "]" directly; with anything between them the brackets stay text.
        if (close < 0 || close + 1 >= text.size() || text.at(close + 1) != u'(')
            return std::nullopt;
        qsizetype at = close + 2;
        const auto skipSpace = [&] {
            while (at < text.size() && text.at(at).isSpace())
                ++at;
        };
        skipSpace();
        QString address;
        if (at < text.size() && text.at(at) == u'<') {
            // The angle form lets an address contain spaces, but it must close before the line
            // ends.
            const qsizetype end = nextOf(text, u'>', at + 1, nexts);
            const qsizetype lineEnd = nextOf(text, u'\n', at + 1, nexts);
            if (end < 0 || (lineEnd >= 0 && lineEnd < end))
                return std::nullopt;
            address = text.sliced(at + 1, end - at - 1).toString();
            at = end + 1;
        } else {
            // Counts open parentheses so that "[x](a_(b))" gives the address "a_(b)": the first
            // ")" brings the count back to 0 and the second ends the link.
            int parens = 0;
            const qsizetype start = at;
            for (; at < text.size(); ++at) {
                const QChar c = text.at(at);
                if (c.isSpace() || (c == u')' && parens == 0))
                    break;
                if (c == u'(' && ++parens > parenthesisDepth)
                    return std::nullopt;
                if (c == u')')
                    --parens;
            }
            address = text.sliced(start, at - start).toString();
        }
        skipSpace();
        // The title is read over and dropped. It must end with the same kind of quote that began
        // it.
        if (at < text.size() && (text.at(at) == u'"' || text.at(at) == u'\'')) {
            const qsizetype end = nextOf(text, text.at(at), at + 1, nexts);
            if (end < 0)
                return std::nullopt;
            at = end + 1;
            skipSpace();
        }
        // Anything left before the ")" makes the whole construct plain text. An empty address is
        // accepted: "[a]()" gives "a" with no link.
        if (at >= text.size() || text.at(at) != u')')
            return std::nullopt;
        return Link{text.sliced(open + 1, close - open - 1), address, at + 1};
    }

    // Borrowed and shared by all levels of the recursion, so runs come out in reading order. The
    // list must outlive the reader.
    QList<InlineRun>& m_runs;
};

bool isWordCharacter(QChar c) { return c.isLetterOrNumber(); }

}

// Joins every run, so thin spaces and host hints are included once they have been added.
QString InlineText::plain() const
{
    QString text;
    for (const InlineRun& run : runs)
        text += run.text;
    return text;
}

InlineText parseInline(const QString& text)
{
    InlineText result;
    Reader(result.runs).read(text, Style{}, 0);
    return result;
}

void spaceCodeRuns(InlineText& text)
{
    QList<InlineRun>& runs = text.runs;
    // Goes backwards, so an insertion never moves a run still to be visited. "a`b`c" becomes five
    // runs, with a thin space on each side of "b". Two code runs side by side get only one, as the
    // space is no word character when the first run is looked at.
    for (qsizetype i = runs.size() - 1; i >= 0; --i) {
        if (!runs.at(i).code || runs.at(i).text.isEmpty())
            continue;
        // A copy, because the insertion below can move the list's storage.
        const QString code = runs.at(i).text;
        if (i + 1 < runs.size() && !runs.at(i + 1).text.isEmpty() && isWordCharacter(runs.at(i + 1).text.front())
            && isWordCharacter(code.back()))
            runs.insert(i + 1, InlineRun{.text = QString(thinSpace)});
        if (i > 0 && !runs.at(i - 1).text.isEmpty() && isWordCharacter(runs.at(i - 1).text.back())
            && isWordCharacter(code.front()))
            runs.insert(i, InlineRun{.text = QString(thinSpace)});
    }
}

std::optional<QString> linkTextHost(const QString& text)
{
    // Needs a slash after the dotted name, so "example.com/a" claims a host while "node.js" or
    // "readme.md" does not. It knows lower case only, hence the lowering before the match.
    static const QRegularExpression dotted(QStringLiteral(R"(^[a-z0-9-]+(\.[a-z0-9-]+)*\.[a-z]{2,}\/)"));
    QString claimed = text;
    while (!claimed.isEmpty() && (claimed.front() == u' ' || claimed.front() == u'\t'))
        claimed.remove(0, 1);
    while (!claimed.isEmpty() && (claimed.back() == u' ' || claimed.back() == u'\t'))
        claimed.chop(1);
    claimed = claimed.toLower();
    // Text with a space inside is taken as prose, even if it contains an address.
    if (claimed.contains(u' '))
        return std::nullopt;
    const bool marked = claimed.startsWith(QStringLiteral("http://")) || claimed.startsWith(QStringLiteral("https://"))
        || claimed.startsWith(QStringLiteral("www."));
    if (!marked && !dotted.match(claimed).hasMatch())
        return std::nullopt;
    if (!claimed.contains(QStringLiteral("://")))
        claimed.prepend(QStringLiteral("https://"));
    const QUrl url(claimed, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url.host();
}

void markLinkHosts(InlineText& text)
{
    QList<InlineRun>& runs = text.runs;
    for (qsizetype i = runs.size() - 1; i >= 0; --i) {
        const InlineRun& run = runs.at(i);
        if (run.link.isEmpty() || run.hint)
            continue;
        // Relative and "mailto:" links have no host to compare and get no hint.
        const QString real = QUrl(run.link).host().toLower();
        if (real.isEmpty())
            continue;
        const std::optional<QString> claimed = linkTextHost(run.text);
        // A subdomain of the other host counts as a match in either direction. The added dot
        // matters: "badexample.com" ends with "example.com" but not with ".example.com".
        if (!claimed || *claimed == real || claimed->endsWith(u'.' + real) || real.endsWith(u'.' + *claimed))
            continue;
        InlineRun hint;
        hint.text = QStringLiteral(" (") + real + u')';
        hint.hint = true;
        runs.insert(i + 1, hint);
    }
}

InlineText inlineMarkdown(const QString& text, const QMap<QString, QString>& emoji)
{
    InlineText result = parseInline(EmojiCodes::replace(text, emoji));
    // Thin spaces come as runs of their own and leave the link texts unchanged for the host check
    // after them.
    spaceCodeRuns(result);
    markLinkHosts(result);
    return result;
}
