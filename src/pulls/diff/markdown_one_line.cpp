/*
 * Reduces a Markdown body to one line of plain text and shortens it to a number of visible
 * characters. HTML is handled first, then whole spans, links, tags, block marks and emphasis are
 * taken out, and white space is joined last. The order matters because later patterns would
 * destroy the marks that earlier ones look for. Cutting works on grapheme boundaries, so an
 * accented letter or an emoji is not split.
 */
#include "pulls/diff/markdown_one_line.h"

#include "core/text_cutting.h"
#include "markdown/markdown_from_html.h"
#include "pulls/diff/text_pattern.h"

#include <QList>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// Each span from `open` through the next `close` becomes `with`; an opener
// without a closer after it stays.
QString replaceSpans(const QString& text, const QString& open, const QString& close, const QString& with)
{
    QString out;
    qsizetype from = 0;
    while (true) {
        const qsizetype start = text.indexOf(open, from);
        if (start < 0)
            break;
        // The search starts after the opener, so that a fence, whose opener and closer are the
        // same, does not match itself.
        const qsizetype end = text.indexOf(close, start + open.size());
        if (end < 0)
            break;
        out += QStringView(text).mid(from, start - from);
        out += with;
        from = end + close.size();
    }
    out += QStringView(text).mid(from);
    return out;
}

// The offsets where each character the reader sees starts, and the end.
QList<qsizetype> characterStarts(const QString& text)
{
    QList<qsizetype> starts;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = 0; at >= 0 && at <= text.size(); at = finder.toNextBoundary())
        starts.append(at);
    // The end offset closes the list, so it has one entry more than there are characters; an empty
    // text gives one entry and a count of zero.
    if (starts.isEmpty() || starts.last() != text.size())
        starts.append(text.size());
    return starts;
}

} // namespace

QString markdownOneLine(const QString& text, int limit)
{
    QString t = markdownFromHTML(text);
    t = replaceSpans(t, QStringLiteral("```"), QStringLiteral("```"), QStringLiteral(" "));
    // Comments go before the tag pattern, which would otherwise take a tag inside a comment and
    // leave the rest as text.
    t = replaceSpans(t, QStringLiteral("<!--"), QStringLiteral("-->"), QStringLiteral(" "));
    // "[guide](a.md)" becomes "guide", and an image leaves its alternative text.
    t.replace(textPattern(R"(!?\[([^\[\]]*)\]\([^()\n]*\))"), QStringLiteral("\\1"));
    t.replace(textPattern(R"(<[^<>]+>)"), QStringLiteral(" "));
    // Block marks are recognised at line starts, so this must run before the line breaks are
    // joined into blanks.
    t.remove(textPattern(R"((?m)^\s*(#{1,6}|>|[-*+]|\d+\.)\s+)"));
    t.remove(textPattern(R"([*_`~|])"));
    t.replace(textPattern(R"(\s+)"), QStringLiteral(" "));
    t = trimBlanks(t);

    const QList<qsizetype> starts = characterStarts(t);
    const qsizetype characters = starts.size() - 1;
    if (characters <= limit)
        return t;
    // More characters than the limit exist here, so this index is in range; a negative limit
    // counts as 0.
    const QString p = t.left(starts[std::max(limit, 0)]);
    const qsizetype stop = p.lastIndexOf(QLatin1String(". "));
    if (stop >= 0) {
        // stop is an offset in UTF-16 units, while the limit counts visible characters, so it is
        // converted first. With a limit of 100, a sentence end at character 50 is refused and one
        // at 51 is used.
        const qsizetype stopCharacter = std::lower_bound(starts.begin(), starts.end(), stop) - starts.begin();
        if (stopCharacter > limit / 2)
            return trimBlanks(p.left(stop + 2));
    }
    const qsizetype space = p.lastIndexOf(u' ');
    return (space >= 0 ? p.left(space) : p) + QStringLiteral("…");
}
