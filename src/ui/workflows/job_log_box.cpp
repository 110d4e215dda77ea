/*
 * Draws a log's lines in a monospace font straight onto the viewport, wrapped by character count,
 * with selection, copying and an accessible row per line. setLines() stores the text, and
 * layoutLines() gives each line a top and a height in m_placed. Painting, hit testing and row
 * rectangles read those places, which are in content coordinates, and allow for the scroll value.
 * The mouse handlers move m_selection, then tellSelection() reports the lines affected.
 */
#include "ui/workflows/job_log_box.h"

#include "ui/kit/fonts.h"
#include "ui/kit/key_focus_ring.h"
#include "ui/kit/spacing.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/text_size.h"
#include "ui/kit/palette.h"
#include "ui/kit/thin_scroll_bar.h"
#include "ui/kit/type_scale.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double textSize = TypeScale::secondary.size;
constexpr double padding = Spacing::roomy;
constexpr double boxHeight = 300;
constexpr double cornerRadius = 8;

QFont logFont() { return monoFont(textSize); }

// The rows a line of `length` characters takes at `columns` per row.
int rowsOf(qsizetype length, int columns) { return std::max(1, int((length + columns - 1) / columns)); }

}

// Only the first character counts: a mark further in, or an empty line, leaves the line soft.
QColor JobLogBox::colourOf(const QString& line)
{
    if (line.startsWith(u'✕'))
        return Palette::danger;
    if (line.startsWith(u'▸'))
        return Palette::dim;
    return Palette::soft;
}

JobLogBox::JobLogBox(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setAccessibleName(QStringLiteral("Log"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    useThinScrollBar(verticalScrollBar());
    viewport()->setAutoFillBackground(false);
    viewport()->setCursor(Qt::IBeamCursor);
    // Tab reaches the log, and the arrows and page keys move it.
    setFocusPolicy(Qt::StrongFocus);
    keepKeyFocusRingOver(this);
    setFixedHeight(int(boxHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&TextSize::shared(), &TextSize::indexChanged, this, [this] {
        layoutLines();
        viewport()->update();
    });
}

QSize JobLogBox::sizeHint() const { return {400, int(boxHeight)}; }

void JobLogBox::setLines(QStringList lines)
{
    m_lines = std::move(lines);
    m_selection.clear();
    // The spans told so far belong to the old text; kept, they would mix old line numbers into the
    // next report.
    m_toldLines.reset();
    // columns() gives at least 1, so -1 makes the next layout place the new text even when width
    // and text size are unchanged.
    m_laidOutColumns = -1;
    m_scrolledToEnd = false;
    layoutLines();
    viewport()->update();
    // Comes last, so a row asked for in answer is read from the new text.
    rowsChanged();
}

int JobLogBox::columns() const
{
    const QFontMetricsF metrics(logFont());
    const double room = viewport()->width() - 2 * padding;
    // With 400 of room and an M 7.5 wide, 53.3 floors to 53 columns. A viewport narrower than its
    // padding still gives 1, which keeps rowsOf() from dividing by zero.
    return std::max(1, int(std::floor(room / metrics.horizontalAdvance(u'M'))));
}

void JobLogBox::layoutLines()
{
    const int perRow = columns();
    const double rowHeight = QFontMetricsF(logFont()).height();
    // Lines are placed again just when the wrap, the row height or the text calls for it; the
    // scroll bar below is fitted on each call, since the viewport's height can change alone.
    if (perRow != m_laidOutColumns || rowHeight != m_laidOutRowHeight || !laidOut()) {
        m_laidOutColumns = perRow;
        m_laidOutRowHeight = rowHeight;
        m_placed.clear();
        m_placed.reserve(m_lines.size());
        double top = padding;
        for (const QString& line : std::as_const(m_lines)) {
            // At 80 columns and a row height of 15, a line of 200 characters takes 3 rows and 45
            // of height, and an empty one still takes 1 row and 15.
            const double height = rowsOf(line.size(), perRow) * rowHeight;
            m_placed.append(top, height);
            top += height;
        }
        m_placed.setContentHeight(top + padding);
    }
    QScrollBar* bar = verticalScrollBar();
    m_placed.fitScrollBar(*bar, viewport()->height());
    // One step is three rows, rounded up because the bar counts in whole units: a row height of
    // 14.5 gives 44.
    bar->setSingleStep(int(std::ceil(rowHeight * 3)));
    // The jump to the end waits until the box is visible and happens once per setLines(), so later
    // layouts leave the reader's place alone. For a box filled while hidden, showEvent() brings
    // the layout that makes the jump.
    if (!m_scrolledToEnd && isVisible()) {
        m_scrolledToEnd = true;
        bar->setValue(bar->maximum());
    }
}

void JobLogBox::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Has to be read before layoutLines() moves the maximum. A log that fits whole has value and
    // maximum both at 0, so it counts as at the end too.
    const bool atEnd = verticalScrollBar()->value() == verticalScrollBar()->maximum();
    layoutLines();
    // A box that showed the end keeps showing it as its lines rewrap.
    if (atEnd)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void JobLogBox::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    layoutLines();
}

void JobLogBox::paintEvent(QPaintEvent* event)
{
    const QFont font = logFont();
    const QFontMetricsF metrics(font);
    // A text-size change alters the columns and rows without a resize.
    if (columns() != m_laidOutColumns || metrics.height() != m_laidOutRowHeight)
        layoutLines();
    QPainter painter(viewport());
    Surfaces::fill(painter, QRectF(viewport()->rect()), cornerRadius, Palette::black(0.25));
    if (m_lines.isEmpty() || !laidOut()) {
        m_painted = {0, 0};
        return;
    }
    const double rowHeight = m_laidOutRowHeight;
    const int perRow = m_laidOutColumns;
    const double scroll = verticalScrollBar()->value();
    const QRect region = event->rect();
    // The region is in viewport coordinates and the places in content coordinates, so the scroll
    // value is added to look lines up and taken off again to draw them.
    const auto [first, last] = m_placed.linesIn(region.top() + scroll, region.top() + region.height() + scroll);
    painter.setFont(font);
    for (qsizetype line = first; line < last; ++line) {
        const double top = m_placed.top(line) - scroll;
        const QString& text = m_lines.at(line);
        painter.setPen(colourOf(text));
        const auto selected = m_selection.columnsOf(int(line), text.size());
        const int rows = rowsOf(text.size(), perRow);
        for (int r = 0; r < rows; ++r) {
            const double rowTop = top + r * rowHeight;
            // A long line can wrap far beyond the region, so its rows are checked one by one.
            if (rowTop + rowHeight < region.top() || rowTop > region.bottom() + 1)
                continue;
            const qsizetype from = qsizetype(r) * perRow;
            const QString piece = text.mid(from, perRow);
            // drawText() takes the baseline, hence the ascent below the row's top.
            painter.drawText(QPointF(padding, rowTop + metrics.ascent()), piece);
            if (!selected)
                continue;
            // The selection counts columns from the line's start, so it is shifted and cut to this
            // row. At 80 columns, a selection from 70 to 100 paints 70 to 80 on row 0 and 0 to 20
            // on row 1; on later rows both ends meet and nothing is painted.
            const qsizetype a = std::clamp(selected->first - from, qsizetype(0), piece.size());
            const qsizetype b = std::clamp(selected->second - from, qsizetype(0), piece.size());
            if (a < b)
                PaintedSelection::paint(painter, font, QRectF(padding, rowTop, 0, rowHeight), piece, {a, b});
        }
    }
    m_painted = {int(first), int(last)};
}

TextSpot JobLogBox::spotAt(QPointF point) const
{
    if (m_lines.isEmpty() || !laidOut())
        return {};
    const QFontMetricsF metrics(logFont());
    const double y = point.y() + verticalScrollBar()->value();
    // A point above the text gives its very start and one below gives its very end, so a drag past
    // either edge takes in the rest on that side.
    if (y < padding)
        return {0, 0};
    const qsizetype last = m_placed.size() - 1;
    if (y >= m_placed.bottom(last))
        return {int(last), m_lines.at(last).size()};
    const qsizetype line = m_placed.lineAtOrAbove(y);
    const QString& text = m_lines.at(line);
    // A point 37 below the line's top, at a row height of 15, is on row 2; the clamp keeps the
    // result within the rows the line has.
    const int row =
        std::clamp(int((y - m_placed.top(line)) / m_laidOutRowHeight), 0, rowsOf(text.size(), m_laidOutColumns) - 1);
    const qsizetype from = qsizetype(row) * m_laidOutColumns;
    const QString piece = text.mid(from, m_laidOutColumns);
    return {int(line), from + PaintedSelection::columnAt(metrics, piece, point.x() - padding)};
}

// Gives the point at the column's left edge, halfway down its row, in viewport coordinates. At 80
// columns, column 100 lies 20 characters into row 1, and column 80 is the start of row 1, not the
// end of row 0. The line must exist and be laid out before the call.
QPointF JobLogBox::columnPoint(int line, qsizetype column) const
{
    const QFontMetricsF metrics(logFont());
    const qsizetype row = column / m_laidOutColumns;
    const qsizetype from = row * m_laidOutColumns;
    const QString piece = m_lines.at(line).mid(from, m_laidOutColumns);
    return {padding + metrics.horizontalAdvance(piece.left(column - from)),
        m_placed.top(line) + row * m_laidOutRowHeight + m_laidOutRowHeight / 2 - verticalScrollBar()->value()};
}

QString JobLogBox::selectedText() const
{
    // A line number outside the text reads as an empty string instead of indexing past the list.
    return m_selection.text(
        [this](int line) { return line >= 0 && line < m_lines.size() ? m_lines.at(line) : QString(); });
}

void JobLogBox::mousePressEvent(QMouseEvent* event)
{
    // Handled before the selection is cleared, so the menu gets the text that was selected.
    if (event->button() == Qt::RightButton) {
        PaintedSelection::openMenu(this, event->position(), selectedText());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    m_selection.clear();
    m_selection.start(spotAt(event->position()));
    m_selecting = true;
    viewport()->update();
    tellSelection();
}

void JobLogBox::mouseMoveEvent(QMouseEvent* event)
{
    // Both are needed: the flag says the drag began with a press here, the button state that it is
    // still held.
    if (!m_selecting || !event->buttons().testFlag(Qt::LeftButton))
        return;
    m_selection.extend(spotAt(event->position()));
    viewport()->update();
    tellSelection();
}

void JobLogBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_selecting = false;
}

void JobLogBox::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    focusRowChanged();
}

void JobLogBox::tellSelection()
{
    const std::optional<std::pair<int, int>> now = m_selection.lines();
    if (now == m_toldLines)
        return;
    const std::optional<std::pair<int, int>> before = std::exchange(m_toldLines, now);
    const std::pair<int, int> span = before && now
        ? std::pair(std::min(before->first, now->first), std::max(before->second, now->second))
        : before.value_or(now.value_or(std::pair(0, -1)));
    rowSelectionChanged(span.first, qsizetype(span.second) + 1);
}

QString JobLogBox::accessibleRowText(qsizetype row) const
{
    // A reader says so of an empty line, which a row without a name would not.
    const QString& line = m_lines.at(row);
    return line.trimmed().isEmpty() ? QStringLiteral("blank") : line;
}

QRect JobLogBox::accessibleRowRect(qsizetype row) const
{
    if (!laidOut())
        return {};
    // The placed rectangle is relative to the viewport; adding the viewport's position makes it
    // relative to the box, and toAlignedRect() grows it to whole pixels.
    return m_placed.rect(row, verticalScrollBar()->value(), padding, viewport()->width() - 2 * padding)
        .translated(QPointF(viewport()->pos()))
        .toAlignedRect();
}

std::optional<bool> JobLogBox::accessibleRowSelected(qsizetype row) const
{
    // A line inside the selection is selected even when it is empty.
    const std::optional<std::pair<int, int>> lines = m_selection.lines();
    // Lines strictly between the ends count outright; the first and last count only if the
    // selection covers columns in them.
    return (lines && lines->first < row && row < lines->second)
        || m_selection.columnsOf(int(row), m_lines.at(row).size()).has_value();
}

std::optional<qsizetype> JobLogBox::accessibleFocusRow() const
{
    // No cursor, or one past the last line, gives no focus row.
    if (const std::optional<TextSpot> cursor = m_selection.cursor(); cursor && cursor->line < m_lines.size())
        return cursor->line;
    return std::nullopt;
}

void JobLogBox::keyPressEvent(QKeyEvent* event)
{
    // Copying gets the key first; a key it doesn't take goes on to the scroll area, which moves
    // the view.
    if (!PaintedSelection::copyOnKey(event, selectedText()))
        QAbstractScrollArea::keyPressEvent(event);
}
