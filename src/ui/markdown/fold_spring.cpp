/*
 * Evaluates an underdamped spring in closed form and plays it through a Qt animation: the
 * animation runs linearly in time, the custom curve bends its progress, and each resulting value
 * goes to the caller's step.
 */
#include "ui/markdown/fold_spring.h"

#include <QVariantAnimation>

#include <cmath>
#include <numbers>

namespace {

constexpr double response = 0.5;
constexpr double damping = 0.85;

double easing(qreal progress)
{
    return FoldSpring::position(progress);
}

}

double FoldSpring::position(double progress)
{
    if (progress <= 0)
        return 0;
    // The formula alone would give about 1.003 here; the clamp makes the motion end exactly at 1.
    if (progress >= 1)
        return 1;
    const double natural = 2 * std::numbers::pi / response;
    const double decay = damping * natural;
    const double ringing = natural * std::sqrt(1 - damping * damping);
    const double t = progress * durationMs / 1000.0;
    // At progress 0.5, t is 0.3 s and the result about 0.96.
    return 1 - std::exp(-decay * t) * (std::cos(ringing * t) + decay / ringing * std::sin(ringing * t));
}

QEasingCurve FoldSpring::curve()
{
    QEasingCurve curve;
    curve.setCustomType(&easing);
    return curve;
}

QVariantAnimation* FoldSpring::start(QObject* owner, std::function<void(double)> step)
{
    auto* animation = new QVariantAnimation(owner);
    animation->setObjectName(QStringLiteral("foldSpring"));
    animation->setDuration(durationMs);
    animation->setEasingCurve(curve());
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    QObject::connect(animation, &QVariantAnimation::valueChanged, owner,
        [step = std::move(step)](const QVariant& value) { step(value.toDouble()); });
    // The returned pointer must not be used once the animation has stopped.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}
