#include "ui/kit/visible_part.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QWidget>

VisiblePartFollower::VisiblePartFollower(QAbstractScrollArea* outer, QWidget* view, VisiblePart& part)
    : QObject(view)
    , m_outer(outer)
    , m_view(view)
    , m_part(part)
{
    if (outer)
        outer->viewport()->installEventFilter(this);
    update();
}

void VisiblePartFollower::update()
{
    QWidget* viewport = m_outer ? m_outer->viewport() : nullptr;
    // Every widget from the view up is watched, so a move anywhere between
    // (a card above growing, the section's own header) reaches the part.
    bool inside = false;
    for (QWidget* at = m_view; at; at = at->parentWidget()) {
        if (at == viewport) {
            inside = true;
            break;
        }
        at->installEventFilter(this);
    }
    if (!inside) {
        m_part.setVisiblePart(0, 0);
        return;
    }
    m_part.setVisiblePart(m_view->mapFrom(viewport, QPoint(0, 0)).y(), viewport->height());
}

bool VisiblePartFollower::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ParentChange:
    case QEvent::Show:
        update();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
