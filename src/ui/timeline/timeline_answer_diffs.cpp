/*
 * Opens and closes a widget under a card by changing the room the layout gives it. set() swaps the
 * widget and starts a spring; each step stores the share now shown and emits changed(), and the
 * rows then ask room() for the height and place() for the frame. Both use the same share and size
 * hint, so the space made and the part shown agree. An id with no stored share counts as fully
 * open, so a settled diff keeps none.
 */
#include "ui/timeline/timeline_answer_diffs.h"

#include "platform/reduce_motion.h"
#include "ui/kit/spring.h"
#include "ui/timeline/timeline_look.h"

#include <QEvent>
#include <QRegion>
#include <QVariantAnimation>
#include <QWidget>

namespace Metric = TimelineMetric;

TimelineAnswerDiffs::TimelineAnswerDiffs(QWidget* viewport)
    : QObject(viewport)
    , m_viewport(viewport)
{
}

void TimelineAnswerDiffs::set(const QString& id, QWidget* view)
{
    QWidget* old = m_answerDiffs.value(id);
    if (old == view)
        return;
    // A reversal starts from what shows now: a diff closing at 0.4 reopens from 0.4, while an id
    // with no view starts from 0.
    const double from = old || m_closingDiffs.contains(id) ? diffReveal(id) : 0;
    m_answerDiffs.remove(id);
    if (view) {
        // A new diff takes the place of the one there, or of one still closing.
        delete old;
        delete m_closingDiffs.take(id);
        view->setParent(m_viewport);
        view->installEventFilter(this);
        m_answerDiffs.insert(id, view);
        // A replacement takes over the old view's share and any running spring, so new content
        // does not open again from nothing.
        if (!old)
            springDiff(id, from, 1);
    } else if (old) {
        // It stays until it has closed.
        m_closingDiffs.insert(id, old);
        springDiff(id, from, 0);
    }
    Q_EMIT changed();
}

QWidget* TimelineAnswerDiffs::shownDiff(const QString& id) const
{
    QWidget* open = m_answerDiffs.value(id);
    return open ? open : m_closingDiffs.value(id);
}

double TimelineAnswerDiffs::diffReveal(const QString& id) const { return m_diffReveals.value(id, 1.0); }

void TimelineAnswerDiffs::springDiff(const QString& id, double from, double to)
{
    if (QVariantAnimation* running = m_diffSprings.take(id))
        running->stop();
    // Without a stored share an open diff reads as 1 again; a closed one loses its view here, so
    // nothing reads its share.
    const auto settle = [this, id, to] {
        m_diffSprings.remove(id);
        m_diffReveals.remove(id);
        if (to == 0)
            delete m_closingDiffs.take(id);
        Q_EMIT changed();
    };
    if (ReduceMotion::shared().on()) {
        settle();
        return;
    }
    m_diffReveals.insert(id, from);
    QVariantAnimation* spring = Motion::spring(
        this, Springs::quick,
        [this, id, from, to](double position) {
            // Closing from 1, a position of 1.05 gives -0.05, which room() and place() clamp to 0.
            m_diffReveals.insert(id, from + (to - from) * position);
            Q_EMIT changed();
        },
        QStringLiteral("answerDiffSpring"));
    connect(spring, &QAbstractAnimation::finished, this, settle);
    m_diffSprings.insert(id, spring);
}

double TimelineAnswerDiffs::room(const QString& id) const
{
    if (const QWidget* diff = shownDiff(id))
        return std::max(0.0, diffReveal(id)) * (Metric::answerDiffGap + diff->sizeHint().height());
    return 0;
}

void TimelineAnswerDiffs::place(const QString& id, const QRectF& card)
{
    QWidget* diff = shownDiff(id);
    if (!diff)
        return;
    const double top = card.bottom() + Metric::answerDiffGap;
    const int height = diff->sizeHint().height();
    // Whole pixels from a top the spring leaves between them, at the height it asks.
    QRect frame = QRectF(card.left(), top, card.width(), height).toAlignedRect();
    // toAlignedRect() grows outwards: a top of 10.4 and a height of 50 would span 10 to 61, one
    // pixel too many.
    frame.moveTop(int(std::lround(top)));
    frame.setHeight(height);
    diff->setGeometry(frame);
    // Cut at the entry's moving bottom, so it neither covers nor takes the clicks of what follows.
    const double reveal = std::max(0.0, diffReveal(id));
    // The gap opens first: with a gap of 8 and a height of 100, a share of 0.5 makes 54 of room
    // and shows 46; a share of 0.05 shows nothing yet.
    const int shown = int(std::lround(reveal * (Metric::answerDiffGap + height) - Metric::answerDiffGap));
    if (shown >= height) {
        diff->clearMask();
        diff->show();
    } else if (shown > 0) {
        diff->setMask(QRegion(0, 0, diff->width(), shown));
        diff->show();
    } else {
        diff->hide();
    }
}

bool TimelineAnswerDiffs::eventFilter(QObject* watched, QEvent* event)
{
    // A diff grows with its rows: the rows below make room.
    const bool grows = std::find(m_answerDiffs.cbegin(), m_answerDiffs.cend(), watched) != m_answerDiffs.cend();
    // Queued, so the rows lay out once this event is done and not in the middle of it.
    if (grows && event->type() == QEvent::LayoutRequest)
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT changed(); }, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}
