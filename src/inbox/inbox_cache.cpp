#include "inbox/inbox_cache.h"

#include "agents/clone_finder.h"
#include "model/app_model.h"
#include "platform/app_folders.h"
#include "platform/atomic_file.h"

#include <QFile>
#include <QJsonDocument>
#include <QThreadPool>

#include <algorithm>

namespace {

// Below the pool's default, so that a cache write never holds up other work.
constexpr int backgroundPriority = -1;

}

QString inboxCachePath()
{
    return appSupportFolder() + QStringLiteral("/inbox-cache.json");
}

void writeInboxCache(const InboxCache& cache)
{
    const QByteArray bytes = QJsonDocument(encodeJsonValue(cache).toObject()).toJson(QJsonDocument::Compact);
    const QString path = inboxCachePath();
    QThreadPool::globalInstance()->start(
        [path, bytes] {
            // Made owner-only when missing; a failure shows in the write, which is ignored.
            AppFolders::applicationSupport();
            AtomicFile::write(path, bytes);
        },
        backgroundPriority);
}

std::optional<InboxCache> readInboxCache()
{
    QFile file(inboxCachePath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    try {
        return decodeJson<InboxCache>(file.readAll(), JsonKeys::fieldNames);
    } catch (const JsonDecodingError&) {
        return std::nullopt;
    }
}

void AppModel::saveInboxCache()
{
    if (isShowcase() || !m_me || m_repos.isEmpty() || !m_selectedRepo)
        return;
    writeInboxCache(InboxCache {
        .me = *m_me,
        .repos = m_repos,
        .threadsRepo = *m_selectedRepo,
        .threads = m_threadsLoaded ? m_threads : QList<Conversation> {},
        .everywhere = m_everywhereLoaded ? m_allWaiting : QList<InboxItem> {},
    });
}

bool AppModel::loadInboxCache()
{
    if (isShowcase())
        return false;
    const std::optional<InboxCache> cache = readInboxCache();
    if (!cache || cache->repos.isEmpty())
        return false;
    setMe(cache->me);
    setRepos(cache->repos);
    const bool selectionListed = m_selectedRepo
        && std::any_of(cache->repos.cbegin(), cache->repos.cend(),
            [this](const GHRepo& repo) { return repo.fullName == *m_selectedRepo; });
    if (!selectionListed)
        setSelectedRepo(cache->repos.first().fullName);
    if (m_selectedRepo == cache->threadsRepo && !cache->threads.isEmpty()) {
        setThreads(cache->threads);
        setThreadsLoaded(true);
    }
    if (!cache->everywhere.isEmpty()) {
        setAllWaiting(cache->everywhere);
        setEverywhereLoaded(true);
    }
    return true;
}
