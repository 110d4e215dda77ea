/*
 * Covers a host widget with a child that lets the mouse through and paints only a rounded outline.
 * An event filter on the host keeps the child at the host's size and above its other children.
 */
#include "ui/kit/outline_overlay.h"

#include "ui/kit/kit_accessibility.h"
#include "ui/kit/surfaces.h"

#include <QEvent>
#include <QPainter>

OutlineOverlay::OutlineOverlay(QWidget* host, double radius, QColor colour)
    : QWidget(host)
    , m_radius(radius)
    , m_colour(colour)
{
    installKitAccessibility();
    setAttribute(Qt::WA_TransparentForMouseEvents);
    host->installEventFilter(this);
    // The filter sees only later resizes, so the present size is taken here.
    setGeometry(host->rect());
}

void OutlineOverlay::setColour(const QColor& colour)
{
    m_colour = colour;
    update();
}

bool OutlineOverlay::eventFilter(QObject* watched, QEvent* event)
{
    // A newly added child is stacked on top of its siblings and would cover the outline, so the
    // overlay is raised again.
    if (watched == parent() && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded)) {
        setGeometry(parentWidget()->rect());
        raise();
    }
    // False lets the host handle the event as usual.
    return false;
}

void OutlineOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Surfaces::outline(painter, rect(), m_radius, m_colour);
}
