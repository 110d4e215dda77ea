#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <QCoro/QCoroTask>

#include <coroutine>
#include <deque>

// Lets one caller at a time set up the clone and worktrees of a repository:
// whoever holds a repository's key may touch its clone; everyone else asking
// for the same key waits, and waiters are served strictly in the order they
// arrived. Different keys never wait for each other. The gate guards set-up
// only, never the agent runs that follow.
//
// The key is the repository's full name in lower case; callers form it with
// key() so that one repository has one key whatever its spelling.
//
// Every acquire that returned is followed by exactly one release of the same
// key on every path out of the guarded work (success, failure, cancellation);
// RepoGate::Hold does that on scope exit. A waiter whose task is cancelled
// still receives the key and must release it.
//
// GUI thread only: the state is confined to it, and a waiter is resumed from
// the event loop of that thread.
class RepoGate {
public:
    RepoGate() = default;
    RepoGate(const RepoGate&) = delete;
    RepoGate& operator=(const RepoGate&) = delete;

    // The one gate of the application, made on first use.
    static RepoGate& shared();

    static QString key(const QString& fullName) { return fullName.toLower(); }

    // Returns at once when the key is free, marking it held; otherwise waits
    // until a release hands the key over. On return the caller holds the key.
    QCoro::Task<> acquire(QString key);

    // Gives the key up. The oldest waiter, if any, receives it directly, so no
    // newcomer can take it in between; otherwise the key becomes free. A key
    // that is not held has no effect.
    void release(const QString& key);

    // Whether the key is held at this moment, that is, whether acquire would wait.
    bool busy(const QString& key) const { return m_busy.contains(key); }

    // Releases a held key when it goes out of scope, unless released earlier.
    class Hold {
    public:
        Hold(RepoGate& gate, QString key)
            : m_gate(&gate)
            , m_key(std::move(key))
        {
        }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ~Hold() { release(); }
        void release()
        {
            if (m_gate)
                std::exchange(m_gate, nullptr)->release(m_key);
        }

    private:
        RepoGate* m_gate;
        QString m_key;
    };

private:
    struct Turn;

    QSet<QString> m_busy;
    QHash<QString, std::deque<std::coroutine_handle<>>> m_waiting;
};
