/*
 * Drives one vertical scroll bar, either to a plain position or to a named anchor that is held
 * while the content changes size. Each range change of the bar runs keep, which measures the
 * anchor again and moves there. A bar value other than the one keep recorded means something else
 * scrolled, and that lets the anchor go.
 */
#include "ui/page/column_scroll.h"

#include "ui/timeline/timeline_view.h"

#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>

#include <algorithm>

ColumnScroll::ColumnScroll(QScrollArea& scroll, Anchors anchors, QObject* parent)
    : QObject(parent)
    , m_scroll(scroll)
    , m_anchors(anchors)
    , m_animation(new QVariantAnimation(this))
{
    QScrollBar* bar = scroll.verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, &ColumnScroll::keep);
    connect(bar, &QScrollBar::valueChanged, this, [this](int value) {
        if (value != m_pinnedValue)
            m_pinned.reset();
    });
    m_animation->setDuration(300);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, bar,
        [bar](const QVariant& value) { bar->setValue(value.toInt()); });
}

void ColumnScroll::scrollTo(int top, bool animated)
{
    QScrollBar* bar = m_scroll.verticalScrollBar();
    const int value = std::clamp(top, bar->minimum(), bar->maximum());
    m_animation->stop();
    // Reset by hand because setValue emits nothing when the bar already stands at that value, and
    // the old pin would then survive.
    m_pinned.reset();
    if (!animated || !m_scroll.isVisible()) {
        bar->setValue(value);
        return;
    }
    m_animation->setStartValue(bar->value());
    m_animation->setEndValue(value);
    m_animation->start();
}

void ColumnScroll::pin(std::optional<QString> anchor)
{
    m_pinned = std::move(anchor);
    keep();
}

void ColumnScroll::keep()
{
    if (!m_pinned)
        return;
    QWidget* content = m_scroll.widget();
    // A message just opened has grown the column: lay it out before measuring.
    content->layout()->activate();
    std::optional<int> top;
    if (*m_pinned == QStringLiteral("page-top"))
        top = m_anchors.conversation->mapTo(content, QPoint(0, 0)).y();
    else if (*m_pinned == QStringLiteral("page-diff") && m_anchors.diff)
        top = m_anchors.diff->mapTo(content, QPoint(0, 0)).y();
    else if (const std::optional<QRectF> frame = m_anchors.timeline->frameOf(QStringLiteral("msg-") + *m_pinned)) {
        // A message lands 12% of the viewport below the top edge: at y 1000 in an 800 high
        // viewport the column goes to 904. Near the start, max stops it at 0.
        const int at = m_anchors.timeline->viewport()->mapTo(content, frame->topLeft().toPoint()).y();
        top = std::max(0, at - int(m_scroll.viewport()->height() * 0.12));
    }
    if (!top) {
        // An anchor that can't be found drops the pin, so later range changes don't look for it
        // again.
        m_pinned.reset();
        return;
    }
    m_animation->stop();
    QScrollBar* bar = m_scroll.verticalScrollBar();
    // Recorded before setValue, whose valueChanged handler compares against it, and clamped as the
    // bar will clamp it; otherwise the pin would release itself.
    m_pinnedValue = std::clamp(*top, bar->minimum(), bar->maximum());
    bar->setValue(*top);
}
