#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <functional>

// The model's source of time: what time it is and running something later.
// The application uses system(); tests hand the model a clock of their own
// whose time moves only when the test says, so nothing waits in real time.
//
// GUI thread only. A clock must outlive every model and task that uses it.
class ModelClock {
public:
    virtual ~ModelClock() = default;

    // The clock of the run: the system time, and Qt timers on the calling
    // thread's event loop (a monotonic clock, so a change of the wall clock
    // neither hurries nor delays them). Never released.
    static ModelClock& system();

    virtual QDateTime now() const = 0;

    // Runs `action` once, `ms` milliseconds from now (at once on the next
    // turn when `ms` is 0 or less), on the GUI thread. Nothing runs when
    // `context` is gone by then. There is no way to cancel it; an action that
    // may come too late checks its own state.
    virtual void callAfter(qint64 ms, QObject* context, std::function<void()> action) = 0;

    // Awaitable: resumes the awaiting coroutine `ms` milliseconds from now.
    // The coroutine stays suspended for good when `context` is gone by then,
    // so a member coroutine passes its own object.
    auto sleep(qint64 ms, QObject* context)
    {
        struct Awaiter {
            ModelClock* clock;
            qint64 ms;
            QPointer<QObject> context;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> handle)
            {
                clock->callAfter(ms, context, [handle] { handle.resume(); });
            }
            void await_resume() const noexcept { }
        };
        return Awaiter{this, ms, context};
    }
};
