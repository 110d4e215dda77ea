/*
 * Builds a scroll area that shows nothing but its content.
 */
#include "ui/kit/bare_scroll_area.h"

#include <QScrollArea>

QScrollArea* bareScrollArea(QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setFrameStyle(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidgetResizable(true);
    area->viewport()->setAutoFillBackground(false);
    // The second selector reaches the content widget, a child of the viewport whose own fill is
    // off above.
    area->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    return area;
}
