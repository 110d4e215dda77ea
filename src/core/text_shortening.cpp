/*
 * Splits text into grapheme clusters and rejoins the pieces worth keeping around an ellipsis. Path
 * labels drop leading folders first and fall back to cutting the middle of what remains.
 */
#include "core/text_shortening.h"

#include "core/character_count.h"

#include <QStringList>
#include <QTextBoundaryFinder>

namespace {

const QString ellipsis = QStringLiteral("\u2026");
const QString pathEllipsis = QStringLiteral("\u2026/");

// The text split into the characters a reader sees.
QStringList characters(const QString& text)
{
    QStringList pieces;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
        pieces.append(text.sliced(start, at - start));
        start = at;
    }
    return pieces;
}

QString joined(const QStringList& pieces, qsizetype from, qsizetype count)
{
    QString text;
    for (qsizetype i = from; i < from + count; ++i)
        text += pieces[i];
    return text;
}

}

QString keepEnds(const QString& text, int limit, int head, int tail)
{
    const QStringList pieces = characters(text);
    if (pieces.size() <= limit)
        return text;
    // With a tail of 0, `mid` starts past the last piece and adds nothing.
    return pieces.mid(0, head).join(QString()) + u'…' + pieces.mid(pieces.size() - tail).join(QString());
}

QString truncateMiddle(int max, const QString& text)
{
    if (max <= 4)
        return text;
    const QStringList pieces = characters(text);
    if (max >= pieces.size())
        return text;
    const int kept = max - 1;
    // For max 10, kept is 9, head 27 / 5 = 5 and tail 4, which with the ellipsis makes 10.
    const int head = 3 * kept / 5;
    const int tail = kept - head;
    return joined(pieces, 0, head) + ellipsis + joined(pieces, pieces.size() - tail, tail);
}

QString truncatePath(int max, const QString& path)
{
    if (max >= characterCount(path))
        return path;
    QStringList parts = path.split(QLatin1Char('/'));
    // A trailing "/" leaves an empty last component; the folder before it stays
    // with it, so the label never shrinks to "…/" alone.
    const qsizetype least = path.endsWith(QLatin1Char('/')) && parts.size() > 1 ? 2 : 1;
    // With max 13, "src/core/text.h" loses "src" and becomes "…/core/text.h", exactly 13. The last
    // `least` parts are kept without testing whether they fit.
    while (parts.size() > least) {
        if (characterCount(pathEllipsis + parts.join(QLatin1Char('/'))) <= max)
            break;
        parts.removeFirst();
    }
    const QString rest = parts.join(QLatin1Char('/'));
    // The 2 is the length of "…/". With max 4 or less, truncateMiddle returns the rest whole, so
    // the result can exceed max.
    if (parts.size() == least && max < characterCount(rest) + 2)
        return truncateMiddle(max, rest);
    return pathEllipsis + rest;
}

QString shortenPath(const QString& path)
{
    if (characterCount(path) < 25)
        return path;
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // A path of slashes alone has no parts and stands for itself.
    const QString last = parts.isEmpty() ? path : parts.last();
    const QStringList pieces = characters(last);
    // A name of three characters or fewer says too little alone, so folders are kept with it.
    if (pieces.size() <= 3)
        return truncatePath(28, path);
    if (pieces.size() < 29)
        return last;
    // 16 + 1 + 11 = 28, the same split truncateMiddle makes for 28.
    return joined(pieces, 0, 16) + ellipsis + joined(pieces, pieces.size() - 11, 11);
}
