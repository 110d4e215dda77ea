#pragma once

#include <QList>
#include <QRectF>

#include <optional>

class QWidget;

// Containers that overlays opened inside them respect: a panel that keeps hover
// tips inside its frame, and a column or side panel inside which dropdowns and
// confirmation cards stay horizontally. The innermost marked ancestor (or the
// widget itself) is the one that counts. GUI thread.
namespace ContainerBounds {

void keepTipsInside(QWidget* container);
void keepDropdownsInside(QWidget* container);

// The innermost marked container of `widget`, if any.
QWidget* tipContainer(const QWidget* widget);
QWidget* dropContainer(const QWidget* widget);

// A notice (a banner under the top bar) whose text hover tips leave readable:
// a tip that would cover it opens on another side of its control.
void keepTipsClear(QWidget* notice);
// The marked notices that still exist, in any window.
QList<QWidget*> tipClearNotices();

}
