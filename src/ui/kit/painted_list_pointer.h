#pragma once

#include <QPointF>
#include <QtGlobal>

class PaintedList;
class TipRegion;

// The pointer over a PaintedList: the spot (a row and the part of it) it
// hovers and the one a left press went down on, the hovered spot's tip after
// the pointer rested there, and the cursor over what a click presses. Owned
// by its list. GUI thread only.
class PaintedListPointer {
public:
    struct Spot {
        qsizetype row = -1;
        int part = 0;
        bool operator==(const Spot&) const = default;
    };

    explicit PaintedListPointer(PaintedList* list);

    Spot spotAt(QPointF point) const;
    // The pointer is at `point`: hovers what is there and shapes the cursor.
    Spot hoverAt(QPointF point);
    // The pointer left the list.
    void leave();
    // The rows moved under a resting pointer: its tip goes.
    void leaveTip();
    Spot hovered() const { return m_hovered; }
    Spot pressed() const { return m_pressed; }
    void press(Spot spot);
    // The press ended: the spot it went down on.
    Spot release();
    // The rows changed: hover and press start over.
    void forget();

private:
    void setHovered(Spot spot);
    void showTip(Spot spot);

    PaintedList* m_list;
    TipRegion* m_tip;
    Spot m_hovered;
    Spot m_pressed;
};
