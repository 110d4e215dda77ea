/*
 * Measures, hit-tests and paints one line row of a diff. All three break the text with the same
 * `shownCode` and `lineStarts` calls and the same characters per line, so a row's height, the
 * column under the pointer and the drawn text agree; change one and the others must follow. The
 * forms that take a `DiffLayout` only draw their measures from it and hand over. Columns,
 * including the selected range, count in the shown code and not in the raw text.
 */
#include "ui/diff/diff_line_row.h"

#include "ui/diff/coloured_code.h"
#include "ui/diff/diff_layout.h"
#include "ui/kit/icons.h"
#include "ui/kit/painted_selection.h"
#include "ui/kit/palette.h"
#include "ui/kit/text_size.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr double plusSide = 18;
constexpr double barWidth = 2;

bool isAdded(const DiffLine& line) { return line.kind == DiffKind::add; }

bool isRemoved(const DiffLine& line) { return line.kind == DiffKind::del; }

// The first match wins, so an added or removed line keeps its tint under the pointer and only
// other lines show the hover wash.
QColor background(const DiffLineRow& row)
{
    if (isAdded(row.line))
        return Palette::accentTint;
    if (isRemoved(row.line))
        return Palette::dangerTint;
    if (row.hover && row.canComment)
        return Palette::white(0.03);
    return Qt::transparent;
}

}

qint64 shownLineNumber(const DiffLine& line) { return isRemoved(line) ? line.oldLine : line.newLine; }

QString commentLabel(const DiffLine& line)
{
    return QStringLiteral("Comment on line ") + QString::number(shownLineNumber(line));
}

// Covers the whole height of the row, so the gutter beside wrapped lines belongs to it too.
QRectF commentArea(const QRectF& rect, const DiffLayout& layout)
{
    return QRectF(rect.left(), rect.top(), layout.metrics().gutter, rect.height());
}

QRectF plusButtonRect(const QRectF& rect, const DiffLayout& layout) { return plusButtonRect(rect, layout.metrics()); }

QRectF plusButtonRect(const QRectF& rect, const DiffMetrics& m)
{
    const double firstLineMiddle = rect.top() + DiffLayout::rowPadding + m.lineHeight / 2;
    return QRectF(rect.left() + m.gutter - plusSide, firstLineMiddle - plusSide / 2, plusSide, plusSide);
}

std::optional<qsizetype> codeColumnAt(const QRectF& rect, const DiffLine& line, const DiffLayout& layout, QPointF point)
{
    return codeColumnAt(rect, line, DiffRowMeasures{layout.metrics(), layout.charsPerLine()}, point);
}

std::optional<qsizetype> codeColumnAt(
    const QRectF& rect, const DiffLine& line, const DiffRowMeasures& measures, QPointF point)
{
    const DiffMetrics& m = measures.metrics;
    const double codeLeft = rect.left() + measures.codeLeft();
    // The marker column still counts as code, so a press on the plus or minus sign gives a column;
    // only the gutter and the gap beside it give none.
    if (point.x() < codeLeft - DiffLayout::markerWidth)
        return std::nullopt;
    const QString code = shownCode(line.text);
    const QList<qsizetype> starts = m.lineStarts(code, measures.charsPerLine);
    const int wrapped =
        std::clamp(int((point.y() - rect.top() - DiffLayout::rowPadding) / m.lineHeight), 0, int(starts.size()) - 1);
    const qsizetype end = wrapped + 1 < starts.size() ? starts[wrapped + 1] : code.size();
    const QString piece = code.mid(starts[wrapped], end - starts[wrapped]);
    return starts[wrapped] + PaintedSelection::columnAt(QFontMetricsF(m.code), piece, point.x() - codeLeft);
}

DiffRowMeasures DiffRowMeasures::forWidth(const DiffMetrics& metrics, double width)
{
    // The 1 is a placeholder: `codeLeft()` needs only the metrics, so it can be asked before the
    // real count is known.
    DiffRowMeasures measures{metrics, 1};
    const double codeWidth = width - measures.codeLeft() - DiffLayout::codeTrail;
    // At width 800 with a gutter of 50 and characters 8 wide, 800 - 76 - 16 = 708 leaves room for
    // 88. The floor of 1 keeps narrow widths from giving zero or less, which `plainHeight` would
    // divide by.
    measures.charsPerLine = std::max(1, int(std::floor(codeWidth / std::max(1.0, metrics.charWidth))));
    return measures;
}

double DiffRowMeasures::codeLeft() const { return metrics.gutter + DiffLayout::gutterGap + DiffLayout::markerWidth; }

double DiffRowMeasures::height(const DiffLine& line) const
{
    const qsizetype lines = metrics.lineStarts(shownCode(line.text), charsPerLine).size();
    return double(lines) * metrics.lineHeight + 2 * DiffLayout::rowPadding;
}

double DiffRowMeasures::plainHeight(qsizetype length) const
{
    // Rounds up from the length alone, without looking at the text: 250 characters at 88 a line
    // take 3 lines. An empty line still takes one.
    const qsizetype lines = length == 0 ? 1 : (length + charsPerLine - 1) / charsPerLine;
    return double(lines) * metrics.lineHeight + 2 * DiffLayout::rowPadding;
}

void paintDiffLineRow(QPainter& painter, const QRectF& rect, const DiffLineRow& row, const DiffLayout& layout,
    std::optional<std::pair<qsizetype, qsizetype>> selected)
{
    paintDiffLineRow(painter, rect, row, DiffRowMeasures{layout.metrics(), layout.charsPerLine()}, selected);
}

void paintDiffLineRow(QPainter& painter, const QRectF& rect, const DiffLineRow& row, const DiffRowMeasures& measures,
    std::optional<std::pair<qsizetype, qsizetype>> selected)
{
    const DiffMetrics& m = measures.metrics;
    const QColor fill = background(row);
    if (fill.alpha() > 0)
        painter.fillRect(rect, fill);

    painter.setFont(m.code);
    const double top = rect.top() + DiffLayout::rowPadding;
    const QRectF firstLine(rect.left(), top, rect.width(), m.lineHeight);

    // The button stands in the number's place, at the right end of the gutter, so only one of the
    // two is drawn.
    if (row.hover && row.canComment) {
        const QRectF plus = plusButtonRect(rect, m);
        QPainterPath square;
        square.addRoundedRect(plus, 4, 4);
        painter.fillPath(square, Palette::bright);
        Icons::paint(painter, plus, QStringLiteral("plus"), scaleFontSize(9), Palette::ink, QFont::Bold);
    } else {
        painter.setPen(row.inRange ? Palette::bright : Palette::faded(Palette::faint, 0.8));
        painter.drawText(QRectF(rect.left(), top, m.gutter, m.lineHeight), Qt::AlignRight | Qt::AlignVCenter,
            QString::number(shownLineNumber(row.line)));
    }

    const double markerLeft = rect.left() + m.gutter + DiffLayout::gutterGap;
    if (isAdded(row.line) || isRemoved(row.line)) {
        painter.setPen(isAdded(row.line) ? Palette::good : Palette::danger);
        painter.drawText(QRectF(markerLeft, firstLine.top(), DiffLayout::markerWidth, m.lineHeight),
            Qt::AlignLeft | Qt::AlignVCenter, isAdded(row.line) ? QStringLiteral("+") : QStringLiteral("\u2212"));
    }

    // Only the wrapped lines inside the clip are drawn: a very long line
    // costs what is on screen.
    const QString code = shownCode(row.line.text);
    const int perLine = measures.charsPerLine;
    const double codeLeft = rect.left() + measures.codeLeft();
    // Without a clip the whole row counts as visible.
    const QRectF clip = painter.hasClipping() ? painter.clipBoundingRect() : rect;
    const QList<qsizetype> starts = m.lineStarts(code, perLine);
    const int lines = int(starts.size());
    const int firstShown = std::max(0, int((clip.top() - top) / m.lineHeight));
    const int endShown = std::min(lines, int((clip.bottom() - top) / m.lineHeight) + 1);
    // No shown unit lies past the first maxShownChars of the line, so a
    // megabyte line is never coloured whole.
    const QList<CodeRun> runs =
        shownCodeRuns(highlightedCodeLine(row.line.text.left(maxShownChars)), codeTabWidth, code.size());
    for (int i = firstShown; i < endShown; ++i) {
        const qsizetype end = i + 1 < lines ? starts[i + 1] : code.size();
        const QRectF pieceRect(codeLeft, top + i * m.lineHeight, perLine * m.charWidth + m.charWidth, m.lineHeight);
        paintCodeRuns(painter, pieceRect, code, runs, starts[i], end, Palette::soft);
        // Both ranges are half-open, so a selection that ends where this piece starts leaves it
        // alone. A selection of 90 to 100 on a piece from 88 to 176 becomes 2 to 12 within the
        // piece.
        if (selected && selected->first < end && selected->second > starts[i]) {
            PaintedSelection::paint(painter, m.code, pieceRect, code.mid(starts[i], end - starts[i]),
                {std::max(selected->first, starts[i]) - starts[i], std::min(selected->second, end) - starts[i]});
        }
    }

    // The flash and range washes go over the text and add up when both apply; a flash of 0.5
    // paints white at 0.04.
    if (row.flash > 0)
        painter.fillRect(rect, Palette::white(0.08 * row.flash));
    if (row.inRange)
        painter.fillRect(rect, Palette::white(0.05));
    // Painted last so the washes don't lighten the bar, and over the full height so it runs beside
    // every wrapped line.
    if (isAdded(row.line) || isRemoved(row.line))
        painter.fillRect(QRectF(rect.left(), rect.top(), barWidth, rect.height()),
            Palette::faded(isAdded(row.line) ? Palette::accent : Palette::danger, 0.5));
}
