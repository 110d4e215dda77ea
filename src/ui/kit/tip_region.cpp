/*
 * Shows a tip after a wait that can be called off. hover() books a check on the window's clock,
 * stamped with the current turn, and leave() raises the turn so that an outdated check does
 * nothing. A check that is still current looks at the last input before it hands the tip to the
 * window's overlay state.
 */
#include "ui/kit/tip_region.h"

#include "model/model_clock.h"
#include "model/overlays.h"
#include "ui/kit/overlay_layer.h"
#include "model/tip_state.h"

#include <QPointer>
#include <QWidget>

namespace {

// A press this recent holds the tip back.
constexpr qint64 quietAfterInputMs = 500;

}

TipRegion::TipRegion(QWidget* surface)
    : QObject(surface)
    , m_surface(surface)
{
}

void TipRegion::hover(const QRectF& part, const QString& text, const std::optional<QString>& shortcut)
{
    if (text.isEmpty()) {
        leave();
        return;
    }
    // leave() empties m_text and the text here is not empty, so the same part waits afresh after a
    // leave.
    if (sameRect(part, m_part) && text == m_text && shortcut == m_shortcut)
        return;
    leave();
    m_part = part;
    m_text = text;
    m_shortcut = shortcut;
    OverlayLayer* layer = OverlayLayer::of(m_surface);
    if (!layer)
        return;
    const quint64 turn = m_turn;
    ModelClock& clock = layer->clock();
    const QDateTime start = clock.now();
    const QRectF anchor(layer->frameOf(m_surface).topLeft() + part.topLeft(), part.size());
    const std::optional<QRectF> bounds = layer->tipBoundsOf(m_surface);
    QPointer<OverlayLayer> guard(layer);
    clock.callAfter(delayMs, this, [this, turn, start, guard, anchor, bounds, text, shortcut] {
        if (turn != m_turn || !guard)
            return;
        const QDateTime last = guard->lastInput();
        // Input 30 ms before the wait began is 480 ms old when the check runs on time, so no tip
        // shows; the check is not repeated.
        if (!(last < start) || last.msecsTo(guard->clock().now()) <= quietAfterInputMs)
            return;
        m_shown = anchor;
        guard->setTipNeighbours(anchor, guard->neighboursOf(m_surface));
        guard->state().setTip(std::make_shared<const TipState>(TipState{text, shortcut, anchor, bounds}));
    });
}

void TipRegion::leave()
{
    ++m_turn;
    m_text.clear();
    const std::optional<QRectF> shown = std::exchange(m_shown, std::nullopt);
    OverlayLayer* layer = OverlayLayer::of(m_surface);
    if (!shown || !layer)
        return;
    // The window has one tip, which another region may have replaced since; only a tip at this
    // region's own anchor is taken down.
    const auto& tip = layer->state().tip();
    if (tip && sameRect(tip->anchor, *shown))
        layer->state().setTip(nullptr);
}
