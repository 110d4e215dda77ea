/*
 * Moves a diff's vertical scroll position, at once or along a spring, and keeps the reader's place
 * across a new layout. With m_outer set, position and height come from there and moves go out as
 * requests instead of touching the bar. Call kept() on the old layout, then fit() with the new
 * one.
 */
#include "ui/diff/diff_scroller.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

DiffScroller::DiffScroller(QAbstractScrollArea& view)
    : QObject(&view)
    , m_view(view)
{
    m_scroll.setObjectName(QStringLiteral("diffScroll"));
    m_scroll.setStartValue(0.0);
    m_scroll.setEndValue(1.0);
    connect(&m_scroll, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // The animation runs from 0 to 1 and the spring turns that into a share of the way: from
        // 100 to 300, a position of 0.5 gives 200.
        const double at = m_spring.position(value.toDouble());
        m_view.verticalScrollBar()->setValue(int(std::round(m_from + (m_to - m_from) * at)));
    });
}

int DiffScroller::top() const { return m_outer ? m_outer->first : m_view.verticalScrollBar()->value(); }

int DiffScroller::height() const { return m_outer ? m_outer->second : m_view.viewport()->height(); }

int DiffScroller::target() const
{
    if (m_scroll.state() == QAbstractAnimation::Running)
        return m_to;
    return m_view.verticalScrollBar()->value();
}

DiffScroller::Kept DiffScroller::kept(const DiffLayout& layout) const
{
    const int value = m_view.verticalScrollBar()->value();
    const int top = layout.itemAt(value);
    if (top < 0)
        return std::nullopt;
    // The offset into the top item is kept too: value 500 in an item at 480 keeps 20, and if fit()
    // finds that item at 700, the bar goes to 720.
    return std::pair(layout.items()[top], value - layout.items()[top].top);
}

void DiffScroller::fit(const DiffLayout& layout, double lineHeight, const Kept& kept)
{
    QScrollBar* bar = m_view.verticalScrollBar();
    const int viewport = m_view.viewport()->height();
    // Embedded, the page scrolls: the view's own bar never moves.
    bar->setRange(0, m_outer ? 0 : std::max(0, int(std::ceil(layout.height())) - viewport));
    bar->setPageStep(viewport);
    bar->setSingleStep(int(lineHeight * 3));
    if (kept && !m_outer) {
        const int same = layout.find(kept->first.kind, kept->first.block, kept->first.row);
        // A running slide is left to finish, since its next step would overwrite the value anyway.
        if (same >= 0 && m_scroll.state() != QAbstractAnimation::Running)
            bar->setValue(int(std::round(layout.items()[same].top + kept->second)));
    }
}

void DiffScroller::moveTo(int value, std::optional<Spring> spring)
{
    if (m_outer) {
        Q_EMIT requested(value, spring.has_value());
        return;
    }
    slide(value, spring);
}

void DiffScroller::moveToId(
    const DiffLayout& layout, const QString& scrollId, double fraction, std::optional<Spring> spring)
{
    // The fraction is the share of the height left above the target: top 1000, height 800 and 0.25
    // scroll to 800. An unknown id moves nothing.
    if (const std::optional<double> top = layout.topOf(scrollId))
        moveTo(int(std::round(*top - fraction * height())), spring);
}

void DiffScroller::slide(int value, std::optional<Spring> spring)
{
    QScrollBar* bar = m_view.verticalScrollBar();
    value = std::clamp(value, bar->minimum(), bar->maximum());
    // Stopped first, or an earlier slide would pull the bar away from a direct jump.
    m_scroll.stop();
    if (!spring || !m_view.isVisible()) {
        bar->setValue(value);
        return;
    }
    m_from = bar->value();
    m_to = value;
    m_spring = *spring;
    m_scroll.setDuration(spring->durationMs());
    m_scroll.start();
}
