/*
 * Paints one antialiased rounded rectangle over the whole widget, in the palette's white at the
 * opacity fixed at construction; child widgets draw on top.
 */
#include "ui/kit/wash_box.h"

#include "ui/kit/palette.h"
#include "ui/kit/surfaces.h"

#include <QPainter>

WashBox::WashBox(double radius, double opacity, QWidget* parent)
    : QWidget(parent)
    , m_radius(radius)
    , m_opacity(opacity)
{
}

void WashBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Surfaces::fill(painter, QRectF(rect()), m_radius, Palette::white(m_opacity));
}
