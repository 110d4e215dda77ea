/*
 * Parks requests that a GitHub rate limit holds back and lets them go one at a time. A refusal
 * sets a hold in refused(); admit() then suspends the calling coroutine in m_waiting while a hold
 * or an earlier request is in front of it. A timer or finished() calls release(), which picks the
 * next waiter that no hold blocks and marks it in m_goingWrite until its caller reports
 * finished(). Coroutines resume through queued calls, so none runs inside the method that lets it
 * go.
 */
#include "github/request_hold.h"

#include "core/date_labels.h"
#include "github/github_error.h"
#include "github/network_error.h"

#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace {

Q_LOGGING_CATEGORY(lcHold, "quillmore.github")

// GitHub's advice for a secondary limit that names no wait.
constexpr qint64 secondaryWaitSeconds = 60;

// Rounds up to whole seconds and gives at least 1: 1200 ms is (1200 + 999) / 1000 = 2, and a
// moment already past is 1.
qint64 secondsUntil(const QDateTime& now, const QDateTime& until)
{
    return std::max<qint64>((now.msecsTo(until) + 999) / 1000, 1);
}

} // namespace

RequestHold& RequestHold::shared()
{
    static RequestHold* hold = new RequestHold;
    return *hold;
}

void RequestHold::setTiming(const void* owner, Timing timing)
{
    // The current owner passes the check in clearTiming, so the old timing's holds and waiters are
    // gone before the new one comes in.
    clearTiming(m_owner);
    m_owner = owner;
    m_timing = std::move(timing);
}

void RequestHold::clearTiming(const void* owner)
{
    // A late call from an owner that was replaced leaves the newer timing alone.
    if (owner != m_owner)
        return;
    m_owner = nullptr;
    m_timing.reset();
    m_writes.reset();
    m_all.reset();
    m_goingWrite.reset();
    // Nothing holds them any more: each goes on its next turn.
    for (const Waiter& waiting : std::exchange(m_waiting, {}))
        QMetaObject::invokeMethod(
            this, [handle = waiting.handle] { handle.resume(); }, Qt::QueuedConnection);
}

// A write is under both holds, a read under m_all only; of two that apply, the later end counts.
// An ended hold stays stored and is skipped by the comparison with now. The pointer leads into the
// members, so use it before they change.
const RequestHold::Hold* RequestHold::holdFor(bool write) const
{
    if (!m_timing)
        return nullptr;
    const QDateTime now = m_timing->now();
    const Hold* all = m_all && m_all->until > now ? &*m_all : nullptr;
    const Hold* writes = write && m_writes && m_writes->until > now ? &*m_writes : nullptr;
    if (all && writes)
        return all->until >= writes->until ? all : writes;
    return all ? all : writes;
}

bool RequestHold::mustWait(const Ask& ask) const
{
    if (holdFor(ask.write))
        return true;
    // A write goes behind every waiter and behind a released request still under way, even once
    // the hold has ended.
    if (ask.write)
        return !m_waiting.empty() || m_goingWrite.has_value();
    // Reads wait only behind reads: a queue of writes doesn't hold them.
    return (m_goingWrite && !*m_goingWrite)
        || std::any_of(m_waiting.begin(), m_waiting.end(), [](const Waiter& w) { return !w.ask.write; });
}

QCoro::Task<bool> RequestHold::admit(Ask ask, std::optional<Cancellation> cancel)
{
    if (!mustWait(ask))
        co_return false;
    // With only the queue in front and no hold, polls and copies wait like the rest and `held` is
    // not emitted.
    if (const Hold* hold = holdFor(ask.write)) {
        if (ask.poll)
            throw GitHubError::rateLimited(hold->until, secondsUntil(m_timing->now(), hold->until));
        const bool copy = std::any_of(
            m_waiting.begin(), m_waiting.end(), [&](const Waiter& waiting) { return waiting.ask.key == ask.key; });
        if (copy)
            throw GitHubError::message(notice(ask.write));
        Q_EMIT held(notice(ask.write));
    }

    // Lives in the coroutine's frame, so its address stays good while the request waits and also
    // identifies its waiter.
    bool cancelled = false;
    QMetaObject::Connection onCancel;
    struct Suspend {
        RequestHold* hold;
        Waiter waiter;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle)
        {
            waiter.handle = handle;
            hold->m_waiting.push_back(waiter);
            // Without a running hold this arms nothing; the waiter then goes when finished() or a
            // timer set earlier reaches it.
            hold->scheduleRelease();
        }
        void await_resume() const noexcept { }
    };
    if (cancel) {
        onCancel = cancel->onCancel(this, [this, flag = &cancelled] {
            const auto waiting = std::find_if(
                m_waiting.begin(), m_waiting.end(), [flag](const Waiter& w) { return w.cancelled == flag; });
            // Not in the list means already released: the request goes on and the flag stays
            // untouched.
            if (waiting == m_waiting.end())
                return;
            *flag = true;
            // Copied out first, as erase destroys the waiter that holds it.
            const std::coroutine_handle<> handle = waiting->handle;
            m_waiting.erase(waiting);
            QMetaObject::invokeMethod(
                this, [handle] { handle.resume(); }, Qt::QueuedConnection);
        });
    }
    // Named: GCC 12 destroys a temporary awaiter twice across co_await.
    Suspend suspend{this, Waiter{std::move(ask), {}, &cancelled}};
    co_await suspend;
    disconnect(onCancel);
    // A cancelled waiter left the queue without setting m_goingWrite, so it owes no finished().
    if (cancelled)
        throw NetworkError::cancelled();
    co_return true;
}

void RequestHold::finished()
{
    m_goingWrite.reset();
    release();
}

void RequestHold::release()
{
    // A timer that fires while a released request is under way does nothing; finished() takes up
    // the queue again.
    if (m_goingWrite)
        return;
    // Takes the first waiter that may go, not simply the front: once only writes are held, a read
    // passes the writes before it.
    const auto next = std::find_if(
        m_waiting.begin(), m_waiting.end(), [this](const Waiter& waiting) { return !holdFor(waiting.ask.write); });
    if (next == m_waiting.end()) {
        scheduleRelease();
        return;
    }
    // A set value means a request is under way; true or false tells a write from a read, which
    // lets mustWait send reads past a write.
    m_goingWrite = next->ask.write;
    const std::coroutine_handle<> handle = next->handle;
    m_waiting.erase(next);
    QMetaObject::invokeMethod(
        this, [handle] { handle.resume(); }, Qt::QueuedConnection);
}

void RequestHold::scheduleRelease()
{
    if (m_waiting.empty() || !m_timing)
        return;
    const QDateTime now = m_timing->now();
    std::optional<QDateTime> first;
    // Wakes at the earliest end. With writes held for 60 s and everything for 3600 s, release()
    // runs at 60 s, finds nothing that may go and arms the timer for the rest.
    for (const std::optional<Hold>& hold : {m_writes, m_all}) {
        if (hold && hold->until > now && (!first || hold->until < *first))
            first = hold->until;
    }
    if (first)
        m_timing->callAfter(now.msecsTo(*first), this, [this] { release(); });
}

void RequestHold::refused(bool write, const GitHubError& limited)
{
    const GitHubError::RateLimited* limit = limited.as<GitHubError::RateLimited>();
    if (!limit || !m_timing)
        return;
    const QDateTime now = m_timing->now();
    // Only a refusal with nothing remaining carries the reset: the primary limit.
    const bool primary = limit->reset.has_value();
    // A secondary limit met by a read sets no hold.
    if (!primary && !write)
        return;
    const QDateTime until = limit->retryAfter ? now.addSecs(*limit->retryAfter)
        : primary                             ? *limit->reset
                                              : now.addSecs(secondaryWaitSeconds);
    if (until <= now)
        return;
    std::optional<Hold>& hold = primary ? m_all : m_writes;
    // A hold only grows: with one until 14:05, a refusal that names 14:02 changes nothing.
    if (!hold || hold->until < until)
        hold = Hold{until, secondsUntil(now, until)};
    qCInfo(lcHold).noquote() << QStringLiteral("GitHub's rate limit holds %1 until %2.")
                                    .arg(primary ? QStringLiteral("every request") : QStringLiteral("writes"),
                                        hold->until.toString(Qt::ISODate));
    scheduleRelease();
}

std::optional<QDateTime> RequestHold::until(bool write) const
{
    const Hold* hold = holdFor(write);
    return hold ? std::optional(hold->until) : std::nullopt;
}

QString RequestHold::notice(bool write) const
{
    const Hold* hold = holdFor(write);
    if (!hold)
        return {};
    // `asked` is fixed when the hold is set, so the text gives the wait asked for, not what is
    // left. Minutes round up: 119 stays "119 s", 121 becomes (121 + 59) / 60 = 3 min.
    const QString wait = hold->asked < 120 ? QStringLiteral("%1 s").arg(hold->asked)
                                           : QStringLiteral("%1 min").arg((hold->asked + 59) / 60);
    return QStringLiteral("GitHub asked to wait %1: sending at %2").arg(wait, timeLabel(hold->until));
}
