#include "github/etag_cache.h"

#include <QMutexLocker>

ETags& ETags::shared()
{
    static ETags* cache = new ETags;
    return *cache;
}

std::optional<ETags::Entry> ETags::lookup(const QString& key) const
{
    QMutexLocker locker(&m_lock);
    if (const Entry* found = m_entries.object(key))
        return *found;
    return std::nullopt;
}

void ETags::store(const QString& key, const Entry& entry)
{
    QMutexLocker locker(&m_lock);
    // QCache trims room for a new key before it looks for an old one: taken
    // out first, a replaced key doesn't cost another key its place.
    m_entries.remove(key);
    m_entries.insert(key, new Entry(entry));
}

std::optional<QString> etagKey(const QNetworkRequest& request)
{
    const QUrl url = request.url();
    if (url.isEmpty())
        return std::nullopt;
    return url.toString(QUrl::FullyEncoded) + QLatin1Char('|') + QString::fromUtf8(request.rawHeader("Accept"));
}
