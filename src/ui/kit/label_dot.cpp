/*
 * Draws a filled circle with a thin translucent ring, either as a widget of its own or, through
 * the static painter, inside another view's painting.
 */
#include "ui/kit/label_dot.h"

#include "ui/kit/palette.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr double ring = 0.5;

}

LabelDot::LabelDot(const QColor& colour, double side, QWidget* parent)
    : QWidget(parent)
    , m_colour(colour)
    , m_side(side)
{
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize LabelDot::sizeHint() const
{
    // A fractional side rounds up so the circle is not clipped: a side of 6.5 gives a 7 by 7
    // widget with the dot centred in it.
    const int whole = int(std::ceil(m_side));
    return {whole, whole};
}

void LabelDot::paint(QPainter& painter, const QRectF& box, double side, const QColor& colour)
{
    const QRectF dot(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    // The painter may belong to a caller in the middle of its own drawing, so its pen, brush and
    // hints are put back at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(dot);
    // The ring's stroke is centred on its path: half a stroke in from the edge.
    painter.setPen(QPen(Palette::white(0.25), ring));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(dot.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
    painter.restore();
}

void LabelDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, rect(), m_side, m_colour);
}
