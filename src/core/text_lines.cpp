/*
 * Splits on a pattern compiled once; lines of blanks alone are kept.
 */
#include "core/text_lines.h"

#include <QRegularExpression>

QStringList nonEmptyLines(const QString& text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|\\r|\\n"));
    return text.split(lineBreak, Qt::SkipEmptyParts);
}
