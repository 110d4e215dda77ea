#pragma once

#include <QRectF>

class QPainter;

// The ring around the control the keyboard stands on (a button reached with
// Tab, a painted button a view's keyboard cursor is on): drawn just inside
// `rect`.
void paintKeyFocusRing(QPainter& painter, const QRectF& rect);
