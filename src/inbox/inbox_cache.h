#pragma once

#include "github/gh_repo.h"
#include "github/gh_user.h"
#include "github/json_codec.h"
#include "records/conversation.h"
#include "inbox/inbox_item.h"

#include <QJsonDocument>
#include <QList>
#include <QString>

// The inbox the user last saw, kept so that the next start can show it before
// the network answers: "inbox-cache.json" in the application-support folder,
// one JSON object with every field below required, records in their stored
// form (field names as keys, absent optional fields left out). Written whole
// and atomically after every sync and waiting search; read once at start-up
// (Inbox::loadInboxCache). Neither happens in showcase mode.
struct InboxCache {
    GHUser me;
    QList<GHRepo> repos;
    QString threadsRepo; // the full name of the repository `threads` belongs to
    QList<Conversation> threads;
    QList<InboxItem> everywhere; // the waiting inbox over all repositories

    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"me">(&InboxCache::me),
            jsonField<"repos">(&InboxCache::repos),
            jsonField<"threadsRepo">(&InboxCache::threadsRepo),
            jsonField<"threads">(&InboxCache::threads),
            jsonField<"everywhere">(&InboxCache::everywhere),
        };
    }
    friend bool operator==(const InboxCache&, const InboxCache&) = default;
};

// The cache file's path; nothing is created.
QString inboxCachePath();

// The file's content for `cache`; the file is written compact, through the
// application's JsonFileWriter. Pure; any thread.
QJsonDocument inboxCacheDocument(const InboxCache& cache);

// The cache on disk; none when the file is missing or does not decode. Any
// thread.
std::optional<InboxCache> readInboxCache();
