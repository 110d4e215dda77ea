/*
 * Splits text into lines and counts them by the same rule, the count without building the list.
 */
#include "code/file_lines.h"

QStringList viewerLines(const QString& content)
{
    QStringView text(content);
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.toString().split(u'\n');
}

int viewerLineCount(const QString& content)
{
    QStringView text(content);
    if (text.endsWith(u'\n'))
        text.chop(1);
    return int(text.count(u'\n')) + 1;
}
