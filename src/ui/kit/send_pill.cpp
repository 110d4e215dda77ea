/*
 * Draws a fixed-size button from a label, a colour and a readiness that are set together. The
 * label is kept as the base class's text, and the size hint measures it with the font and padding
 * that painting uses, so these must change together. Readiness affects the colours and not the
 * size.
 */
#include "ui/kit/send_pill.h"

#include "ui/kit/key_focus_ring.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/type_scale.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

const QString key = QStringLiteral("Ctrl↵");
constexpr double pillHeight = 28;
constexpr double sendPillPadding = Spacing::loose;
constexpr double sendPillGap = 7;

QFont pillFont() { return TypeScale::detail.font(QFont::Medium); }

}

SendPill::SendPill(QWidget* parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SendPill::setLook(const QString& label, const QColor& colour, bool ready)
{
    // Callers may repeat the same values freely: nothing is laid out or painted again.
    if (label == text() && colour == m_colour && ready == m_ready)
        return;
    setText(label);
    m_colour = colour;
    m_ready = ready;
    updateGeometry();
    update();
}

QSize SendPill::sizeHint() const
{
    const QFontMetricsF metrics(pillFont());
    const double width =
        metrics.horizontalAdvance(text()) + sendPillGap + metrics.horizontalAdvance(key) + 2 * sendPillPadding;
    // Rounded up, as a width cut to whole pixels would eat into the gap between label and key.
    return {int(std::ceil(width)), int(pillHeight)};
}

void SendPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(rect());
    // Half the height makes the ends full half circles: 14 at a height of 28.
    const double radius = frame.height() / 2;
    Surfaces::fill(painter, frame, radius, m_ready ? m_colour : Palette::white(0.07));
    const QColor ink = m_ready ? Palette::ink : Palette::dim;
    painter.setFont(pillFont());
    const QRectF inner = frame.adjusted(sendPillPadding, 0, -sendPillPadding, 0);
    painter.setPen(ink);
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, text());
    QColor keyInk = ink;
    keyInk.setAlphaF(0.55);
    painter.setPen(keyInk);
    painter.drawText(inner, Qt::AlignRight | Qt::AlignVCenter, key);
    // The window carries this attribute once focus has moved by keyboard, so focus alone draws no
    // ring.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange))
        paintKeyFocusRing(painter, frame);
}
