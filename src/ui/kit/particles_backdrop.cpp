/*
 * Paints drifting dots as a function of one stored moment, m_time, and the view's size. Ticks from
 * the frame driver, showing the view and a change of the reduced-motion setting all lead to frame,
 * which moves that moment and marks the dots' old and new places for repainting. Painting then
 * works the same dots out again from m_time, so no dot positions are stored.
 */
#include "ui/kit/particles_backdrop.h"

#include "model/model_clock.h"
#include "onboarding/particles.h"
#include "platform/reduce_motion.h"
#include "ui/kit/backdrop_frames.h"
#include "ui/kit/kit_accessibility.h"
#include "ui/kit/overlay_layer.h"

#include <QPainter>

ParticlesBackdrop::ParticlesBackdrop(QWidget* parent)
    : QWidget(parent)
{
    installKitAccessibility();
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_frames = new BackdropFrames(
        this, [this] { return !still(); }, [this](const QDateTime& now) { frame(now); });
    frame(OverlayLayer::clockFor(this).now());
    connect(&ReduceMotion::shared(), &ReduceMotion::changed, this, [this] {
        frame(OverlayLayer::clockFor(this).now());
        m_frames->resume();
    });
}

bool ParticlesBackdrop::still() const { return ReduceMotion::shared().on(); }

bool ParticlesBackdrop::animating() const { return m_frames->running(); }

void ParticlesBackdrop::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The window's clock is known once the view is in it.
    frame(OverlayLayer::clockFor(this).now());
}

void ParticlesBackdrop::frame(const QDateTime& now)
{
    const double t = still() ? Particles::stillTime : Particles::timeAt(now);
    // While motion is reduced the moment is constant, so further calls stop here without a
    // repaint.
    if (t == m_time)
        return;
    // Only where dots were and now are needs painting again.
    QRegion dirty = dotsRegion();
    // The old region has to be taken before this line and the new one after it, or moved dots
    // would leave traces.
    m_time = t;
    dirty += dotsRegion();
    update(dirty);
}

QRegion ParticlesBackdrop::dotsRegion() const
{
    QRegion region;
    for (const Particles::Dot& dot : Particles::dots(m_time, size())) {
        // The extra point covers the antialiased edge. A dot at 10.5 with radius 1 reaches from
        // 8.5 to 12.5, which is rounded outwards to 8 and 13.
        const double reach = dot.radius + 1;
        region += QRectF(dot.centre.x() - reach, dot.centre.y() - reach, 2 * reach, 2 * reach).toAlignedRect();
    }
    return region;
}

void ParticlesBackdrop::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const Particles::Dot& dot : Particles::dots(m_time, size())) {
        painter.setBrush(QColor::fromRgbF(1, 1, 1, float(dot.opacity)));
        painter.drawEllipse(dot.centre, dot.radius, dot.radius);
    }
    m_frames->resume();
}
