#pragma once

#include <QByteArray>
#include <QCache>
#include <QMutex>
#include <QNetworkRequest>
#include <QString>

#include <optional>

// The last successful reply to each GET, kept in memory so that a repeated read
// is sent with "If-None-Match" and a 304 is answered from here. Entries are
// keyed by URL and "Accept" value (etagKey); at most `limit` are kept and the
// key used longest ago is forgotten first: a lookup that finds a key and a
// store both make it the youngest, so the lists polled every minute outlive
// any number of one-off reads. Nothing is written to disk.
//
// Thread-safe: every member takes the cache's own lock, never across waiting.
class ETags {
public:
    struct Entry {
        QByteArray etag; // as received, quotes and weak prefix included
        QByteArray data; // the reply body
        std::optional<QByteArray> link; // the reply's "Link" field, if it had one
    };

    static constexpr int limit = 400;

    // The process-wide cache the client uses; created on first use and never
    // released.
    static ETags& shared();

    std::optional<Entry> lookup(const QString& key) const;
    void store(const QString& key, const Entry& entry);

private:
    mutable QMutex m_lock;
    // QCache moves a key to the young end on every object() and insert().
    mutable QCache<QString, Entry> m_entries{limit};
};

// The request's absolute URL (query included), "|" and its "Accept" value
// (nothing after "|" without one); no key for a request without a URL.
std::optional<QString> etagKey(const QNetworkRequest& request);
