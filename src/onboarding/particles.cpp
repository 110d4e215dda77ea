/*
 * Computes every dot from its index and the time alone, so nothing is kept between frames:
 * random() supplies its fixed traits, and dots() drifts it along a line, wraps it, and adds sway
 * and twinkle.
 */
#include "onboarding/particles.h"

#include <cmath>
#include <numbers>

namespace Particles {

namespace {

// How far beyond each edge the field reaches, so dots wrap round unseen.
constexpr double margin = 20;

double wrapped(double value, double span)
{
    // fmod keeps the sign of `value`, so a dot drifting left needs the shift: -5 in a span of 140
    // becomes 135.
    const double rest = std::fmod(value, span);
    return rest < 0 ? rest + span : rest;
}

}

double random(int i, int k)
{
    const quint64 s = quint64(i) * 73856093ULL;
    const quint64 g = s ^ (s >> 33);
    quint64 m = (g ^ (quint64(k) * 19349663ULL)) * 0xff51afd7ed558ccdULL;
    m ^= m >> 33;
    m *= 0xc4ceb9fe1a85ec53ULL;
    m ^= m >> 33;
    return double(m % 10000) / 10000;
}

double timeAt(const QDateTime& at)
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return std::fmod(double(reference.msecsTo(at)) / 1000, 100000);
}

QList<Dot> dots(double t, const QSizeF& size)
{
    const double fieldWidth = size.width() + 2 * margin;
    const double fieldHeight = size.height() + 2 * margin;
    QList<Dot> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        const auto r = [i](int k) { return random(i, k); };
        const double angle = r(1) * 2 * std::numbers::pi;
        const double speed = r(2) * 5 + 2.5;
        const double x = wrapped(r(3) * fieldWidth + std::cos(angle) * speed * t, fieldWidth) - margin;
        const double y = wrapped(r(4) * fieldHeight + std::sin(angle) * speed * t, fieldHeight) - margin;
        // The sway is at most 6 points and the radius below 1.6, so a dot that wraps at -20 is
        // still out of sight.
        const QPointF centre(x + 6 * std::sin(r(5) * 6 + 0.2 * t), y + 6 * std::cos(r(6) * 6 + 0.17 * t));
        const double twinkle = std::sin(r(8) * 6 + (r(7) * 0.4 + 0.3) * t);
        // The twinkle scales by 0.5 to 1, which puts the opacity between 0.05 and 0.28.
        list.append({centre, r(10) * 0.9 + 0.7, (0.75 + 0.25 * twinkle) * (0.1 + 0.18 * r(9))});
    }
    return list;
}

}
