/*
 * Draws a short text as a button by giving PlainButton one callback that measures the label and
 * one that paints it. Both use hintFont(), so the text is drawn in the font it was measured with.
 */
#include "ui/kit/key_action.h"

#include "ui/kit/fonts.h"
#include "ui/kit/palette.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/type_scale.h"

#include <QPainter>

namespace {
QFont hintFont() { return TypeScale::detail.font(); }
}

KeyAction::KeyAction(const QString& label, bool bright, std::function<void()> action, QWidget* parent)
    : PlainButton([this] { return paddedTextSize(m_label, hintFont(), 5, 22); },
        [this](QPainter& painter, const QRectF& frame) { paintHint(painter, frame); }, std::move(action), parent)
    , m_label(label)
    , m_bright(bright)
{
    setObjectName(QStringLiteral("keyAction"));
    setAccessibleName(label);
    followTextSize(this);
}

QColor KeyAction::labelColour() const
{
    // Hover is tested before m_bright, so both kinds of hint take the same colour under the
    // pointer.
    if (hovered())
        return Palette::bright;
    return m_bright ? Palette::soft : Palette::faint;
}

void KeyAction::paintHint(QPainter& painter, const QRectF& frame) const
{
    if (hovered())
        Surfaces::fill(painter, frame, 5, Palette::white(0.08));
    painter.setFont(hintFont());
    painter.setPen(labelColour());
    painter.drawText(frame, Qt::AlignCenter, m_label);
}
