#include "ui/kit/tip_hover.h"

#include "model/model_clock.h"
#include "model/overlays.h"
#include "model/tip_state.h"
#include "ui/kit/overlay_layer.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

TipHover::TipHover(QWidget* control, QString text, std::optional<QString> shortcut, bool label)
    : QObject(control)
    , m_control(control)
    , m_shortcut(std::move(shortcut))
    , m_label(label)
{
    control->installEventFilter(this);
    setText(text);
}

void TipHover::setText(const QString& text)
{
    m_text = text;
    if (m_label)
        m_control->setAccessibleName(text);
    else
        m_control->setAccessibleDescription(text);
}

bool TipHover::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_control) {
        switch (event->type()) {
        case QEvent::Enter:
            hoverChanged(true);
            break;
        case QEvent::Leave:
            hoverChanged(false);
            break;
        case QEvent::Hide:
            ++m_hover;
            hideOwnTip();
            break;
        default:
            break;
        }
    }
    return false;
}

void TipHover::hoverChanged(bool inside)
{
    const quint64 hover = ++m_hover;
    OverlayLayer* layer = OverlayLayer::of(m_control);
    if (!layer)
        return;
    if (!inside || m_text.isEmpty()) {
        hideOwnTip();
        return;
    }
    ModelClock& clock = layer->clock();
    const QDateTime start = clock.now();
    const std::optional<QRectF> bounds = layer->tipBoundsOf(m_control);
    QPointer<OverlayLayer> guard(layer);
    clock.callAfter(delayMs, this, [this, hover, start, bounds, guard, text = m_text, shortcut = m_shortcut] {
        if (hover != m_hover || !guard)
            return;
        // No press during the wait, nor in the half second before the check.
        const QDateTime last = guard->lastInput();
        if (!(last < start) || last.msecsTo(guard->clock().now()) <= 500)
            return;
        guard->state().setTip(std::make_shared<const TipState>(TipState {text, shortcut, guard->frameOf(m_control), bounds}));
    });
}

void TipHover::hideOwnTip()
{
    OverlayLayer* layer = OverlayLayer::of(m_control);
    if (!layer)
        return;
    const auto& tip = layer->state().tip();
    if (tip && sameRect(tip->anchor, layer->frameOf(m_control)))
        layer->state().setTip(nullptr);
}

TipHover* attachTip(QWidget* control, const QString& text, const std::optional<QString>& shortcut, bool label)
{
    return new TipHover(control, text, shortcut, label);
}
