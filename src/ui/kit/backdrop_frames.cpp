/*
 * Runs a backdrop's frames as a chain of one-shot clock callbacks, each asking for the next after
 * its frame.
 */
#include "ui/kit/backdrop_frames.h"

#include "model/model_clock.h"
#include "ui/kit/overlay_layer.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

BackdropFrames::BackdropFrames(QWidget* view, std::function<bool()> moving, std::function<void(const QDateTime&)> frame)
    : QObject(view)
    , m_view(view)
    , m_moving(std::move(moving))
    , m_frame(std::move(frame))
{
    view->installEventFilter(this);
}

void BackdropFrames::resume()
{
    if (m_running || !m_moving() || !seen())
        return;
    m_running = true;
    // The callback carries its chain's number. Started as 1, a hide bumps it to 2 and a show
    // starts 3: the callback left from 1 then ends without a frame, so two chains never run side
    // by side.
    const quint64 chain = ++m_chain;
    OverlayLayer::clockFor(m_view).callAfter(periodMs, this, [this, chain] { step(chain); });
}

bool BackdropFrames::eventFilter(QObject* watched, QEvent* event)
{
    // A minimised window's widgets get a spontaneous hide, and a show when it
    // comes back.
    if (watched == m_view && event->type() == QEvent::Hide)
        stop();
    else if (watched == m_view && event->type() == QEvent::Show)
        resume();
    return false;
}

bool BackdropFrames::seen() const
{
    if (!m_view->isVisible() || m_view->window()->isMinimized())
        return false;
    const QWindow* handle = m_view->window()->windowHandle();
    return handle && handle->isExposed() && !m_view->visibleRegion().isEmpty();
}

void BackdropFrames::step(quint64 chain)
{
    if (chain != m_chain)
        return;
    if (!m_moving() || !seen()) {
        stop();
        return;
    }
    ModelClock& clock = OverlayLayer::clockFor(m_view);
    m_frame(clock.now());
    // The frame function may itself have stopped or restarted the timeline, so the number is
    // checked again.
    if (chain == m_chain)
        clock.callAfter(periodMs, this, [this, chain] { step(chain); });
}

void BackdropFrames::stop()
{
    m_running = false;
    ++m_chain;
}
