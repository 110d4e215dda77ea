/*
 * Checks that clearing the cached files happens once per defaults file, and that it takes the
 * listed entries and leaves the rest. The fixture keeps a temporary settings file and a temporary
 * caches root, and builds the folder named by the bundle identifier below that root, because
 * clearOldURLCache is handed just the root. The tests then look at both the files left behind and
 * the clearedOldURLCache flag.
 */
#include "github/old_url_cache.h"

#include "platform/bundle_info.h"
#include "platform/defaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace old_url_cache_test {

class OldURLCache : public ::testing::Test {
protected:
    void SetUp() override { cacheFolder = caches.path() + QLatin1Char('/') + QLatin1String(bundle::identifier); }

    void make(const QString& name)
    {
        // Opening a QFile creates the file but no folders, and mkpath succeeds when the folder is
        // already there, so make can be called repeatedly.
        QDir().mkpath(cacheFolder);
        QFile file(cacheFolder + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    bool exists(const QString& name) const { return QFileInfo::exists(cacheFolder + QLatin1Char('/') + name); }

    QTemporaryDir settings;
    QTemporaryDir caches;
    Defaults defaults{settings.filePath(QStringLiteral("defaults.json"))};
    QString cacheFolder;
};

TEST_F(OldURLCache, RemovesTheFourEntriesOnceAndKeepsTheFolder)
{
    for (const char* name : {"Cache.db", "Cache.db-shm", "Cache.db-wal", "keep.txt"})
        make(QLatin1String(name));
    QDir().mkpath(cacheFolder + QStringLiteral("/fsCachedData/ab"));

    clearOldURLCache(defaults, caches.path());

    for (const char* name : {"Cache.db", "Cache.db-shm", "Cache.db-wal", "fsCachedData"})
        EXPECT_FALSE(exists(QLatin1String(name))) << name;
    EXPECT_TRUE(exists(QStringLiteral("keep.txt")));
    EXPECT_TRUE(defaults.boolValue(QStringLiteral("clearedOldURLCache")));

    // With the flag now set, a new Cache.db must outlive the second call.
    make(QStringLiteral("Cache.db"));
    clearOldURLCache(defaults, caches.path());
    EXPECT_TRUE(exists(QStringLiteral("Cache.db")));
}

TEST_F(OldURLCache, NothingToRemoveStillSetsTheFlag)
{
    clearOldURLCache(defaults, caches.path());

    EXPECT_TRUE(defaults.boolValue(QStringLiteral("clearedOldURLCache")));
}

} // namespace old_url_cache_test
} // namespace
