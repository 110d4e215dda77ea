/*
 * Counts grapheme clusters by stepping from boundary to boundary; empty text gives 0.
 */
#include "core/character_count.h"

#include <QTextBoundaryFinder>

qsizetype characterCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}
