/*
 * Saves what the inbox shows to a JSON file and puts it back later. Saving gathers the user,
 * repositories, threads and waiting items from the session, the repositories model and the inbox
 * itself; loading pushes the same parts back through their setters, so observers see ordinary
 * changes. A snapshot from beforeCache, taken before a load, lets takeBackCache undo it.
 */
#include "inbox/inbox_cache.h"

#include "inbox/inbox.h"
#include "model/repositories.h"
#include "model/session.h"
#include "platform/json_file_writer.h"
#include "platform/app_folders.h"

#include <QFile>

#include <algorithm>

QString inboxCachePath() { return AppFolders::applicationSupportPath() + QStringLiteral("/inbox-cache.json"); }

QJsonDocument inboxCacheDocument(const InboxCache& cache) { return QJsonDocument(encodeJsonValue(cache).toObject()); }

std::optional<InboxCache> readInboxCache()
{
    // A first start has no file, so failing to open it is an ordinary result and gives none, just
    // as undecodable content does.
    QFile file(inboxCachePath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    try {
        return decodeJson<InboxCache>(file.readAll(), JsonKeys::fieldNames);
    } catch (const JsonDecodingError&) {
        return std::nullopt;
    }
}

void Inbox::saveInboxCache()
{
    const std::optional<GHUser>& me = m_session.me();
    const Repositories& repos = m_repositories;
    // A cache needs a user, a repository list and a selection; with one missing, nothing is
    // written and an earlier file stays as it is.
    if (m_session.isShowcase() || !me || repos.repos().isEmpty() || !repos.selectedRepo())
        return;
    // Lists that haven't loaded are stored empty, and loading takes an empty list as not loaded.
    const InboxCache cache{
        .me = *me,
        .repos = repos.repos(),
        .threadsRepo = *repos.selectedRepo(),
        .threads = repos.conversationsLoaded() ? repos.conversations() : QList<Conversation>{},
        .everywhere = m_everywhereLoaded ? m_allWaiting : QList<InboxItem>{},
    };
    m_writer.write(inboxCachePath(), inboxCacheDocument(cache), QJsonDocument::Compact);
}

bool Inbox::loadInboxCache() { return loadInboxCache(m_session.isShowcase() ? std::nullopt : readInboxCache()); }

bool Inbox::loadInboxCache(const std::optional<InboxCache>& cache)
{
    if (m_session.isShowcase())
        return false;
    if (!cache || cache->repos.isEmpty())
        return false;
    Repositories& repos = m_repositories;
    // The views see the whole cache at once: one change of each object.
    const ChangeCoalescer::Quiet reposLoad = repos.changes().quiet();
    const ChangeCoalescer::Quiet inboxLoad = m_changes.quiet();
    m_session.setMe(cache->me);
    repos.setRepos(cache->repos);
    const std::optional<QString> selected = repos.selectedRepo();
    // The current selection stays if the cached list has it; otherwise the first cached repository
    // is selected, which the check above guarantees to exist.
    const bool selectionListed = selected
        && std::any_of(cache->repos.cbegin(), cache->repos.cend(),
            [&selected](const GHRepo& repo) { return repo.fullName == *selected; });
    if (!selectionListed)
        repos.setSelectedRepo(cache->repos.first().fullName);
    // Threads are restored only under the repository they came from: with "o/a" selected and
    // threads of "o/b", they are left out and the loaded flag isn't touched.
    if (repos.selectedRepo() == cache->threadsRepo && !cache->threads.isEmpty()) {
        repos.setConversations(cache->threads);
        repos.setConversationsLoaded(true);
    }
    if (!cache->everywhere.isEmpty()) {
        setAllWaiting(cache->everywhere);
        setEverywhereLoaded(true);
    }
    return true;
}

Inbox::CacheShown Inbox::beforeCache() const
{
    const Repositories& repos = m_repositories;
    // Positional, so the order must match the members of CacheShown.
    return {m_session.me(), repos.repos(), repos.selectedRepo(), repos.conversations(), repos.conversationsLoaded(),
        m_allWaiting, m_everywhereLoaded};
}

void Inbox::takeBackCache(const CacheShown& before)
{
    Repositories& repos = m_repositories;
    const ChangeCoalescer::Quiet reposLoad = repos.changes().quiet();
    const ChangeCoalescer::Quiet inboxLoad = m_changes.quiet();
    m_session.setMe(before.me);
    repos.setRepos(before.repos);
    repos.setSelectedRepo(before.selectedRepo);
    repos.setConversations(before.conversations);
    repos.setConversationsLoaded(before.conversationsLoaded);
    setAllWaiting(before.allWaiting);
    setEverywhereLoaded(before.everywhereLoaded);
}
