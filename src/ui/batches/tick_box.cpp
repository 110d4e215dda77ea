/*
 * Draws a tick box either as a widget or, through the static paint(), straight onto another
 * widget's painter; the widget's own paint event uses the same routine, so both look alike.
 */
#include "ui/batches/tick_box.h"

#include "ui/kit/palette.h"

#include <QPainter>
#include <QPainterPath>

TickBox::TickBox(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
}

void TickBox::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    update();
}

void TickBox::setUsable(bool usable)
{
    if (usable == m_usable)
        return;
    m_usable = usable;
    update();
}

QSize TickBox::sizeHint() const { return QSize(int(side), int(side)); }

void TickBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QPointF(0, 0), m_on, m_usable);
}

void TickBox::paint(QPainter& painter, const QPointF& topLeft, bool on, bool usable)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Multiplied with the painter's present opacity so that a fade set by the caller still counts:
    // an unusable box on a painter at 0.5 is drawn at 0.15.
    painter.setOpacity(painter.opacity() * (usable ? 1.0 : 0.3));
    painter.translate(topLeft);
    const QRectF box(0, 0, side, side);
    if (on) {
        QPainterPath shape;
        shape.addRoundedRect(box, 4, 4);
        painter.fillPath(shape, Palette::tick);
    }
    // The border sits inside the box.
    painter.setPen(QPen(on ? Palette::tick : Palette::white(0.24), 1));
    painter.setBrush(Qt::NoBrush);
    // A pen 1 wide straddles its path, so the half-unit inset puts the stroke between 0 and 1 at
    // the edge.
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 3.5, 3.5);
    if (on) {
        QPen mark(Palette::tickMark, 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(mark);
        const QPointF path[] = {{3.6, 7.3}, {6.1, 9.8}, {10.6, 4.6}};
        painter.drawPolyline(path, 3);
    }
    painter.restore();
}
