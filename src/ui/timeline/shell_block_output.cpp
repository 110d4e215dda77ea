/*
 * Draws the lines of a run as elided rows and lets the mouse select across them. rows() maps the
 * run's list to the rows shown, and painting, hit testing and selection start from it. Lines are
 * numbered with the dropped ones included, so a number stays with its text while the list shifts;
 * m_cut is keyed by it, and selection spots hold it less m_base. sync() has to follow a change of
 * the run's output: it drops stale cache entries and selections and announces a new size.
 */
#include "ui/timeline/shell_block_output.h"

#include "process/shell_run.h"
#include "ui/kit/fonts.h"
#include "ui/kit/palette.h"
#include "ui/kit/text_size.h"
#include "ui/kit/type_scale.h"
#include "ui/timeline/shell_block_look.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double shellBlockOutputTextSize = TypeScale::body.size;
constexpr double left = 22;
constexpr double topSpace = 10;
constexpr double gap = 3;

QFont outputFont() { return monoFont(shellBlockOutputTextSize); }

}

ShellBlockOutput::ShellBlockOutput(ShellRun* run, QWidget* parent)
    : QWidget(parent)
    , m_run(run)
{
    // A list of the lines the command printed.
    setAccessibleName(QStringLiteral("Output"));
    // Focus on a click lets keyPressEvent() get the copy keys for what was just selected.
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::IBeamCursor);
    connect(&TextSize::shared(), &TextSize::indexChanged, this, [this] {
        m_cut.clear();
        updateGeometry();
        update();
    });
    sync();
}

ShellBlockOutput::Rows ShellBlockOutput::rows() const
{
    if (!m_run)
        return {};
    const qsizetype lines = m_run->output().size();
    const qsizetype first = ShellBlockLook::firstShown(lines, m_expanded);
    const bool counted = first > 0;
    return {.first = first,
        .omitted = first,
        .count = int(lines - first + (counted ? 1 : 0)),
        .top = m_run->droppedLines() + first - (counted ? 1 : 0)};
}

QString ShellBlockOutput::rowText(const Rows& rows, int row) const
{
    if (rows.omitted > 0 && row == 0)
        return ShellBlockLook::omittedText(rows.omitted);
    return m_run->output().at(rows.first + row - (rows.omitted > 0 ? 1 : 0));
}

QString ShellBlockOutput::cutText(const Rows& rows, int row)
{
    const double room = std::max(0.0, width() - left);
    // Not cached: its text changes as lines come in, and its number is that of a hidden line.
    if (rows.omitted > 0 && row == 0)
        return QFontMetricsF(outputFont()).elidedText(rowText(rows, row), Qt::ElideRight, room);
    if (m_cutWidth != width()) {
        m_cut.clear();
        m_cutWidth = width();
    }
    const qint64 line = rows.top + row;
    auto it = m_cut.constFind(line);
    if (it == m_cut.cend())
        it = m_cut.insert(line, QFontMetricsF(outputFont()).elidedText(rowText(rows, row), Qt::ElideRight, room));
    return *it;
}

void ShellBlockOutput::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    // Other rows take the places the selection was made over.
    clearSelection();
    sync();
}

void ShellBlockOutput::sync()
{
    const Rows now = rows();
    const qint64 dropped = m_run ? m_run->droppedLines() : 0;
    if (dropped != m_dropped) {
        m_dropped = dropped;
        m_cut.removeIf([dropped](const QHash<qint64, QString>::iterator it) { return it.key() < dropped; });
    }
    // A selected line that is no longer shown takes the selection with it. Once
    // lines have moved, the omitted count's row holds another text and the
    // number a hidden line had: only shown lines keep the selection.
    const qint64 kept = now.top == m_top ? now.top : now.top + (now.omitted > 0 ? 1 : 0);
    const bool moved = now.top != m_top || now.count != m_rowCount;
    m_top = now.top;
    // If a 21st line joins 20 in a folded list with 100 dropped, top goes from 111 to 112 and kept
    // is 113: a selection that begins on 112 is cleared, one from 113 on stays. The ends are
    // relative to m_base, hence the sum.
    if (m_ends && std::min(m_ends->first, m_ends->second) + m_base < kept)
        clearSelection();
    if (now.count != m_rowCount) {
        m_rowCount = now.count;
        updateGeometry();
    }
    if (moved)
        rowsChanged();
    update();
}

QStringList ShellBlockOutput::shownLines() const
{
    const Rows now = rows();
    QStringList lines;
    for (int row = 0; row < now.count; ++row)
        lines.append(rowText(now, row));
    return lines;
}

QRect ShellBlockOutput::accessibleRowRect(qsizetype row) const
{
    const double line = QFontMetricsF(outputFont()).height();
    return QRectF(0, topSpace + double(row) * (line + gap), width(), line).toAlignedRect();
}

QSize ShellBlockOutput::sizeHint() const
{
    const int count = rows().count;
    if (count == 0)
        return {int(left), 0};
    const double line = QFontMetricsF(outputFont()).height();
    // The last row has no gap below it: 3 rows of 17 give 10 + 51 + 6 = 67.
    return {int(left), int(std::ceil(topSpace + count * line + (count - 1) * gap))};
}

void ShellBlockOutput::paintEvent(QPaintEvent* event)
{
    const Rows now = rows();
    const QFont font = outputFont();
    const QFontMetricsF metrics(font);
    const double step = metrics.height() + gap;
    // Only the rows in the region: the rest of a long card is off screen.
    const QRect region = event->rect();
    // With a step of 20 and a region from 55 to 84, first is floor(45 / 20) = 2 and last is
    // floor(75 / 20) + 1 = 4, so rows 2 and 3 are drawn. QRect's bottom is inclusive, hence the +
    // 1 inside.
    const int first = std::clamp(int(std::floor((region.top() - topSpace) / step)), 0, now.count);
    const int last = std::clamp(int(std::floor((region.bottom() + 1 - topSpace) / step)) + 1, first, now.count);
    QPainter painter(this);
    painter.setFont(font);
    for (int row = first; row < last; ++row) {
        const double top = topSpace + row * step;
        const QString cut = cutText(now, row);
        const bool counted = now.omitted > 0 && row == 0;
        // The whole line is tested, so an "error:" beyond the cut still turns the row red.
        painter.setPen(counted                              ? Palette::faint
                : ShellBlockLook::marked(rowText(now, row)) ? Palette::danger
                                                            : Palette::dim);
        painter.drawText(QPointF(left, top + metrics.ascent()), cut);
        if (const auto columns = m_selection.columnsOf(lineOf(now, row), cut.size()))
            PaintedSelection::paint(painter, font, QRectF(left, top, 0, metrics.height()), cut, *columns);
    }
    m_painted = {first, last};
}

TextSpot ShellBlockOutput::spotAt(QPointF point)
{
    const Rows now = rows();
    if (now.count == 0)
        return {};
    const QFontMetricsF metrics(outputFont());
    const double y = point.y() - topSpace;
    if (y < 0)
        return {lineOf(now, 0), 0};
    // The gap below a row counts as part of it.
    const int row = int(y / (metrics.height() + gap));
    if (row >= now.count)
        return {lineOf(now, now.count - 1), rowText(now, now.count - 1).size()};
    const QString cut = cutText(now, row);
    qsizetype column = PaintedSelection::columnAt(metrics, cut, point.x() - left);
    // Past the "…" of a cut line: the rest of the whole line.
    const QString whole = rowText(now, row);
    if (cut != whole && column == cut.size())
        column = whole.size();
    return {lineOf(now, row), column};
}

QPointF ShellBlockOutput::columnPoint(int row, qsizetype column) const
{
    const QFontMetricsF metrics(outputFont());
    const Rows now = rows();
    // Elided afresh, as cutText() writes to its cache and cannot be called from a const method.
    const QString cut = metrics.elidedText(rowText(now, row), Qt::ElideRight, std::max(0.0, width() - left));
    return {left + metrics.horizontalAdvance(cut.left(column)),
        topSpace + row * (metrics.height() + gap) + metrics.height() / 2};
}

QString ShellBlockOutput::selectedText() const
{
    const Rows now = rows();
    return m_selection.text([&](int line) {
        const qint64 row = line + m_base - now.top;
        return row >= 0 && row < now.count ? rowText(now, int(row)) : QString();
    });
}

void ShellBlockOutput::clearSelection()
{
    // The spots go first: they count from m_base, and moving it under them would point them at
    // other lines.
    m_selection.clear();
    m_ends.reset();
    m_selecting = false;
    // Spots of the next selection count from here, so they stay small.
    m_base = m_run ? m_run->droppedLines() : 0;
    update();
}

void ShellBlockOutput::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        PaintedSelection::openMenu(this, event->position(), selectedText());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // Comes before spotAt(), since it resets the m_base that the new spot counts from.
    clearSelection();
    const TextSpot spot = spotAt(event->position());
    m_selection.start(spot);
    m_ends = std::pair(spot.line, spot.line);
    m_selecting = true;
}

void ShellBlockOutput::mouseMoveEvent(QMouseEvent* event)
{
    // sync() can clear the selection in the middle of a drag; m_selecting is then false, which
    // also keeps m_ends from being used while empty.
    if (!m_selecting || !event->buttons().testFlag(Qt::LeftButton))
        return;
    const TextSpot spot = spotAt(event->position());
    m_selection.extend(spot);
    m_ends->second = spot.line;
    update();
}

void ShellBlockOutput::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_selecting = false;
}

void ShellBlockOutput::keyPressEvent(QKeyEvent* event)
{
    if (!PaintedSelection::copyOnKey(event, selectedText()))
        QWidget::keyPressEvent(event);
}
