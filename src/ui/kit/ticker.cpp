/*
 * Repeats a callback while a widget is shown by having each run book the next one on the model
 * clock. Every booked run carries the chain number it started with; show and hide events change
 * that number, so older runs stop.
 */
#include "ui/kit/ticker.h"

#include "model/model_clock.h"
#include "ui/kit/overlay_layer.h"

#include <QEvent>
#include <QWidget>

Ticker::Ticker(QWidget* view, qint64 periodMs, std::function<void(const QDateTime&)> tick)
    : QObject(view)
    , m_view(view)
    , m_periodMs(periodMs)
    , m_tick(std::move(tick))
{
    view->installEventFilter(this);
    // A view already on screen sends no Show event now, so its first chain starts here.
    if (view->isVisible())
        run(++m_chain);
}

bool Ticker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::Show)
        run(++m_chain);
    else if (watched == m_view && event->type() == QEvent::Hide)
        ++m_chain;
    return false;
}

void Ticker::run(quint64 chain)
{
    if (chain != m_chain)
        return;
    ModelClock& clock = OverlayLayer::clockFor(m_view);
    m_tick(clock.now());
    clock.callAfter(m_periodMs, this, [this, chain] { run(chain); });
}
