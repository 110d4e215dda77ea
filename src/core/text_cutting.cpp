/*
 * Trims by moving two indexes inward, and cuts by walking grapheme boundaries only as far as
 * needed to know the text is too long.
 */
#include "core/text_cutting.h"

#include <QTextBoundaryFinder>

namespace {

bool isBlank(QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; }

}

QString trimBlanks(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isBlank(text.at(from)))
        ++from;
    // Stopping at `from` makes a text of blanks alone come out empty.
    while (to > from && isBlank(text.at(to - 1)))
        --to;
    return from == 0 && to == text.size() ? text : text.sliced(from, to - from);
}

QString cutToCharacters(const QString& text, int limit, int keep)
{
    // A character is at least one UTF-16 unit, so a short text needs no count.
    if (text.size() <= limit)
        return text;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    qsizetype keepEnd = 0;
    int count = 0;
    for (qsizetype at = characters.toNextBoundary(); at > 0; at = characters.toNextBoundary()) {
        ++count;
        if (count == keep)
            keepEnd = at;
        // With limit 5 and keep 3, the sixth character ends the walk. A `keep` above limit + 1 is
        // not reached by then, which leaves the ellipsis alone.
        if (count > limit)
            return text.first(keepEnd) + u'\u2026';
    }
    return text;
}
