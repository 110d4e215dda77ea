#include "agents/repo_gate.h"

#include <QCoreApplication>
#include <QMetaObject>

// Suspends its caller at the end of the key's queue.
struct RepoGate::Turn {
    RepoGate* gate;
    const QString* key;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter) { gate->m_waiting[*key].push_back(waiter); }
    void await_resume() const noexcept { }
};

RepoGate& RepoGate::shared()
{
    static RepoGate gate;
    return gate;
}

QCoro::Task<> RepoGate::acquire(QString key)
{
    if (!m_busy.contains(key)) {
        m_busy.insert(key);
        co_return;
    }
    // The releaser keeps the key marked held on this caller's behalf.
    // A named awaiter: GCC 12 destroys a temporary one twice.
    Turn turn{this, &key};
    co_await turn;
}

void RepoGate::release(const QString& key)
{
    const auto waiting = m_waiting.find(key);
    if (waiting != m_waiting.end() && !waiting->empty()) {
        const std::coroutine_handle<> next = waiting->front();
        waiting->pop_front();
        if (waiting->empty())
            m_waiting.erase(waiting);
        // Resumed from the event loop, not inside the releaser's call: the
        // releaser finishes its own step first, and the waiter runs on a clean stack.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [next] { next.resume(); }, Qt::QueuedConnection);
        return;
    }
    m_busy.remove(key);
}
