/*
 * Turns a drag into a stored width and does not resize the panel itself. Each move writes the
 * setting; when the panel's geometry changes, the event filter sees it and moves the strip along.
 * A press notes the start, and release or double click forgets it.
 */
#include "app/panel_resize_handle.h"

#include "platform/defaults.h"
#include "ui/kit/tip_hover.h"

#include <QEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace {

const QString widthKey = QStringLiteral("missionPanelWidth");
constexpr double least = 300;
constexpr double resetWidth = 360;
constexpr int stripWidth = 12;
constexpr int reachLeft = 10;

}

PanelResizeHandle::PanelResizeHandle(QWidget* panel, std::function<double()> limit, QWidget* parent)
    : QWidget(parent)
    , m_panel(panel)
    , m_limit(std::move(limit))
{
    setObjectName(QStringLiteral("panelResizeHandle"));
    setCursor(Qt::SizeHorCursor);
    attachTip(this, QStringLiteral("Drag to resize · double click to reset"));
    panel->installEventFilter(this);
    follow();
}

int PanelResizeHandle::draggedWidth(double from, double translation, double limit)
{
    // std::clamp needs its upper bound not to be below the lower one, hence the max: with a limit
    // of 250 the width is 300. From 360, 50 to the left gives 410, or 400 if that is the limit.
    return int(std::lround(std::clamp(from - translation, least, std::max(least, limit))));
}

bool PanelResizeHandle::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_panel && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        follow();
    return QWidget::eventFilter(watched, event);
}

void PanelResizeHandle::follow()
{
    if (!m_panel)
        return;
    const QRect panel = m_panel->geometry();
    // The geometry is in the coordinates of the panel's parent, so the strip must have the same
    // parent. It lies 2 points over the panel, which is why it is raised.
    setGeometry(panel.left() - reachLeft, panel.top(), stripWidth, panel.height());
    raise();
}

void PanelResizeHandle::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // Global, because the strip moves along with the panel while it is dragged.
    m_pressX = event->globalPosition().x();
    m_dragFrom.reset();
}

void PanelResizeHandle::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressX || !m_panel)
        return;
    const double translation = event->globalPosition().x() - *m_pressX;
    if (!m_dragFrom) {
        // Less than a point of movement is still a click and stores no width.
        if (std::abs(translation) < 1)
            return;
        // Taken once per drag: the translation counts from the press, so adding it to the changing
        // width would count it repeatedly.
        m_dragFrom = m_panel->width();
    }
    Defaults::shared().set(widthKey, draggedWidth(*m_dragFrom, translation, m_limit()));
}

void PanelResizeHandle::mouseReleaseEvent(QMouseEvent*)
{
    m_pressX.reset();
    m_dragFrom.reset();
}

void PanelResizeHandle::mouseDoubleClickEvent(QMouseEvent*)
{
    m_pressX.reset();
    m_dragFrom.reset();
    Defaults::shared().set(widthKey, resetWidth);
}
