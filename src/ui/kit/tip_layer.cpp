/*
 * Lays out and paints one tip box inside a widget that is hidden while there is no tip. A new tip
 * is stored, laid out into m_box and m_textWidth, and then faded in; the animation writes
 * m_visibility, which painting uses as opacity. Frames arrive in window coordinates and are
 * shifted by m_origin during layout. Painting relies on the last layout, so anything that changes
 * the text or the widget's size has to lay out again.
 */
#include "ui/kit/tip_layer.h"

#include "ui/kit/grain.h"
#include "ui/kit/palette.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/text_block.h"
#include "ui/kit/tip_placement.h"
#include "ui/kit/type_scale.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

// TipPlacement::textWidthLimit takes off 18 and 8 as plain numbers: twice tipLayerPadX and once
// tipLayerGap. They must change together.
constexpr double tipLayerPadX = 9, padY = 5, tipLayerGap = 8, tipLayerRadius = 6;

TextStyle tipText() { return {TypeScale::secondary.font(), Palette::text, 2, 8, Qt::AlignLeft}; }

double shortcutWidth(const QString& shortcut)
{
    return std::ceil(QFontMetricsF(TypeScale::secondary.font()).horizontalAdvance(shortcut));
}

}

TipLayer::TipLayer(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tipLayer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    Grain::follow(this);
    // The fade is a member as well as a child. Members are destroyed before the QWidget base
    // deletes its children, so it is not deleted twice.
    m_fade.setParent(this);
    m_fade.setObjectName(QStringLiteral("tipFade"));
    m_fade.setDuration(120);
    m_fade.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_visibility = value.toDouble();
        update();
    });
    connect(&m_fade, &QVariantAnimation::finished, this, [this] {
        // Visibility is 1 after a fade-in, and the tip stays. At 0 the fade-out is over, and only
        // then may the text it was painting go.
        if (m_visibility == 0) {
            m_shown.reset();
            m_box = QRectF();
            hide();
        }
    });
    hide();
}

void TipLayer::showTip(
    std::shared_ptr<const TipState> tip, QPointF origin, QList<QRectF> notices, QList<QRectF> neighbours)
{
    m_origin = origin;
    m_notices = std::move(notices);
    m_neighbours = std::move(neighbours);
    if (!tip) {
        if (!m_shown)
            return;
        m_fade.stop();
        m_fade.setEndValue(0.0);
        // With nothing visible there is nothing to fade, so the state is cleared here as the
        // finished handler would do it.
        if (m_visibility <= 0) {
            m_shown.reset();
            m_box = QRectF();
            hide();
            return;
        }
        m_fade.setStartValue(m_visibility);
        m_fade.start();
        return;
    }
    // An equal tip that is shown or fading in keeps its box and its fade. One that is fading out
    // has an end value of 0 and so passes on to be faded in again.
    if (m_shown && *m_shown == *tip && m_fade.endValue().toDouble() == 1.0)
        return;
    m_shown = std::move(tip);
    layOut();
    show();
    // stop() emits no finished signal, so an interrupted fade-out can't clear the new tip. The new
    // fade starts from the current visibility, so swapping tips doesn't flash.
    m_fade.stop();
    m_fade.setStartValue(m_visibility);
    m_fade.setEndValue(1.0);
    m_fade.start();
}

void TipLayer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_shown)
        layOut();
}

// Needs m_shown to be set; both callers make sure of that.
void TipLayer::layOut()
{
    const TipState& tip = *m_shown;
    const QSizeF layer = size();
    std::optional<QRectF> bounds;
    if (tip.bounds)
        bounds = tip.bounds->translated(-m_origin);
    const TipPlacement::Area area = TipPlacement::area(layer, bounds);
    std::optional<double> keys;
    if (tip.shortcut)
        keys = shortcutWidth(*tip.shortcut);
    const double limit = TipPlacement::textWidthLimit(area, keys);
    // Short text gets a box of its own width, and longer text wraps at the limit.
    m_textWidth = std::min(limit, TextPainting::naturalWidth(tip.text, tipText().font));
    const QSizeF text = TextPainting::measure(tip.text, tipText(), m_textWidth);
    const double rowHeight = std::max(text.height(), QFontMetricsF(TypeScale::secondary.font()).height());
    // With text 100 wide and a shortcut 20 wide the box is 9 + 100 + 8 + 20 + 9 = 146 wide. A row
    // 13 high would give 23, so the minimum of 24 applies.
    const QSizeF box(tipLayerPadX + m_textWidth + (keys ? tipLayerGap + *keys : 0) + tipLayerPadX,
        std::max(24.0, rowHeight + 2 * padY));
    const auto here = [this](const QList<QRectF>& frames) {
        QList<QRectF> moved;
        for (const QRectF& frame : frames)
            moved.append(frame.translated(-m_origin));
        return moved;
    };
    m_box = QRectF(
        TipPlacement::origin(layer, tip.anchor.translated(-m_origin), area, box, here(m_notices), here(m_neighbours)),
        box);
    update();
}

void TipLayer::paintEvent(QPaintEvent*)
{
    if (!m_shown || m_box.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_visibility);
    Surfaces::shadow(painter, m_box, tipLayerRadius, 10, QPointF(0, 4), Palette::black(0.45));
    painter.save();
    const QPainterPath shape = Surfaces::rounded(m_box, tipLayerRadius);
    painter.fillPath(shape, Palette::rgb(27, 27, 27));
    // The clip keeps the grain inside the rounded corners; restore() drops it before the outline
    // is drawn along the edge.
    painter.setClipPath(shape);
    Grain::paint(painter, m_box, 0.14);
    painter.restore();
    Surfaces::outline(painter, m_box, tipLayerRadius, Palette::white(0.09));

    const TextStyle style = tipText();
    // Measured at the width layout chose, so the lines break as they did when the box was sized.
    const QSizeF text = TextPainting::measure(m_shown->text, style, m_textWidth);
    const double rowHeight = std::max(text.height(), QFontMetricsF(style.font).height());
    const double top = m_box.top() + (m_box.height() - rowHeight) / 2;
    TextPainting::paint(
        painter, QRectF(m_box.left() + tipLayerPadX, top, m_textWidth, text.height()), m_shown->text, style);
    if (m_shown->shortcut) {
        painter.setFont(style.font);
        painter.setPen(Palette::faint);
        // On the first line's baseline.
        painter.drawText(
            QPointF(m_box.left() + tipLayerPadX + m_textWidth + tipLayerGap, top + QFontMetricsF(style.font).ascent()),
            *m_shown->shortcut);
    }
}
