/*
 * Turns a spring's response and damping into an animation of fixed length. The duration comes from
 * how fast the swing fades, position() maps progress within that time to a point on the curve, and
 * Motion::spring passes the values of a linear animation through it before they reach the caller.
 * Animations start at once and delete themselves when stopped, so a returned pointer must not be
 * used after that.
 */
#include "ui/kit/spring.h"

#include <QVariantAnimation>

#include <cmath>
#include <numbers>

namespace {

// What may be left of the way when the spring is cut to rest.
constexpr double leftAtEnd = 0.002;
constexpr int roundingMs = 50;

// The time a spring's swing needs to shrink under leftAtEnd.
double settleSeconds(const Spring& spring)
{
    // Both fields must be above zero, or the time has no finite value.
    const double decay = spring.damping * 2 * std::numbers::pi / spring.response;
    return std::log(1 / leftAtEnd) / decay;
}

QVariantAnimation* animation(QObject* owner, int durationMs, const QString& name, QEasingCurve curve)
{
    auto* made = new QVariantAnimation(owner);
    made->setObjectName(name);
    made->setDuration(durationMs);
    made->setEasingCurve(curve);
    made->setStartValue(0.0);
    made->setEndValue(1.0);
    return made;
}

}

int Spring::durationMs() const
{
    const double ms = settleSeconds(*this) * 1000;
    // For response 0.5 and damping 0.85 the decay is about 10.7 per second, so the swing settles
    // in about 582 ms, which becomes 600.
    return int(std::ceil(ms / roundingMs)) * roundingMs;
}

double Spring::position(double progress) const
{
    if (progress <= 0)
        return 0;
    if (progress >= 1)
        return 1;
    const double natural = 2 * std::numbers::pi / response;
    const double decay = damping * natural;
    const double t = progress * durationMs() / 1000.0;
    // From a damping of 1 on, the ringing frequency below would be zero or the root of a negative
    // number, so the critically damped curve is used.
    if (damping >= 1)
        return 1 - std::exp(-natural * t) * (1 + natural * t);
    const double ringing = natural * std::sqrt(1 - damping * damping);
    return 1 - std::exp(-decay * t) * (std::cos(ringing * t) + decay / ringing * std::sin(ringing * t));
}

QVariantAnimation* Motion::spring(QObject* owner, Spring spring, std::function<void(double)> step, const QString& name)
{
    // Linear in time: the spring's own curve is applied to each value.
    QVariantAnimation* made = animation(owner, spring.durationMs(), name, QEasingCurve::Linear);
    if (step)
        QObject::connect(made, &QVariantAnimation::valueChanged, owner,
            [spring, step = std::move(step)](const QVariant& value) { step(spring.position(value.toDouble())); });
    made->start(QAbstractAnimation::DeleteWhenStopped);
    return made;
}

QVariantAnimation* Motion::easeOut(
    QObject* owner, int durationMs, std::function<void(double)> step, const QString& name)
{
    QVariantAnimation* made = animation(owner, durationMs, name, QEasingCurve::OutCubic);
    QObject::connect(made, &QVariantAnimation::valueChanged, owner,
        [step = std::move(step)](const QVariant& value) { step(value.toDouble()); });
    made->start(QAbstractAnimation::DeleteWhenStopped);
    return made;
}
