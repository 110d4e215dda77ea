/*
 * Gives the model real time, with each delayed action run by a single-shot Qt timer.
 */
#include "model/model_clock.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace {

class SystemClock final : public ModelClock {
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }

    void callAfter(qint64 ms, QObject* context, std::function<void()> action) override
    {
        // The timer takes an int: 3,000,000,000 ms is cut to 2,147,483,647, about 24.8 days, and
        // -5 becomes 0.
        const int delay = int(std::clamp<qint64>(ms, 0, std::numeric_limits<int>::max()));
        QPointer<QObject> guard(context);
        // Tells a context that has died from one never given, since the guard is null for both.
        const bool hadContext = context != nullptr;
        QTimer::singleShot(delay, Qt::PreciseTimer, qApp, [guard, hadContext, action = std::move(action)] {
            if (hadContext && !guard)
                return;
            action();
        });
    }
};

}

ModelClock& ModelClock::system()
{
    static SystemClock* clock = new SystemClock;
    return *clock;
}
