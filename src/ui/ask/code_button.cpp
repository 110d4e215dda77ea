/*
 * Draws a text button whose sizes and colours come from a style value held in a variant. Each
 * style turns the current state (hovered, pressed, enabled) into a ButtonLook, and both sizeHint
 * and paintEvent ask look() for a fresh one, so no part of the appearance is cached. The enter and
 * leave events only flip the hover flag and ask for a repaint.
 */
#include "ui/ask/code_button.h"

#include "ui/kit/fonts.h"
#include "ui/kit/palette.h"
#include "ui/kit/surfaces.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

ButtonLook CodeChipStyle::look(ButtonState state) const
{
    ButtonLook look;
    look.fontSize = 12;
    look.label = state.hovered ? Palette::text : Palette::soft;
    look.paddingX = 9;
    look.height = 26;
    // Pressed is tested first because a pressed chip usually has the pointer over it as well: that
    // state must give 0.10, not 0.08.
    look.fill = Palette::white(state.pressed ? 0.10 : state.hovered ? 0.08 : 0.05);
    look.radius = 6;
    return look;
}

ButtonLook CodePrimaryButtonStyle::look(ButtonState state) const
{
    ButtonLook look;
    look.fontSize = 12.5;
    look.weight = QFont::Medium;
    look.label = Palette::ink;
    look.paddingX = 12;
    look.height = 28;
    look.fill = Palette::faded(Palette::text, state.pressed ? 0.8 : 1);
    look.radius = 6;
    return look;
}

CodeButton::CodeButton(const QString& text, Style style, QWidget* parent)
    : QAbstractButton(parent)
    , m_style(style)
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    followTextSize(this);
}

ButtonLook CodeButton::look() const
{
    const ButtonState state {m_hover, isDown(), isEnabled()};
    // The lambda is generic, so any type added to Style must also have a const look(ButtonState).
    return std::visit([state](const auto& style) { return style.look(state); }, m_style);
}

QSize CodeButton::sizeHint() const
{
    const ButtonLook l = look();
    const double width = QFontMetricsF(monoFont(l.fontSize, l.weight)).horizontalAdvance(text());
    // Rounded up so the label keeps its full width: a chip text 40.2 wide asks for 40.2 + 2 * 9 =
    // 58.2, hence 59.
    return {int(std::ceil(width + 2 * l.paddingX)), int(l.height)};
}

void CodeButton::paintEvent(QPaintEvent*)
{
    const ButtonLook l = look();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    Surfaces::fill(painter, area, l.radius, l.fill);
    painter.setFont(monoFont(l.fontSize, l.weight));
    painter.setPen(l.label);
    painter.drawText(area.adjusted(l.paddingX, 0, -l.paddingX, 0), Qt::AlignCenter, text());
}

void CodeButton::enterEvent(QEnterEvent* event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CodeButton::leaveEvent(QEvent* event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}
