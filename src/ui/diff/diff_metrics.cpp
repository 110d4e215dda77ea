/*
 * Turns a diff's text and fonts into the numbers its rows are laid out by: shared font measures,
 * the gutter width, the text as drawn and the offsets where it wraps. The offsets index the string
 * passed in, so they fit the drawn text only when that string came from shownCode. Wrapping is
 * plain arithmetic for simple text and walks grapheme clusters for the rest.
 */
#include "ui/diff/diff_metrics.h"

#include "ui/kit/text_size.h"
#include "ui/kit/type_scale.h"

#include <QFontMetricsF>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

DiffMetrics DiffMetrics::measure(qint64 largest)
{
    DiffMetrics m;
    m.code = TypeScale::body.font();
    const QFontMetricsF metrics(m.code);
    m.lineHeight = std::ceil(metrics.height()) + 2;
    m.charWidth = metrics.horizontalAdvance(QLatin1Char('m'));
    m.gutter = diffGutterWidth(largest, scaleFontSize(13) / 13.0);
    return m;
}

double diffGutterWidth(qint64 largest, double textScale)
{
    // At scale 1 a largest number of 9 still gets two digits, 2 * 7.6 + 20 = 35.2, and 1234 gets
    // 50.4.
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
        // Tested before a character is added, so exactly 2000 characters pass whole and one more
        // brings the ellipsis. A tab at 1999 can carry the text to 2003 before the cut.
        if (shown.size() >= maxShownChars) {
            if (shown.back().isHighSurrogate())
                shown.chop(1);
            shown.append(QChar(0x2026));
            return shown;
        }
        if (c == u'\t')
            shown.append(QString(codeTabWidth, u' '));
        else
            shown.append(c);
    }
    return shown;
}

namespace {

// Below the combining marks every character is one column and stands alone.
bool isPlain(QChar c) { return c.unicode() < 0x300; }

}

bool isPlainCode(QStringView code) { return std::all_of(code.begin(), code.end(), isPlain); }

int DiffMetrics::columnsOf(QStringView cluster) const
{
    if (cluster.size() == 1 && isPlain(cluster.front()))
        return 1;
    // A fallback font's glyph may be a hair wider than its columns: a fiftieth is slack.
    const double advance = QFontMetricsF(code).horizontalAdvance(cluster.toString());
    // With columns 7.5 wide, a glyph of 15.1 is 2.013 columns; the slack makes that 2 instead of
    // 3.
    return std::max(1, int(std::ceil(advance / std::max(1.0, charWidth) - 0.02)));
}

QList<qsizetype> DiffMetrics::lineStarts(const QString& code, int perLine) const
{
    return codeLineStarts(code, perLine, [this](QStringView cluster) { return columnsOf(cluster); });
}

QList<qsizetype> codeLineStarts(const QString& code, int perLine, const CodeColumns& columns)
{
    const int per = std::max(1, perLine);
    QList<qsizetype> starts{0};
    if (isPlainCode(code)) {
        // 25 characters at 10 per line start at 0, 10 and 20; 20 characters give 0 and 10, with no
        // empty last line.
        for (qsizetype at = per; at < code.size(); at += per)
            starts.append(at);
        return starts;
    }
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, code);
    qsizetype start = 0;
    int used = 0;
    for (qsizetype next = clusters.toNextBoundary(); next != -1; next = clusters.toNextBoundary()) {
        const QStringView cluster = QStringView(code).mid(start, next - start);
        const int width = std::clamp(cluster.size() == 1 && isPlain(cluster.front()) ? 1 : columns(cluster), 1, per);
        // A cluster clamped to the full width still fits an empty line, so no empty line precedes
        // it. At 5 columns, three clusters of 2 break before the third, since 4 + 2 > 5.
        if (used > 0 && used + width > per) {
            starts.append(start);
            used = 0;
        }
        used += width;
        start = next;
    }
    return starts;
}
