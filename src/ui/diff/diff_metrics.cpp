#include "ui/diff/diff_metrics.h"

#include "ui/kit/fonts.h"
#include "ui/kit/text_size.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {

constexpr int tabWidth = 4;

}

DiffMetrics DiffMetrics::measure(qint64 largest)
{
    DiffMetrics m;
    m.code = monoFont(12.5);
    const QFontMetricsF metrics(m.code);
    m.lineHeight = std::ceil(metrics.height()) + 2;
    m.charWidth = metrics.horizontalAdvance(QLatin1Char('m'));
    m.gutter = diffGutterWidth(largest, scaleFontSize(13) / 13.0);
    return m;
}

double diffGutterWidth(qint64 largest, double textScale)
{
    const int digits = std::max<int>(2, int(QString::number(largest).size()));
    return digits * 7.6 * textScale + 20;
}

qint64 largestLineNumber(const QList<DiffLine>& lines)
{
    qint64 largest = 0;
    for (const DiffLine& line : lines)
        largest = std::max({largest, line.oldLine, line.newLine});
    return largest;
}

QString shownCode(const QString& text)
{
    QString shown;
    shown.reserve(std::min(text.size(), maxShownChars) + 1);
    for (const QChar c : text) {
        if (shown.size() >= maxShownChars) {
            shown.append(QChar(0x2026));
            return shown;
        }
        if (c == u'\t')
            shown.append(QString(tabWidth, u' '));
        else
            shown.append(c);
    }
    return shown;
}

qsizetype shownCodeLength(const QString& text)
{
    qsizetype length = 0;
    for (const QChar c : text) {
        if (length >= maxShownChars)
            return length + 1;
        length += c == u'\t' ? tabWidth : 1;
    }
    return length;
}

int wrappedLineCount(qsizetype chars, int perLine)
{
    if (chars <= 0)
        return 1;
    const qsizetype per = std::max(1, perLine);
    return int((chars + per - 1) / per);
}
