#pragma once

#include <QPixmap>
#include <QRect>

class QWidget;

// A picture of what `widget` paints within `area` (all of it when empty),
// children included, on a transparent ground: unlike QWidget::grab, nothing
// of the palette's window colour shows where the widget leaves the window's
// own backdrop to show through. At the widget's device pixel ratio.
QPixmap widgetPicture(QWidget* widget, QRect area = {});
