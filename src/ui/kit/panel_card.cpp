/*
 * Lays one content widget edge to edge in a card, painting the wash itself and leaving the outline
 * to an overlay.
 */
#include "ui/kit/panel_card.h"

#include "ui/kit/container_bounds.h"
#include "ui/kit/outline_overlay.h"
#include "ui/kit/palette.h"
#include "ui/kit/surfaces.h"

#include <QBoxLayout>
#include <QPainter>

namespace {

constexpr double radius = 14;

}

PanelCard::PanelCard(QWidget* content, bool on, QWidget* parent)
    : QWidget(parent)
    , m_on(on)
{
    ContainerBounds::keepTipsInside(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(content);
    m_outline = new OutlineOverlay(this, radius, Palette::white(on ? 0.07 : 0));
}

void PanelCard::setOn(bool on)
{
    m_on = on;
    // The overlay holds its own colour, so switching must reach it as well as m_on; opacity 0
    // hides the outline.
    m_outline->setColour(Palette::white(on ? 0.07 : 0));
    update();
}

void PanelCard::paintEvent(QPaintEvent*)
{
    if (!m_on)
        return;
    QPainter painter(this);
    Surfaces::fill(painter, rect(), radius, Palette::white(0.025));
}
