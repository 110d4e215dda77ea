/*
 * Moves the window from mouse events on an empty strip and runs the title-bar double click. A left
 * press goes to startMove, which offers the move to the window system; if that fails, m_manual
 * holds the starting point and mouseMoveEvent moves the window itself. A double click just arms
 * m_doubleClick: its action waits for the release, and a drag in between cancels it.
 */
#include "ui/shell/window_drag_area.h"

#include "platform/defaults.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

#include <cmath>

namespace {

constexpr double dragThreshold = 3;

double distance(QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

}

WindowDragArea::WindowDragArea(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

WindowDragArea::DoubleClick WindowDragArea::doubleClickAction(const Defaults& defaults)
{
    const std::optional<QString> chosen = defaults.string(QStringLiteral("titleBarDoubleClick"));
    if (chosen == QStringLiteral("minimize"))
        return DoubleClick::minimize;
    if (chosen == QStringLiteral("none"))
        return DoubleClick::none;
    return DoubleClick::maximize;
}

void WindowDragArea::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || window()->isFullScreen()) {
        event->ignore();
        return;
    }
    startMove(event->globalPosition());
}

void WindowDragArea::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || window()->isFullScreen()) {
        event->ignore();
        return;
    }
    m_manual.reset();
    m_doubleClick = Press{event->globalPosition(), window()->pos()};
}

void WindowDragArea::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF mouse = event->globalPosition();
    if (m_doubleClick) {
        // A drag out of a double click starts from the pointer's present place, so the window does
        // not jump by the distance already covered.
        if (distance(mouse, m_doubleClick->mouse) >= dragThreshold) {
            m_doubleClick.reset();
            startMove(mouse);
        }
        return;
    }
    if (!m_manual)
        return;
    const QPointF moved = mouse - m_manual->mouse;
    if (!m_following) {
        // Had something else moved the window since the press, the stored origin would be stale
        // and the window would jump back to it.
        if (distance(mouse, m_manual->mouse) <= dragThreshold || window()->pos() != m_manual->origin)
            return;
        m_following = true;
    }
    // Counted from the press, not from the last event, so rounding to whole points does not add up
    // over a long drag.
    QPoint origin = m_manual->origin + moved.toPoint();
    // The window's top never goes above the usable area of the screen under the pointer.
    if (const QScreen* screen = QGuiApplication::screenAt(mouse.toPoint()))
        origin.setY(std::max(origin.y(), screen->availableGeometry().top()));
    window()->move(origin);
}

void WindowDragArea::mouseReleaseEvent(QMouseEvent*)
{
    m_manual.reset();
    m_following = false;
    if (!m_doubleClick)
        return;
    const bool stayed = window()->pos() == m_doubleClick->origin;
    m_doubleClick.reset();
    if (!stayed)
        return;
    QWidget* target = window();
    switch (doubleClickAction(Defaults::shared())) {
    case DoubleClick::maximize:
        // The exclusive or flips the maximised bit alone and keeps the other state flags.
        target->setWindowState(target->windowState() ^ Qt::WindowMaximized);
        break;
    case DoubleClick::minimize:
        target->showMinimized();
        break;
    case DoubleClick::none:
        break;
    }
}

void WindowDragArea::startMove(const QPointF& mouse)
{
    m_following = false;
    // The handle is null until the window has a native one; the move is then done by hand.
    QWindow* handle = window()->windowHandle();
    if (handle && handle->startSystemMove()) {
        m_manual.reset();
        return;
    }
    m_manual = Press{mouse, window()->pos()};
}
