#pragma once

#include <QObject>

#include <functional>
#include <memory>

namespace cancellation_detail {
class State : public QObject {
    Q_OBJECT
public:
    bool fired = false;
Q_SIGNALS:
    void cancelled();
};
}

// A caller's switch for stopping work it started: GitHub requests, the loops
// and waits of a TaskSlot. Copies share one state: keep one, hand copies to
// the work (GitHub::cancelledBy, a task's parameter), and call cancel() to
// stop everything that still runs; requests started after that fail at once
// without going out. A stopped request throws NetworkError with isCancelled()
// true, which is never taken for GitHub being in trouble. Loops check
// isCancelled() after each wait.
//
// GUI thread only, like the client.
class Cancellation {
public:
    Cancellation();

    // Idempotent.
    void cancel() const;
    bool isCancelled() const;

    // Runs action once on cancel() while context lives. The connection ends
    // with context; a caller may also disconnect it.
    QMetaObject::Connection onCancel(QObject* context, std::function<void()> action) const;

private:
    std::shared_ptr<cancellation_detail::State> m_state;
};
