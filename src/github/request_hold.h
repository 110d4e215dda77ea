#pragma once

#include "core/cancellation.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <functional>
#include <list>
#include <optional>

class GitHubError;

// What GitHub asked the client to hold back after refusing a request for its
// rate limit, and the requests waiting for it. A secondary limit on a write
// holds writes for its "Retry-After" (at least a minute without one); a
// primary limit (nothing remaining, with a reset time) holds every request
// until the reset, or for its "Retry-After" when it names one.
//
// While held, a request waits and goes after the hold, one at a time in the
// order they came, each once the one before has its reply; a copy (same
// method, address and body) of a request already waiting is refused with the
// notice, and a poll (a GET the ETag cache could revalidate) is refused with
// GitHubError::rateLimited instead of waiting. `held` says when a request
// starts waiting.
//
// One process-wide hold, as GitHub's limits are the account's: every send of
// the client asks it. It holds nothing until a timing is installed (the
// session installs the model clock's); removing it lets every waiting
// request go and forgets the holds. GUI thread only.
class RequestHold final : public QObject {
    Q_OBJECT
public:
    struct Timing {
        std::function<QDateTime()> now;
        // Runs the action once, that many milliseconds from now, while the
        // context lives.
        std::function<void(qint64 ms, QObject* context, std::function<void()> action)> callAfter;
    };

    // What one request is to the hold.
    struct Ask {
        QString key; // method, address and body
        bool write = false;
        bool poll = false;
    };

    // Created on first use, never released.
    static RequestHold& shared();

    // Installs `owner`'s timing, replacing any other; clearTiming removes it
    // only while it is `owner`'s.
    void setTiming(const void* owner, Timing timing);
    void clearTiming(const void* owner);

    // Returns false at once when nothing holds the request back, else true
    // once its turn comes; a request that waited calls finished() once it has
    // its reply (or failed), which lets the next one go. Throws as above, and
    // NetworkError::cancelled when `cancel` fires while it waits.
    QCoro::Task<bool> admit(Ask ask, std::optional<Cancellation> cancel);
    void finished();

    // A reply GitHub refused for its rate limit, with the error it became.
    void refused(bool write, const GitHubError& limited);

    // When held requests of the kind may go; none while nothing is held.
    std::optional<QDateTime> until(bool write) const;

    // "GitHub asked to wait 60 s: sending at 14:02" (the local time, as the
    // rate limit's own texts write it); empty while nothing is held.
    QString notice(bool write) const;

Q_SIGNALS:
    // A request started waiting; `notice` says until when.
    void held(const QString& notice);

private:
    struct Waiter {
        Ask ask;
        std::coroutine_handle<> handle;
        bool* cancelled = nullptr; // in the waiting coroutine's frame
    };
    struct Hold {
        QDateTime until;
        qint64 asked = 0; // the seconds GitHub asked for
    };

    const Hold* holdFor(bool write) const;
    bool mustWait(const Ask& ask) const;
    void release();
    void scheduleRelease();

    RequestHold() = default;

    const void* m_owner = nullptr;
    std::optional<Timing> m_timing;
    std::optional<Hold> m_writes;
    std::optional<Hold> m_all;
    std::list<Waiter> m_waiting;
    // A request let go from the queue has not ended yet: the next waits for it.
    std::optional<bool> m_goingWrite;
};
