/*
 * Keeps delayed calls in an unsorted list and runs them from inside advance(), on the caller's
 * thread, so tests need no real waiting. While an action runs, now() shows the moment it was due.
 */
#pragma once

#include "model/model_clock.h"

#include <QPointer>

#include <algorithm>
#include <vector>

// A clock for tests whose time moves only through advance(), which runs every
// action that falls due, in time order (ties in the order they were asked).
class ManualClock final : public ModelClock {
public:
    QDateTime now() const override { return m_now; }

    void callAfter(qint64 ms, QObject* context, std::function<void()> action) override
    {
        // A negative delay counts as 0. Even then the action waits for the next advance();
        // advance(0) is enough.
        m_pending.push_back(
            {m_now.addMSecs(std::max<qint64>(ms, 0)), m_sequence++, context, context != nullptr, std::move(action)});
    }

    void advance(qint64 ms)
    {
        const QDateTime until = m_now.addMSecs(ms);
        // Searches afresh each round, because an action may ask for another: in advance(20), one
        // due at 10 that asks for 5 more runs its follow-up at 15.
        for (;;) {
            auto next = std::min_element(m_pending.begin(), m_pending.end(), [](const Pending& a, const Pending& b) {
                return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
            });
            if (next == m_pending.end() || next->due > until)
                break;
            // Taken out before it runs, since the action may add to the vector and invalidate the
            // iterator.
            Pending due = std::move(*next);
            m_pending.erase(next);
            m_now = due.due;
            // Skipped if its context object has been destroyed; actions given no context run
            // regardless.
            if (!due.hadContext || due.context)
                due.action();
        }
        m_now = until;
    }

    qsizetype pendingCount() const { return qsizetype(m_pending.size()); }

private:
    struct Pending {
        QDateTime due;
        quint64 sequence;
        QPointer<QObject> context;
        bool hadContext;
        std::function<void()> action;
    };
    QDateTime m_now = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
    quint64 m_sequence = 0;
    std::vector<Pending> m_pending;
};
