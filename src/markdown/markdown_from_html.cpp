#include "markdown/markdown_from_html.h"

#include <QList>
#include <QRegularExpression>

#include <functional>
#include <utility>

namespace {

using Pattern = QRegularExpression;
constexpr auto ignoreCase = QRegularExpression::CaseInsensitiveOption;

// Pieces taken out of the working text while the rewrites run: code, and
// every private-use character of the input. Each piece stands in the text as
// a placeholder, two private-use characters around its index; as the input's
// own private-use characters are pieces too, no input can forge one.
class SavedSegments {
public:
    QString stash(QStringView segment)
    {
        m_segments.append(segment.toString());
        return u'\uF8F0' + QString::number(m_segments.size() - 1) + u'\uF8F1';
    }

    // Runs of private-use characters (the range placeholders are made of)
    // become pieces of their own.
    QString escapePrivateUse(const QString& text)
    {
        QString out;
        qsizetype cursor = 0;
        for (qsizetype i = 0; i < text.size();) {
            if (!isPrivateUse(text[i])) {
                ++i;
                continue;
            }
            const qsizetype start = i;
            while (i < text.size() && isPrivateUse(text[i]))
                ++i;
            out += QStringView(text).sliced(cursor, start - cursor);
            out += stash(QStringView(text).sliced(start, i - start));
            cursor = i;
        }
        out += QStringView(text).sliced(cursor);
        return out;
    }

    // The text with every placeholder replaced by its piece, in one pass that
    // never reads restored text again. A piece holds only placeholders of
    // pieces stashed before it (a code span around a fence), and each piece
    // is placed once, so the result is as long as the pieces and the text.
    QString restored(QStringView text) const
    {
        QString out;
        appendRestored(out, text, m_segments.size());
        return out;
    }

private:
    static bool isPrivateUse(QChar c) { return c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF; }

    // Restores placeholders of pieces below `end` only, which bounds the depth.
    void appendRestored(QString& out, QStringView text, qsizetype end) const
    {
        qsizetype cursor = 0;
        for (qsizetype open = text.indexOf(u'\uF8F0'); open >= 0; open = text.indexOf(u'\uF8F0', cursor)) {
            const qsizetype close = text.indexOf(u'\uF8F1', open + 1);
            bool isNumber = false;
            const qsizetype index = close < 0 ? -1 : text.sliced(open + 1, close - open - 1).toLongLong(&isNumber);
            if (!isNumber || index < 0 || index >= end) {
                out += text.sliced(cursor, open + 1 - cursor);
                cursor = open + 1;
                continue;
            }
            out += text.sliced(cursor, open - cursor);
            appendRestored(out, m_segments.at(index), index);
            cursor = close + 1;
        }
        out += text.sliced(cursor);
    }

    QList<QString> m_segments;
};

// The span from an opening match to the first closing match after it, with
// the text between the two.
using SpanRewrite = std::function<QString(QStringView whole, QStringView inner)>;

// Rewrites every span from a match of `open` to the next match of `close`.
// An opening match without a closing one ends the scan: it and the rest of
// the text stay as they are. Spans do not nest. The text is valid UTF-16
// (markdownFromHTML sees to it), so no match checks it again: a check of the
// whole text per match made a text of many spans quadratic.
QString rewritePairs(const QString& text, const Pattern& open, const Pattern& close, const SpanRewrite& rewrite)
{
    constexpr auto noCheck = QRegularExpression::DontCheckSubjectStringMatchOption;
    QString out;
    qsizetype cursor = 0;
    while (true) {
        const QRegularExpressionMatch opening = open.match(text, cursor, QRegularExpression::NormalMatch, noCheck);
        if (!opening.hasMatch())
            break;
        const QRegularExpressionMatch closing =
            close.match(text, opening.capturedEnd(), QRegularExpression::NormalMatch, noCheck);
        if (!closing.hasMatch())
            break;
        const QStringView view(text);
        out += view.sliced(cursor, opening.capturedStart() - cursor);
        out += rewrite(view.sliced(opening.capturedStart(), closing.capturedEnd() - opening.capturedStart()),
            view.sliced(opening.capturedEnd(), closing.capturedStart() - opening.capturedEnd()));
        cursor = closing.capturedEnd();
    }
    out += QStringView(text).sliced(cursor);
    return out;
}

QString wrapPairs(const QString& text, const Pattern& open, const Pattern& close, const QString& marker)
{
    return rewritePairs(
        text, open, close, [&marker](QStringView, QStringView inner) { return marker + inner.toString() + marker; });
}

// Replaces every match, left to right, by what `replacement` makes of it.
QString replaceMatches(const QString& text, const Pattern& pattern,
    const std::function<QString(const QRegularExpressionMatch&)>& replacement)
{
    QString out;
    qsizetype cursor = 0;
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += QStringView(text).sliced(cursor, match.capturedStart() - cursor);
        out += replacement(match);
        cursor = match.capturedEnd();
    }
    out += QStringView(text).sliced(cursor);
    return out;
}

QString imageMarkdown(const QRegularExpressionMatch& tag)
{
    static const Pattern source(QStringLiteral(R"(\bsrc\s*=\s*["']([^"']+)["'])"), ignoreCase);
    static const Pattern alternative(QStringLiteral(R"(\balt\s*=\s*["']([^"']*)["'])"), ignoreCase);
    const QString whole = tag.captured();
    const QRegularExpressionMatch address = source.match(whole);
    if (!address.hasMatch())
        return {};
    return QStringLiteral("![") + alternative.match(whole).captured(1) + QStringLiteral("](") + address.captured(1)
        + u')';
}

}

QString markdownFromHTML(const QString& input)
{
    if (!input.contains(u'<'))
        return input;

    static const Pattern fence(QStringLiteral("```"));
    static const Pattern codeSpan(QStringLiteral("`[^`\\n]+`"));
    static const Pattern commentOpen(QStringLiteral("<!--"));
    static const Pattern commentClose(QStringLiteral("-->"));
    static const Pattern image(QStringLiteral(R"(<img\b[^<>]*>)"), ignoreCase);
    static const Pattern linkOpen(QStringLiteral(R"(<a\b[^<>]*>)"), ignoreCase);
    static const Pattern linkClose(QStringLiteral(R"(<\/a>)"), ignoreCase);
    static const Pattern codeOpen(QStringLiteral("<code>"), ignoreCase);
    static const Pattern codeClose(QStringLiteral(R"(<\/code>)"), ignoreCase);
    static const Pattern boldOpen(QStringLiteral("<(?:b|strong)>"), ignoreCase);
    static const Pattern boldClose(QStringLiteral(R"(<\/(?:b|strong)>)"), ignoreCase);
    static const Pattern italicOpen(QStringLiteral("<(?:i|em)>"), ignoreCase);
    static const Pattern italicClose(QStringLiteral(R"(<\/(?:i|em)>)"), ignoreCase);
    static const Pattern headingOpen(QStringLiteral("<h([1-6])[^<>]*>"), ignoreCase);
    static const Pattern listItem(QStringLiteral("<li[^<>]*>"), ignoreCase);
    static const Pattern summaryOpen(QStringLiteral("<summary[^<>]*>"), ignoreCase);
    static const Pattern summaryClose(QStringLiteral(R"(<\/summary>)"), ignoreCase);
    static const Pattern blockEnd(
        QStringLiteral(R"(<br\s*\/?>|<\/(?:p|div|h[1-6]|li|ul|ol|blockquote|details|tr)>)"), ignoreCase);
    static const Pattern layoutTag(
        QStringLiteral(R"(<\/?(?:a|abbr|b|blockquote|br|center|code|dd|del|details|div|dl|dt|em|font|h[1-6]|hr|i|)"
                       R"(img|ins|kbd|li|ol|p|picture|pre|s|samp|small|source|span|strike|strong|sub|summary|sup|)"
                       R"(table|tbody|td|tfoot|th|thead|tr|tt|u|ul|var|video)\b[^<>]*>)"),
        ignoreCase);
    static const Pattern indentation(QStringLiteral("\\n[ \\t]+"));
    static const Pattern blankRun(QStringLiteral("\\n{3,}"));
    static const Pattern outerSpace(QStringLiteral("\\A[ \\t\\n]+|[ \\t\\n]+\\z"));
    static const std::pair<QString, QString> references[] = {
        {QStringLiteral("&lt;"), QStringLiteral("<")}, {QStringLiteral("&gt;"), QStringLiteral(">")},
        {QStringLiteral("&quot;"), QStringLiteral("\"")}, {QStringLiteral("&#39;"), QStringLiteral("'")},
        {QStringLiteral("&apos;"), QStringLiteral("'")}, {QStringLiteral("&nbsp;"), QStringLiteral(" ")},
        {QStringLiteral("&amp;"), QStringLiteral("&")}, // last, so "&amp;lt;" stays "&lt;"
    };

    SavedSegments saved;
    // Lone surrogates become replacement characters, so the patterns may skip their checks.
    QString text = saved.escapePrivateUse(input.isValidUtf16() ? input : QString::fromUtf8(input.toUtf8()));
    text.remove(u'\r');
    text = rewritePairs(text, fence, fence, [&saved](QStringView whole, QStringView) { return saved.stash(whole); });
    text = replaceMatches(
        text, codeSpan, [&saved](const QRegularExpressionMatch& m) { return saved.stash(m.capturedView()); });
    text = rewritePairs(text, commentOpen, commentClose, [](QStringView, QStringView) { return QString(); });
    text = replaceMatches(text, image, imageMarkdown);
    text = rewritePairs(text, linkOpen, linkClose, [](QStringView, QStringView inner) { return inner.toString(); });
    text = wrapPairs(text, codeOpen, codeClose, QStringLiteral("`"));
    text = wrapPairs(text, boldOpen, boldClose, QStringLiteral("**"));
    text = wrapPairs(text, italicOpen, italicClose, QStringLiteral("*"));
    text = replaceMatches(text, headingOpen,
        [](const QRegularExpressionMatch& m) { return u'\n' + QString(m.captured(1).toInt(), u'#') + u' '; });
    text.replace(listItem, QStringLiteral("\n- "));
    text.replace(summaryOpen, QStringLiteral("\n**"));
    text.replace(summaryClose, QStringLiteral("**\n"));
    text.replace(blockEnd, QStringLiteral("\n"));
    text.remove(layoutTag);
    for (const auto& [reference, character] : references)
        text.replace(reference, character);
    text.replace(indentation, QStringLiteral("\n"));
    text.replace(blankRun, QStringLiteral("\n\n"));
    return saved.restored(text).remove(outerSpace);
}
