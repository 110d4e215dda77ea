/*
 * Deletes a fixed set of cache entries once and records that in a Defaults flag, which is read
 * first and set last. The form without arguments supplies the shared store and the user's cache
 * location.
 */
#include "github/old_url_cache.h"

#include "platform/bundle_info.h"
#include "platform/defaults.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
const QString flagKey = QStringLiteral("clearedOldURLCache");
}

void clearOldURLCache()
{
    clearOldURLCache(Defaults::shared(), QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation));
}

void clearOldURLCache(Defaults& defaults, const QString& cachesFolder)
{
    if (defaults.boolValue(flagKey))
        return;
    const QString identifier = QString::fromUtf8(bundle::identifier);
    // With no identifier the path would be the cache folder itself. Returning before the flag is
    // set lets a later call try again.
    if (identifier.isEmpty() || cachesFolder.isEmpty())
        return;
    const QDir folder(cachesFolder + QLatin1Char('/') + identifier);
    for (const char* name : {"Cache.db", "Cache.db-shm", "Cache.db-wal", "fsCachedData"}) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        const QFileInfo info(path);
        // A link is removed itself, never followed.
        if (info.isDir() && !info.isSymLink())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
    defaults.set(flagKey, true);
}
