/*
 * Draws a small square button with one symbol, whose colour tells its state. PlainButton receives
 * the size, the paint callback and the action; paintArrow() asks symbolColour() at each painting,
 * so the colour isn't stored and can't fall behind the state.
 */
#include "ui/settings/choice_arrow.h"

#include "ui/kit/icons.h"
#include "ui/kit/palette.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/text_size.h"

#include <QPainter>

namespace {
constexpr int side = 22;
}

ChoiceArrow::ChoiceArrow(const QString& symbol, bool enabled, bool shown, std::function<void()> action, QWidget* parent)
    : PlainButton([] { return QSize(side, side); },
        [this](QPainter& painter, const QRectF& frame) { paintArrow(painter, frame); }, std::move(action), parent)
    , m_symbol(symbol)
    , m_shown(shown)
{
    setObjectName(symbol);
    setEnabled(enabled);
    if (!enabled)
        setCursor(Qt::ArrowCursor);
}

QColor ChoiceArrow::symbolColour() const
{
    // Tested before hovering, so the pointer doesn't brighten a disabled arrow.
    if (!isEnabled())
        return Palette::faded(Palette::faint, 0.35);
    if (hovered())
        return Palette::bright;
    return m_shown ? Palette::dim : Palette::faded(Palette::faint, 0.6);
}

void ChoiceArrow::paintArrow(QPainter& painter, const QRectF& frame) const
{
    if (isEnabled() && hovered())
        Surfaces::fill(painter, frame, 5, Palette::white(0.08));
    Icons::paint(painter, frame, m_symbol, scaleFontSize(9.5), symbolColour(), QFont::DemiBold);
}
