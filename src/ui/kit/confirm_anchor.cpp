/*
 * Keeps an overlay layer's anchor registry in step with one control through an event filter:
 * showing the control attaches it, hiding it has the registry remember it.
 */
#include "ui/kit/confirm_anchor.h"

#include "ui/kit/overlay_layer.h"

#include <QEvent>
#include <QWidget>

ConfirmAnchor::ConfirmAnchor(QWidget* control, QStringList ids)
    : QObject(control)
    , m_control(control)
    , m_ids(std::move(ids))
{
    control->installEventFilter(this);
    // A control already on screen may get no further Show event, so it registers at once; a hidden
    // one waits for its first Show.
    if (control->isVisible())
        attach();
}

void ConfirmAnchor::setIds(const QStringList& ids)
{
    if (ids == m_ids)
        return;
    m_ids = ids;
    if (m_control->isVisible())
        attach();
}

void ConfirmAnchor::attach()
{
    if (OverlayLayer* layer = OverlayLayer::of(m_control))
        layer->anchors().attach(m_ids, m_control);
}

bool ConfirmAnchor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_control) {
        if (event->type() == QEvent::Show)
            attach();
        else if (event->type() == QEvent::Hide) {
            if (OverlayLayer* layer = OverlayLayer::of(m_control))
                layer->anchors().remember(m_control);
        }
    }
    return false;
}

ConfirmAnchor* confirmAnchor(QWidget* control, const QStringList& ids) { return new ConfirmAnchor(control, ids); }
