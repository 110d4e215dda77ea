#pragma once

#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QSizeF>

// The drifting dots of the particles backdrop as a pure function of time and
// size: every backdrop of one size shows the same dots at the same moment.
// No widgets; any thread.
namespace Particles {

inline constexpr int count = 80;
// The moment a still picture shows.
inline constexpr double stillTime = 40;

struct Dot {
    QPointF centre;
    double radius = 0;
    double opacity = 0;
};

// The k-th random value (k = 1…10) of dot i, in 0…0.9999.
double random(int i, int k);

// Seconds since 2001-01-01 00:00 UTC, modulo 100000.
double timeAt(const QDateTime& at);

// The dots, in drawing order, at `t` seconds on a canvas of `size` points.
QList<Dot> dots(double t, const QSizeF& size);

}
