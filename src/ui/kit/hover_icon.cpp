/*
 * Draws a button in two layers, a translucent white plate and the symbol centred on it. The enter
 * and leave handlers keep m_hover and ask for a repaint; paintEvent() then gets both colours from
 * look(), which depends on its arguments alone.
 */
#include "ui/kit/hover_icon.h"

#include "ui/kit/key_focus_ring.h"
#include "ui/kit/icons.h"
#include "ui/kit/palette.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/text_size.h"

#include <QPainter>

HoverIcon::HoverIcon(QString symbol, bool danger, bool primary, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(std::move(symbol))
    , m_danger(danger)
    , m_primary(primary)
{
    setFixedSize(30, 26);
    keepKeyFocusRing(this);
    // The symbol's size is worked out at each paint, so a new text size needs no more than a
    // repaint; the 30 × 26 plate does not grow.
    connect(&TextSize::shared(), &TextSize::indexChanged, this, qOverload<>(&QWidget::update));
}

HoverIcon::Look HoverIcon::look(bool danger, bool primary, bool hover)
{
    // `primary` is tested first, so a button that is both primary and dangerous stays bright under
    // the pointer.
    const QColor symbol = primary ? Palette::bright : !hover ? Palette::dim : danger ? Palette::danger : Palette::text;
    const double plate = primary ? (hover ? 0.14 : 0.09) : (hover ? 0.06 : 0);
    return {symbol, plate};
}

void HoverIcon::paintEvent(QPaintEvent*)
{
    const Look l = look(m_danger, m_primary, m_hover);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Surfaces::fill(painter, rect(), 6, Palette::white(l.plate));
    const double side = scaleFontSize(12.5);
    Icons::paint(painter, rect(), m_symbol, side, l.symbol, m_primary ? QFont::Medium : QFont::Normal);
}

void HoverIcon::enterEvent(QEnterEvent* event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void HoverIcon::leaveEvent(QEvent* event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}
