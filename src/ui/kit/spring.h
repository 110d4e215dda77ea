#pragma once

#include <QString>

#include <functional>

class QObject;
class QVariantAnimation;

// A damped spring from rest at 0 to rest at 1, given as the views give it: a
// response (the period of the undamped spring, in seconds) and a damping
// fraction. It plays over a fixed duration, long enough that under 0.2 % of
// the way is left at the end, so the last frame's jump to rest cannot be seen.
struct Spring {
    double response = 0.5;
    double damping = 0.85;

    // The duration, rounded up to whole 50 ms.
    int durationMs() const;
    // The position at `progress` (0 to 1 of the duration): 0 at the start, 1
    // from the end on; an underdamped spring overshoots 1 a little on the way.
    double position(double progress) const;
};

// The springs the views share.
namespace Springs {
// Unfolding a folded text or list.
inline constexpr Spring fold{0.5, 0.85};
// Folding and opening a file, a thread or an entry.
inline constexpr Spring quick{0.2, 0.85};
// Scrolling to a file or a row.
inline constexpr Spring scroll{0.3, 0.85};
}

namespace Motion {

// How long a fade takes: the tip's and the flash's.
inline constexpr int flashFadeMs = 600;

// Starts a spring owned by `owner` that calls `step` (when given) with each
// position and deletes itself when done; its own values are the time's
// progress, 0 to 1. Named `name`, so a check can find it and drive it
// with setCurrentTime instead of waiting.
QVariantAnimation* spring(QObject* owner, Spring spring, std::function<void(double)> step,
    const QString& name = QStringLiteral("foldSpring"));

// The same for an ease-out from 0 to 1 over `durationMs`.
QVariantAnimation* easeOut(QObject* owner, int durationMs, std::function<void(double)> step, const QString& name);

}
