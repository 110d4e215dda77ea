#pragma once

#include <QEasingCurve>

#include <functional>

class QObject;
class QVariantAnimation;

// The spring that unfolds a folded list: a response of 0.5 s and a damping
// fraction of 0.85, played as an easing curve over a fixed duration. The
// spring settles well within it (under 0.2 % left at the end), so the last
// frame's jump to rest cannot be seen.
namespace FoldSpring {

constexpr int durationMs = 600;

// The spring's position at `progress` (0 to 1 of the duration): 0 at the
// start, 1 from the end on, overshooting 1 by well under 1 % on the way.
double position(double progress);

QEasingCurve curve();

// Starts a spring from 0 to 1, owned by `owner`, that calls `step` with each
// position and deletes itself when done. Named "foldSpring", so a check can
// drive it with setCurrentTime instead of waiting.
QVariantAnimation* start(QObject* owner, std::function<void(double)> step);

}
