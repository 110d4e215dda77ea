/*
 * Paints a switch as two segments, "on" at the left and "off" at the right, from a flag fixed at
 * construction. The size hint and the painting measure with the same font and the same helper, so
 * the room a layout gives matches what is drawn.
 */
#include "ui/settings/switch_pill.h"

#include "ui/kit/fonts.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/type_scale.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr double switchPillGap = 6;
constexpr double switchPillInset = Spacing::snug;
constexpr double segmentHeight = 20;

QFont pillFont() { return TypeScale::secondary.font(QFont::Medium); }

double segmentWidth(const QString& word, const QFontMetricsF& metrics)
{
    // The word is rounded up before the inset is added on both sides: one 14.3 wide counts as 15.
    return std::ceil(metrics.horizontalAdvance(word)) + 2 * switchPillInset;
}

}

SwitchPill::SwitchPill(bool on, QWidget* parent)
    : QWidget(parent)
    , m_on(on)
{
    // Layouts neither stretch nor squeeze the pill, so it keeps its hinted size.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    followTextSize(this);
    // A reader hears the lit segment's word: the switch is flipped through its row.
    setAccessibleName(on ? QStringLiteral("on") : QStringLiteral("off"));
}

QSize SwitchPill::sizeHint() const
{
    const QFontMetricsF metrics(pillFont());
    const double width =
        segmentWidth(QStringLiteral("on"), metrics) + switchPillGap + segmentWidth(QStringLiteral("off"), metrics);
    return {int(std::ceil(width)), int(segmentHeight)};
}

void SwitchPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(pillFont());
    const QFontMetricsF metrics(painter.font());
    // Zero at the hinted height of 20; in a taller widget it centres the segments.
    const double top = (height() - segmentHeight) / 2;
    const QRectF on(0, top, segmentWidth(QStringLiteral("on"), metrics), segmentHeight);
    const QRectF off(on.right() + switchPillGap, top, segmentWidth(QStringLiteral("off"), metrics), segmentHeight);
    if (m_on)
        Surfaces::fill(painter, on, 4, Palette::lightFill);
    else
        Surfaces::fill(painter, off, 4, Palette::white(0.1));
    // Both words are drawn in either state; the fill and the two pens tell which one holds.
    painter.setPen(m_on ? Palette::ink : Palette::faint);
    painter.drawText(on, Qt::AlignCenter, QStringLiteral("on"));
    painter.setPen(m_on ? Palette::faint : Palette::bright);
    painter.drawText(off, Qt::AlignCenter, QStringLiteral("off"));
}
