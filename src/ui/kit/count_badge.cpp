/*
 * Measures and draws a number in a rounded box through two static functions that painted rows can
 * call without a widget; the widget itself only holds a count and passes it to them.
 */
#include "ui/kit/count_badge.h"

#include "ui/kit/palette.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/type_scale.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>

#include <cmath>

namespace {

QFont badgeFont() { return TypeScale::caption.font(QFont::DemiBold); }
QString number(int count) { return QLocale().toString(count); }

}

CountBadge::CountBadge(int count, QWidget* parent)
    : QWidget(parent)
    , m_count(count)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CountBadge::setCount(int count)
{
    m_count = count;
    // More digits can change the size hint, and the fixed size policy makes a layout follow it.
    updateGeometry();
    update();
}

QSizeF CountBadge::size(int count)
{
    const QFontMetricsF metrics(badgeFont());
    // A number 7.2 wide gives 8 + 10 = 18, just the minimum; one 20.5 wide gives 21 + 10 = 31.
    return {std::max(18.0, std::ceil(metrics.horizontalAdvance(number(count))) + 10),
        std::max(17.0, std::ceil(metrics.height()))};
}

void CountBadge::paint(QPainter& painter, QPointF topLeft, int count)
{
    const QRectF box(topLeft, size(count));
    Surfaces::fill(painter, box, 5, Palette::lightFill);
    painter.save();
    painter.setFont(badgeFont());
    painter.setPen(Palette::ink);
    painter.drawText(box, Qt::AlignCenter, number(count));
    painter.restore();
}

QSize CountBadge::sizeHint() const { return size(m_count).toSize(); }

void CountBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, QPointF((width() - size(m_count).width()) / 2, (height() - size(m_count).height()) / 2), m_count);
}
