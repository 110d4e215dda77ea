/*
 * Draws a button whose appearance is worked out anew from its style and its current hover, press
 * and enabled state. Measuring and painting both start from look() and add up the same parts, in
 * the order symbol, label, key chip, key hint, so a part changed in one must be changed in the
 * other. Setters for these parts ask for new geometry as well as a repaint, and so does a change
 * of the text size.
 */
#include "ui/kit/styled_button.h"

#include "ui/kit/key_focus_ring.h"
#include "ui/kit/fonts.h"
#include "ui/kit/icons.h"
#include "ui/kit/palette.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/text_size.h"
#include "ui/kit/type_scale.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr double chipGap = 6;
constexpr double symbolGap = 5;
constexpr double hintGap = 8;
constexpr double hintSize = TypeScale::badge.size;
constexpr double hintOpacity = 0.6;

// Rounded up to whole pixels here, so that measuring and painting use the same width.
double hintWidth(const QString& key) { return std::ceil(QFontMetricsF(monoFont(hintSize)).horizontalAdvance(key)); }

}

StyledButton::StyledButton(const QString& text, ButtonStyle style, QWidget* parent)
    : QAbstractButton(parent)
    , m_style(style)
{
    setText(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    keepKeyFocusRing(this);
    connect(&TextSize::shared(), &TextSize::indexChanged, this, [this] {
        updateGeometry();
        update();
    });
}

void StyledButton::setStyle(ButtonStyle style)
{
    m_style = style;
    updateGeometry();
    update();
}

void StyledButton::setSymbol(const QString& symbol, double side)
{
    m_symbol = symbol;
    m_symbolSide = side;
    if (!symbol.isEmpty())
        Icons::prepare(symbol, scaleFontSize(side));
    updateGeometry();
    update();
}

// Includes the gap to the label, and is 0 without a symbol; painting tests for that and takes the
// gap off again to get the side.
double StyledButton::symbolWidth() const { return m_symbol.isEmpty() ? 0 : scaleFontSize(m_symbolSide) + symbolGap; }

void StyledButton::setKeyChip(std::optional<QString> key)
{
    m_keyChip = std::move(key);
    updateGeometry();
    update();
}

void StyledButton::setKeyHint(std::optional<QString> key)
{
    m_keyHint = std::move(key);
    updateGeometry();
    update();
}

ButtonLook StyledButton::look() const
{
    const ButtonState state{m_hover, isDown(), isEnabled()};
    // Whichever style is held answers the call, so each type in the variant needs a look() that
    // takes this state.
    return std::visit([state](const auto& style) { return style.look(state); }, m_style);
}

QSizeF StyledButton::keyChipSize(const QString& key)
{
    const QFontMetricsF metrics(TypeScale::tiny.font());
    // At least 16 each way, so a single letter gets a square: an advance of 5.4 gives 6 + 8 = 14
    // and becomes 16, while 20.3 gives 29.
    return {std::max(16.0, std::ceil(metrics.horizontalAdvance(key)) + 8), std::max(16.0, std::ceil(metrics.height()))};
}

void StyledButton::paintKeyChip(QPainter& painter, const QRectF& rect, const QString& key)
{
    Surfaces::outline(painter, rect, 4, Palette::white(0.1));
    // Keeps the caller's font and pen as they were, since the chip is painted in the middle of
    // other drawing.
    painter.save();
    painter.setFont(TypeScale::tiny.font());
    painter.setPen(Palette::faint);
    painter.drawText(rect, Qt::AlignCenter, key);
    painter.restore();
}

QSize StyledButton::sizeHint() const
{
    const ButtonLook l = look();
    double width = std::ceil(QFontMetricsF(monoFont(l.fontSize, l.weight)).horizontalAdvance(text())) + 2 * l.paddingX
        + symbolWidth();
    if (m_keyChip)
        width += chipGap + keyChipSize(*m_keyChip).width();
    if (m_keyHint)
        width += hintGap + hintWidth(*m_keyHint);
    // A width given by the look replaces the measured one entirely, whatever the parts add up to.
    return {int(std::ceil(l.width.value_or(width))), int(std::ceil(l.height))};
}

void StyledButton::paintEvent(QPaintEvent*)
{
    const ButtonLook l = look();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Holds for everything painted after it, the chip and the hint included.
    painter.setOpacity(l.opacity);
    const QRectF area = rect();
    Surfaces::fill(painter, area, l.radius, l.fill);
    Surfaces::outline(painter, area, l.radius, l.outline);

    const QFont font = monoFont(l.fontSize, l.weight);
    const QFontMetricsF metrics(font);
    const double textWidth = std::ceil(metrics.horizontalAdvance(text()));
    const QSizeF chip = m_keyChip ? keyChipSize(*m_keyChip) : QSizeF();
    // Carries its gap with it, unlike the chip's width, to which the gap is added separately.
    const double hint = m_keyHint ? hintGap + hintWidth(*m_keyHint) : 0;
    const double symbol = symbolWidth();
    const double content = symbol + textWidth + (m_keyChip ? chipGap + chip.width() : 0) + hint;
    // Centres the parts together but never starts inside the left padding. In 100 pixels with
    // padding 9, content of 60 starts at 20; content of 96 would start at 2 and is moved to 9.
    const double start = std::max(l.paddingX, (area.width() - content) / 2);
    if (symbol > 0) {
        const double side = symbol - symbolGap;
        Icons::paint(painter, QRectF(start, (area.height() - side) / 2, side, side), m_symbol, side, l.label);
    }
    const double left = start + symbol;
    painter.setFont(font);
    painter.setPen(l.label);
    const QString shown = metrics.elidedText(text(), Qt::ElideRight, area.width() - 2 * l.paddingX - symbol);
    painter.drawText(QRectF(left, 0, textWidth, area.height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
    if (m_keyChip)
        paintKeyChip(painter,
            QRectF(left + textWidth + chipGap, (area.height() - chip.height()) / 2, chip.width(), chip.height()),
            *m_keyChip);
    if (m_keyHint) {
        painter.setFont(monoFont(hintSize));
        painter.setPen(Palette::faded(l.label, hintOpacity));
        // Counted back from the right end of the content: a hint of 28 with its gap of 8 starts 20
        // before that end.
        painter.drawText(QRectF(start + content - hint + hintGap, 0, hint - hintGap, area.height()),
            Qt::AlignVCenter | Qt::AlignLeft, *m_keyHint);
    }
}

void StyledButton::enterEvent(QEnterEvent* event)
{
    // look() reads this flag when painting, so it is set before the repaint is asked for.
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void StyledButton::leaveEvent(QEvent* event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}
