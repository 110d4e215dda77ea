/*
 * Gives a frameless window resize edges by filtering the mouse events of its native window. The
 * constructor sets the window up and installs the filter on the application; eventFilter then
 * turns pointer positions into edges through edgesAt. Moves choose the cursor and pass on, while a
 * left press on an edge starts the system's resize.
 */
#include "app/window_frame.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

WindowFrame::WindowFrame(QWidget* window)
    : QObject(window)
    , m_window(window)
{
    window->setWindowFlag(Qt::FramelessWindowHint);
    window->setAttribute(Qt::WA_TranslucentBackground);
    window->setMinimumSize(minimumSize);
    window->setMouseTracking(true);
    // The native window may not exist yet, so the filter sits on the application and looks up
    // windowHandle() at each event; while that is null, nothing matches.
    qApp->installEventFilter(this);
}

// In a window 1140 wide, x from 0 to 5 is the left edge and x from 1134 the right one. A corner
// sets two flags.
Qt::Edges WindowFrame::edgesAt(const QPoint& point, const QSize& size)
{
    Qt::Edges edges;
    if (point.x() < edgeWidth)
        edges |= Qt::LeftEdge;
    if (point.x() >= size.width() - edgeWidth)
        edges |= Qt::RightEdge;
    if (point.y() < edgeWidth)
        edges |= Qt::TopEdge;
    if (point.y() >= size.height() - edgeWidth)
        edges |= Qt::BottomEdge;
    return edges;
}

bool WindowFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Presses and moves reach the window system's window before any widget
    // of it, so the edges win over what lies under them.
    if (watched != m_window->windowHandle()
        || (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseMove))
        return false;
    // A maximized or full-screen window has no resize edges, so its border pixels belong to the
    // widgets.
    if (m_window->isMaximized() || m_window->isFullScreen())
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const Qt::Edges edges = edgesAt(mouse->position().toPoint(), m_window->size());
    if (event->type() == QEvent::MouseMove) {
        // A move with a button held is part of a drag, and the cursor stays as it was.
        if (mouse->buttons() != Qt::NoButton)
            return false;
        const bool diagonal = edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge);
        const bool antiDiagonal = edges == (Qt::RightEdge | Qt::TopEdge) || edges == (Qt::LeftEdge | Qt::BottomEdge);
        // The widgets' own cursors come back once the pointer leaves the edge.
        if (!edges) {
            // The flag limits the reset to the first move after an edge, so moves inside the
            // window don't override the cursor a widget has set.
            if (m_edgeCursor)
                m_window->windowHandle()->setCursor(m_window->cursor());
            m_edgeCursor = false;
            return false;
        }
        m_edgeCursor = true;
        if (diagonal)
            m_window->windowHandle()->setCursor(Qt::SizeFDiagCursor);
        else if (antiDiagonal)
            m_window->windowHandle()->setCursor(Qt::SizeBDiagCursor);
        else if (edges & (Qt::LeftEdge | Qt::RightEdge))
            m_window->windowHandle()->setCursor(Qt::SizeHorCursor);
        else
            m_window->windowHandle()->setCursor(Qt::SizeVerCursor);
        return false;
    }
    if (mouse->button() != Qt::LeftButton || !edges)
        return false;
    // The press is swallowed if the system takes over the resize; otherwise it goes on to the
    // widgets.
    return m_window->windowHandle()->startSystemResize(edges);
}
