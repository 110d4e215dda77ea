/*
 * Draws a checkable-looking button whose tick is display state set from outside through setWrap().
 * A click does not flip m_wrap here. sizeHint() and paintEvent() take their measures from the same
 * lookOf() and iconGap, so the space asked for and the space drawn have to be changed together.
 */
#include "ui/code/file_viewer_wrap_button.h"

#include "ui/kit/fonts.h"
#include "ui/kit/icons.h"
#include "ui/kit/mini_button_style.h"
#include "ui/kit/palette.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/text_size.h"
#include "ui/kit/tip_hover.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr double iconGap = 6;
const QString fileViewerWrapButtonLabel = QStringLiteral("wrap lines");

// The pressed and enabled states are read from the button, while hover is passed in: painting
// gives the real pointer state, and sizeHint() gives false so that the size does not ask where the
// pointer is.
ButtonLook lookOf(const QAbstractButton& button, bool hover)
{
    return MiniButtonStyle{MiniButtonStyle::Tone::plain}.look({hover, button.isDown(), button.isEnabled()});
}

}

FileViewerWrapButton::FileViewerWrapButton(QWidget* parent)
    : QAbstractButton(parent)
    , m_tip(attachTip(this, QString()))
{
    setObjectName(QStringLiteral("wrapLines"));
    setText(fileViewerWrapButtonLabel);
    setCursor(Qt::PointingHandCursor);
    // Repainted as the pointer comes and goes, for the hover look.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    // The tip was attached empty and gets its first words here, from the starting m_wrap of true.
    m_tip->setText(tip());
    followTextSize(this);
}

void FileViewerWrapButton::setWrap(bool wrap)
{
    if (wrap == m_wrap)
        return;
    m_wrap = wrap;
    m_tip->setText(tip());
    update();
}

QString FileViewerWrapButton::tip() const
{
    return m_wrap ? QStringLiteral("Long lines wrap") : QStringLiteral("Long lines scroll sideways");
}

QSize FileViewerWrapButton::sizeHint() const
{
    const ButtonLook look = lookOf(*this, false);
    const double text =
        QFontMetricsF(monoFont(look.fontSize, look.weight)).horizontalAdvance(fileViewerWrapButtonLabel);
    // Padding on both sides, icon, gap and label: with padding 8, an icon 11 wide and a label of
    // 70.2 this is 16 + 11 + 6 + 70.2 = 103.2, rounded up to 104 so the label keeps its last
    // fraction of a pixel.
    const double width = 2 * look.paddingX + scaleFontSize(11) + iconGap + text;
    return QSize(int(std::ceil(width)), int(look.height));
}

void FileViewerWrapButton::paintEvent(QPaintEvent*)
{
    const ButtonLook look = lookOf(*this, underMouse());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(look.opacity);
    Surfaces::fill(painter, rect(), look.radius, look.fill);
    const double iconSide = scaleFontSize(11);
    const QRectF icon(look.paddingX, (height() - iconSide) / 2, iconSide, iconSide);
    Icons::paint(painter, icon, m_wrap ? QStringLiteral("checkmark.square.fill") : QStringLiteral("square"), iconSide,
        m_wrap ? Palette::text : Palette::faint);
    painter.setFont(monoFont(look.fontSize, look.weight));
    painter.setPen(look.label);
    painter.drawText(QRectF(icon.right() + iconGap, 0, width() - icon.right() - iconGap, height()),
        Qt::AlignLeft | Qt::AlignVCenter, fileViewerWrapButtonLabel);
}
