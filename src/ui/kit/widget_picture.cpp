/*
 * Renders a widget into a transparent pixmap that holds device pixels but reports logical size.
 */
#include "ui/kit/widget_picture.h"

#include <QWidget>

QPixmap widgetPicture(QWidget* widget, QRect area)
{
    if (area.isEmpty())
        area = widget->rect();
    const qreal ratio = widget->devicePixelRatioF();
    // At a ratio of 1.5 an area of 101 by 40 becomes 152 by 60 pixels, 151.5 being rounded.
    QPixmap picture((QSizeF(area.size()) * ratio).toSize());
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    widget->render(&picture, QPoint(), QRegion(area), QWidget::DrawChildren);
    return picture;
}
