/*
 * Remembers painted lines in content coordinates so that text can be selected in one of them with
 * the mouse. Painting supplies the lines through record, press chooses the line and starts the
 * selection, drag extends it, and selectedText reads it back. The chosen line is known by its top
 * left corner, so a repaint at the same place finds the selection again.
 */
#include "ui/timeline/timeline_painted_runs.h"

#include <QFontMetricsF>

void TimelinePaintedRuns::clear()
{
    m_runs.clear();
    m_selectedRun.reset();
    m_selection.clear();
}

void TimelinePaintedRuns::record(QPainter& painter, const QFont& font, const QRectF& local, const QRectF& rect,
    const QString& shown, const QString& whole)
{
    m_runs.insert({rect.left(), rect.top()}, {rect, shown, whole, font});
    if (m_selectedRun && *m_selectedRun == rect.topLeft())
        if (const auto columns = m_selection.columnsOf(0, shown.size()))
            PaintedSelection::paint(painter, font, local, shown, *columns);
}

bool TimelinePaintedRuns::press(QPointF content)
{
    // A press beside every line drops the old selection and makes the drags that follow return
    // false.
    const std::optional<QPointF> run = runAt(content);
    m_selection.clear();
    m_selectedRun = run;
    m_selecting = run.has_value();
    if (run)
        m_selection.start({0, runColumn(*run, content)});
    return m_selecting;
}

bool TimelinePaintedRuns::drag(QPointF content)
{
    if (!m_selecting)
        return false;
    // Only the horizontal position counts, so the pointer may stray above or below the line.
    m_selection.extend({0, runColumn(*m_selectedRun, content)});
    return true;
}

std::optional<QPointF> TimelinePaintedRuns::runAt(QPointF content) const
{
    for (const TimelinePaintedRun& run : std::as_const(m_runs))
        if (run.rect.contains(content))
            return run.rect.topLeft();
    return std::nullopt;
}

qsizetype TimelinePaintedRuns::runColumn(QPointF key, QPointF content) const
{
    const auto found = m_runs.constFind({key.x(), key.y()});
    // The line may not have been recorded since the last clear.
    if (found == m_runs.constEnd())
        return 0;
    return PaintedSelection::columnAt(QFontMetricsF(found->font), found->shown, content.x() - found->rect.left());
}

std::optional<QRectF> TimelinePaintedRuns::paintedLineFrame(const QString& whole, double offset) const
{
    // Compares the uncut text, so a line shortened on screen is still found.
    for (const TimelinePaintedRun& run : std::as_const(m_runs))
        if (run.whole == whole)
            return run.rect.translated(0, -offset);
    return std::nullopt;
}

// With "Fix the…" shown for "Fix the bug", columns 4 to 8 reach the ellipsis and give "the bug",
// while 4 to 7 give "the".
QString TimelinePaintedRuns::selectedText() const
{
    if (!m_selectedRun)
        return {};
    const auto found = m_runs.constFind({m_selectedRun->x(), m_selectedRun->y()});
    if (found == m_runs.constEnd())
        return {};
    const auto columns = m_selection.columnsOf(0, found->shown.size());
    if (!columns)
        return {};
    // A selection reaching the "…" of a cut line takes the rest of the whole line.
    if (found->shown != found->whole && columns->second == found->shown.size())
        return found->whole.mid(columns->first);
    return found->shown.mid(columns->first, columns->second - columns->first);
}
