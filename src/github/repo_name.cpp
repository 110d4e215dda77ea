/*
 * Tests whether text is two plain path segments joined by a slash.
 */
#include "github/repo_name.h"

bool isNameSegment(const QString& segment)
{
    return !segment.isEmpty() && segment != QLatin1String(".") && segment != QLatin1String("..")
        && !segment.contains(QLatin1Char('/')) && !segment.contains(QLatin1Char('\\'));
}

bool isFullName(const QString& fullName)
{
    const qsizetype slash = fullName.indexOf(QLatin1Char('/'));
    // Splits at the first slash, so "a/b/c" fails on its second part, "b/c".
    return slash >= 0 && isNameSegment(fullName.left(slash)) && isNameSegment(fullName.mid(slash + 1));
}
