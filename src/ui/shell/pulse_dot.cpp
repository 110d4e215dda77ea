/*
 * Paints a still dot and, over it, a ring whose size and opacity both follow one looping value
 * from 0 to 1. Each new value asks for a repaint, which reads the value back from the animation.
 * Showing starts the loop and hiding stops it, so a hidden dot costs no ticks.
 */
#include "ui/shell/pulse_dot.h"

#include "ui/kit/palette.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace {

constexpr double dot = 6;
constexpr double grown = 2.2;

}

PulseDot::PulseDot(QWidget* parent)
    : QWidget(parent)
    , m_pulse(new QVariantAnimation(this))
{
    // 14 for the ring (6 × 2.2 = 13.2, rounded up) and 2 to spare for its pen and smoothing: 16 a
    // side.
    const int side = int(std::ceil(dot * grown)) + 2;
    setFixedSize(side, side);
    m_pulse->setStartValue(0.0);
    m_pulse->setEndValue(1.0);
    m_pulse->setDuration(1600);
    m_pulse->setEasingCurve(QEasingCurve::OutCubic);
    m_pulse->setLoopCount(-1);
    connect(m_pulse, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void PulseDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::good);
    painter.drawEllipse(centre, dot / 2, dot / 2);

    const double t = m_pulse->currentValue().toDouble();
    // Grows from 3, the dot's own edge, to 6.6.
    const double radius = dot / 2 * (1 + (grown - 1) * t);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Palette::faded(Palette::good, 0.5 * (1 - t)), 1));
    painter.drawEllipse(centre, radius, radius);
}

void PulseDot::showEvent(QShowEvent* event)
{
    m_pulse->start();
    QWidget::showEvent(event);
}

void PulseDot::hideEvent(QHideEvent* event)
{
    m_pulse->stop();
    QWidget::hideEvent(event);
}
