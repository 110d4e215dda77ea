#pragma once

#include <QRectF>
#include <Qt>

class QColor;
class QPainter;
class QWidget;

// The ring around the control the keyboard stands on (a button reached with
// Tab, a painted button a view's keyboard cursor is on): drawn just inside
// `rect`.
void paintKeyFocusRing(QPainter& painter, const QRectF& rect);
// The same ring in `colour`, for a control on a light fill.
void paintKeyFocusRing(QPainter& painter, const QRectF& rect, const QColor& colour);

// Whether focus that came for `reason` shows the ring: only a key (Tab,
// Shift+Tab) shows it, not a click.
inline bool showsKeyFocusRing(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
}

// Gives `control` the ring over its own painting while Tab or Shift+Tab gave
// it the focus, and has Return and Enter press it where it is a button, as
// Space does. For a control that paints no ring itself; GUI thread only, the
// ring lives as long as the control.
void keepKeyFocusRing(QWidget* control);

// The same for a control whose children cover its own painting (a scroll
// area): the ring is drawn by a child over all of them, following the
// control's size. GUI thread only; the ring lives as long as the control.
void keepKeyFocusRingOver(QWidget* control);

// Whether the keyboard is on `widget` or on a control inside it.
bool holdsKeyFocus(const QWidget* widget);
// Gives the keyboard, with the ring, to the first control inside `container`
// that Tab reaches: for a view made anew in place of the one the keyboard was
// in, so the keys stay where the person was. False when it holds none.
bool giveKeyFocusWithin(QWidget* container);
