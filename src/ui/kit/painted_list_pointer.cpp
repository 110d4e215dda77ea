/*
 * Turns pointer positions in a painted list into spots and keeps the hovered and the pressed one.
 * A move passes from hoverAt() through setHovered(), which on a change repaints the row left and
 * the row entered and updates the tip.
 */
#include "ui/kit/painted_list_pointer.h"

#include "ui/kit/list_rows.h"
#include "ui/kit/painted_list.h"
#include "ui/kit/tip_region.h"

#include <utility>

PaintedListPointer::PaintedListPointer(PaintedList* list)
    : m_list(list)
    , m_tip(new TipRegion(list->viewport()))
{
}

PaintedListPointer::Spot PaintedListPointer::spotAt(QPointF point) const
{
    const std::optional<qsizetype> row = m_list->rowAt(point);
    if (!row)
        return {};
    return {*row, m_list->rows()->partAt(*row, m_list->rowRect(*row), point)};
}

PaintedListPointer::Spot PaintedListPointer::hoverAt(QPointF point)
{
    const Spot spot = spotAt(point);
    setHovered(spot);
    const bool clickable = spot.row >= 0 && m_list->rows()->clickable(spot.row, spot.part);
    m_list->viewport()->setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    return spot;
}

void PaintedListPointer::leave() { setHovered({}); }

void PaintedListPointer::leaveTip() { m_tip->leave(); }

void PaintedListPointer::press(Spot spot)
{
    m_pressed = spot;
    m_list->updateRow(spot.row);
}

PaintedListPointer::Spot PaintedListPointer::release()
{
    // Cleared before the repaint is asked for, so the row is painted without its press.
    const Spot pressed = std::exchange(m_pressed, {});
    m_list->updateRow(pressed.row);
    return pressed;
}

void PaintedListPointer::forget()
{
    m_hovered = {};
    m_pressed = {};
}

void PaintedListPointer::setHovered(Spot spot)
{
    // The part counts too: going from part 0 to part 1 of row 3 asks for a new tip, while a move
    // within one part stops here.
    if (spot == m_hovered)
        return;
    const Spot before = std::exchange(m_hovered, spot);
    m_list->updateRow(before.row);
    if (spot.row < 0) {
        m_tip->leave();
        return;
    }
    m_list->updateRow(spot.row);
    showTip(spot);
}

void PaintedListPointer::showTip(Spot spot)
{
    const QRectF rect = m_list->rowRect(spot.row);
    const RowTip tip = m_list->rows()->tip(spot.row, spot.part, rect);
    // A tip without an anchor of its own belongs to the whole row.
    m_tip->hover(tip.anchor.isEmpty() ? rect : tip.anchor, tip.text, tip.shortcut);
}
