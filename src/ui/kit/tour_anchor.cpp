/*
 * Tagging a view stores its id as a dynamic property and hangs an event filter on it. The filter
 * reports geometry and visibility events to the window's one notifier, which folds them into a
 * single changed() signal. The signal carries no positions: a listener calls collect() to read the
 * bounds afresh from the widget tree.
 */
#include "ui/kit/tour_anchor.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

const char* const anchorProperty = "tourAnchor";

}

// Tells the tagged view's window whenever the view's bounds may have changed.
class TourAnchorWatch final : public QObject {
public:
    explicit TourAnchorWatch(QWidget* view)
        : QObject(view)
        , m_view(view)
    {
        view->installEventFilter(this);
    }
    // A view that goes away takes its anchor with it.
    ~TourAnchorWatch() override
    {
        // Null until the first watched event, and null again if the notifier was destroyed before
        // the view.
        if (m_anchors)
            m_anchors->note();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
            // Looked up on each event rather than once, since a ParentChange may have put the view
            // in another window.
            m_anchors = TourAnchors::of(m_view->window());
            m_anchors->note();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_view;
    QPointer<TourAnchors> m_anchors;
};

void tourAnchor(QWidget* view, const QString& id)
{
    // The property doubles as the sign that a watch exists, so tagging a view again replaces its
    // id without a second filter.
    if (!view->property(anchorProperty).isValid())
        new TourAnchorWatch(view);
    view->setProperty(anchorProperty, id);
}

QHash<QString, QRectF> TourAnchors::collect(const QWidget* root)
{
    QHash<QString, QRectF> anchors;
    // findChildren walks the tree depth first, a parent before its children.
    for (const QWidget* view : root->findChildren<QWidget*>()) {
        const QString id = view->property(anchorProperty).toString();
        // isVisibleTo(root) asks whether the view would show if root did, so a root that is itself
        // hidden still yields its anchors.
        if (id.isEmpty() || anchors.contains(id) || !view->isVisibleTo(root))
            continue;
        anchors.insert(id, QRectF(view->mapTo(root, QPointF(0, 0)), view->size()));
    }
    return anchors;
}

TourAnchors* TourAnchors::of(QWidget* window)
{
    if (auto* found = window->findChild<TourAnchors*>(QString(), Qt::FindDirectChildrenOnly))
        return found;
    return new TourAnchors(window);
}

TourAnchors::TourAnchors(QWidget* window)
    : QObject(window)
{
}

void TourAnchors::note()
{
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the signal, so a change made by a listener schedules another round
        // instead of being swallowed.
        m_pending = false;
        Q_EMIT changed();
    });
}
