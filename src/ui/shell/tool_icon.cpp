/*
 * Keeps three flags and a symbol, and derives the whole look from them at paint time. Each setter
 * stores its value and asks for a repaint; pointer events go through the same setHover that
 * outside callers use.
 */
#include "ui/shell/tool_icon.h"

#include "ui/kit/icons.h"
#include "ui/kit/key_focus_ring.h"
#include "ui/kit/palette.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/text_size.h"

#include <QPainter>

ToolIcon::ToolIcon(QString symbol, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(std::move(symbol))
{
    setFixedSize(30, 26);
    setFocusPolicy(Qt::TabFocus);
    keepKeyFocusRing(this);
    // The symbol's size comes from the text size, so a change of that must repaint the tile.
    connect(&TextSize::shared(), &TextSize::indexChanged, this, qOverload<>(&QWidget::update));
    Icons::prepare(m_symbol, iconSide());
}

void ToolIcon::setSymbol(const QString& symbol)
{
    m_symbol = symbol;
    Icons::prepare(m_symbol, iconSide());
    update();
}

double ToolIcon::iconSide() { return scaleFontSize(12.5); }

void ToolIcon::setOn(bool on)
{
    m_on = on;
    update();
}

void ToolIcon::setBadge(bool badge)
{
    m_badge = badge;
    update();
}

void ToolIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // `on` wins over hover here and in the colour below; alpha 0 leaves the plate unseen.
    Surfaces::fill(painter, rect(), 6, Palette::white(m_on ? 0.07 : m_hover ? 0.05 : 0));
    const QColor colour = m_on ? Palette::bright : m_hover ? Palette::text : Palette::dim;
    Icons::paint(painter, rect(), m_symbol, iconSide(), colour);
    if (m_badge) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::bright);
        // On a 30-point tile the dot spans x 18 to 24 and y 5 to 11.
        painter.drawEllipse(QRectF(width() - 6 - 6, 5, 6, 6));
    }
}

void ToolIcon::setHover(bool hover)
{
    m_hover = hover;
    update();
}

void ToolIcon::enterEvent(QEnterEvent* event)
{
    setHover(true);
    QAbstractButton::enterEvent(event);
}

void ToolIcon::leaveEvent(QEvent* event)
{
    setHover(false);
    QAbstractButton::leaveEvent(event);
}
