/*
 * Fills its whole rectangle with the colour at each paint; the height is fixed, so a layout sets
 * only the width.
 */
#include "ui/kit/hairline.h"

#include "ui/kit/kit_accessibility.h"

#include <QPainter>

Hairline::Hairline(QColor colour, QWidget* parent)
    : QWidget(parent)
    , m_colour(colour)
{
    installKitAccessibility();
    setFixedHeight(1);
}

void Hairline::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), m_colour); }
