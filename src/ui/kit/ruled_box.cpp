/*
 * Draws a line along the widget's last row while the flag is set; setRuled() asks for a repaint
 * only when the flag changes.
 */
#include "ui/kit/ruled_box.h"

#include "ui/kit/palette.h"

#include <QPainter>

RuledBox::RuledBox(bool ruled, QWidget* parent)
    : QWidget(parent)
    , m_ruled(ruled)
{
}

void RuledBox::setRuled(bool ruled)
{
    if (ruled == m_ruled)
        return;
    m_ruled = ruled;
    update();
}

void RuledBox::paintEvent(QPaintEvent*)
{
    if (!m_ruled)
        return;
    QPainter painter(this);
    painter.fillRect(QRectF(0, height() - 1, width(), 1), Palette::rule);
}
