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
    const auto found = m_entries.constFind(key);
    if (found == m_entries.cend())
        return std::nullopt;
    return *found;
}

void ETags::store(const QString& key, const Entry& entry)
{
    QMutexLocker locker(&m_lock);
    const bool isNew = !m_entries.contains(key);
    m_entries.insert(key, entry);
    if (isNew)
        m_order.push_back(key);
    while (m_order.size() > size_t(limit)) {
        m_entries.remove(m_order.front());
        m_order.pop_front();
    }
}

std::optional<QString> etagKey(const QNetworkRequest& request)
{
    const QUrl url = request.url();
    if (url.isEmpty())
        return std::nullopt;
    return url.toString(QUrl::FullyEncoded) + QLatin1Char('|') + QString::fromUtf8(request.rawHeader("Accept"));
}
