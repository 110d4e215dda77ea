#pragma once

#include "github/diff_line.h"
#include "ui/diff/diff_metrics.h"

#include <QRectF>
#include <QString>

#include <optional>
#include <utility>

class DiffLayout;
class QPainter;

// One added, removed or context line as its owner hands it over for painting:
// the gutter with its number (or, while hovered on a row that takes
// comments, the plus button), the +/− marker, and the code, wrapped at the
// layout's width. The owner decides hover, flash and range and receives the
// clicks (commentArea). A plain value.
struct DiffLineRow {
    DiffLine line;
    bool canComment = false;
    double flash = 0; // the target of a jump, briefly highlighted: 1 fully, fading to 0
    bool inRange = false; // inside the run of lines a comment is being written for
    bool hover = false;
};

// The number the gutter shows: the old number of a removed line, the new one
// of any other.
qint64 shownLineNumber(const DiffLine& line);

// "Comment on line " and that number.
QString commentLabel(const DiffLine& line);

// What rows painted outside a whole diff's layout measure by: the metrics
// and how many columns a code line holds at the rows' width.
struct DiffRowMeasures {
    DiffMetrics metrics;
    int charsPerLine = 1;

    static DiffRowMeasures forWidth(const DiffMetrics& metrics, double width);
    // Where the code starts: the gutter, its gap and the marker.
    double codeLeft() const;
    // The row's height with its wrapped code lines and padding.
    double height(const DiffLine& line) const;
    // The same for a line whose shown code is `length` plain characters
    // (isPlainCode), without looking at the code again.
    double plainHeight(qsizetype length) const;
};

// Paints the row into `rect` (the line only, not its note area); `selected`
// are the code's selected columns.
void paintDiffLineRow(QPainter& painter, const QRectF& rect, const DiffLineRow& row, const DiffLayout& layout,
    std::optional<std::pair<qsizetype, qsizetype>> selected = std::nullopt);
void paintDiffLineRow(QPainter& painter, const QRectF& rect, const DiffLineRow& row, const DiffRowMeasures& measures,
    std::optional<std::pair<qsizetype, qsizetype>> selected = std::nullopt);
// Where `point` falls in the row's code: a column of shownCode, or none
// left of the code.
std::optional<qsizetype> codeColumnAt(
    const QRectF& rect, const DiffLine& line, const DiffLayout& layout, QPointF point);
std::optional<qsizetype> codeColumnAt(
    const QRectF& rect, const DiffLine& line, const DiffRowMeasures& measures, QPointF point);

// Where a click asks to comment: the whole gutter.
QRectF commentArea(const QRectF& rect, const DiffLayout& layout);
// The plus button shown in the gutter while hovered.
QRectF plusButtonRect(const QRectF& rect, const DiffLayout& layout);
QRectF plusButtonRect(const QRectF& rect, const DiffMetrics& metrics);
