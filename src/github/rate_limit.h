#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMutex>

#include <optional>
#include <utility>

// The last reading of GitHub's core rate limit, taken from the
// "x-ratelimit-*" fields of every HTTP reply the client receives. Readings of
// other resources (search, GraphQL) never replace it; an incomplete reading
// changes nothing. Kept in memory only.
//
// Thread-safe: each member takes the record's own lock.
class RateLimit {
public:
    struct Snapshot {
        qint64 remaining = 0;
        qint64 limit = 0;
        QDateTime reset; // UTC
        bool operator==(const Snapshot&) const = default;
    };

    // The process-wide record the client writes; created on first use and
    // never released.
    static RateLimit& shared();

    // Header names match without regard to letter case.
    void record(const QList<std::pair<QByteArray, QByteArray>>& headers);
    std::optional<Snapshot> last() const;

private:
    mutable QMutex m_lock;
    std::optional<Snapshot> m_last;
};

// "x-ratelimit-reset" as a date: decimal seconds since 1970-01-01 UTC,
// fractions allowed (kept to the millisecond); no value for anything else.
std::optional<QDateTime> rateLimitResetTime(const QByteArray& text);

// "Retry-After" as GitHub sends it: a whole number of seconds, at most nine
// digits and nothing else; no value for any other text (an HTTP date included).
std::optional<qint64> retryAfterSeconds(const QByteArray& text);
