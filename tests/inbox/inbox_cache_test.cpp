#include "inbox/inbox_cache.h"

#include "model/app_model.h"
#include "model/manual_clock.h"
#include "platform/defaults.h"
#include "support/records.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>

namespace {

GHRepo repo(const QString& fullName, qint64 id)
{
    GHRepo made = Records::repo(fullName, id);
    made.isPrivate = id % 2 == 0;
    made.permissions = GHRepo::Permissions {.admin = true, .push = std::nullopt};
    return made;
}

Conversation conversation(const QString& fullName, qint64 number)
{
    Conversation made = Records::pull(fullName, number);
    made.labels = {QStringLiteral("bug")};
    return made;
}

QByteArray cacheBytes()
{
    QFile file(inboxCachePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeCacheFile(const QByteArray& bytes)
{
    QFile file(inboxCachePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class InboxCacheTest : public ::testing::Test {
protected:
    InboxCacheTest()
    {
        QFile::remove(inboxCachePath());
        Defaults::shared().remove(QStringLiteral("repo"));
        model = makeModel({});
    }

    std::unique_ptr<AppModel> makeModel(const QStringList& showcase)
    {
        return std::make_unique<AppModel>(AppModel::Setup {.clock = &clock, .showcase = showcase});
    }

    // mona with two repositories, app's conversations and the waiting inbox,
    // all loaded, app selected.
    void fill(AppModel& m)
    {
        m.setMe(GHUser {.login = QStringLiteral("mona"), .avatarUrl = QStringLiteral("https://a.test/m")});
        m.setRepos({repo(QStringLiteral("mona/app"), 1), repo(QStringLiteral("mona/lib"), 2)});
        m.setSelectedRepo(QStringLiteral("mona/app"));
        m.setThreads({conversation(QStringLiteral("mona/app"), 3)});
        m.setThreadsLoaded(true);
        m.setAllWaiting({InboxItem {.item = conversation(QStringLiteral("mona/lib"), 9), .reason = InboxReason::assigned}});
        m.setEverywhereLoaded(true);
    }

    static void saveAndWait(AppModel& m)
    {
        m.saveInboxCache();
        QThreadPool::globalInstance()->waitForDone();
    }

    ManualClock clock;
    std::unique_ptr<AppModel> model;
};

TEST_F(InboxCacheTest, WhatOneRunSavesTheNextRunShows)
{
    fill(*model);
    saveAndWait(*model);

    auto next = makeModel({});
    QSignalSpy threadsLoaded(next.get(), &AppModel::threadsLoadedChanged);
    ASSERT_TRUE(next->loadInboxCache());
    EXPECT_EQ(next->me(), model->me());
    EXPECT_EQ(next->repos(), model->repos());
    EXPECT_EQ(next->selectedRepo(), QStringLiteral("mona/app"));
    EXPECT_EQ(next->threads(), model->threads());
    EXPECT_TRUE(next->threadsLoaded());
    EXPECT_EQ(threadsLoaded.count(), 1);
    EXPECT_EQ(next->allWaiting(), model->allWaiting());
    EXPECT_TRUE(next->everywhereLoaded());
}

TEST_F(InboxCacheTest, TheFileHoldsTheStoredFormsUnderFieldNames)
{
    fill(*model);
    saveAndWait(*model);
    const QJsonObject file = QJsonDocument::fromJson(cacheBytes()).object();
    EXPECT_EQ(file.keys(), QStringList({"everywhere", "me", "repos", "threads", "threadsRepo"}));
    EXPECT_EQ(file.value("threadsRepo").toString(), QStringLiteral("mona/app"));
    const QJsonObject firstRepo = file.value("repos").toArray().first().toObject();
    EXPECT_EQ(firstRepo.value("fullName").toString(), QStringLiteral("mona/app"));
    EXPECT_TRUE(firstRepo.contains("private"));
    EXPECT_FALSE(firstRepo.contains("full_name"));
    EXPECT_FALSE(firstRepo.contains("description")); // absent optional fields are left out
    EXPECT_EQ(firstRepo.value("permissions").toObject().keys(), QStringList({"admin"}));
    EXPECT_TRUE(file.value("threads").toArray().first().toObject().contains("isPR"));
    const QJsonObject waiting = file.value("everywhere").toArray().first().toObject();
    EXPECT_EQ(waiting.value("reason").toInt(-1), 5);
}

TEST_F(InboxCacheTest, UnloadedListsAreSavedEmptyAndNothingIsSavedWithoutUserRepositoriesOrSelection)
{
    fill(*model);
    model->setThreadsLoaded(false);
    model->setEverywhereLoaded(false);
    saveAndWait(*model);
    const std::optional<InboxCache> cache = readInboxCache();
    ASSERT_TRUE(cache);
    EXPECT_TRUE(cache->threads.isEmpty());
    EXPECT_TRUE(cache->everywhere.isEmpty());

    const std::function<void(AppModel&)> gaps[] = {
        [](AppModel& m) { m.setMe(std::nullopt); },
        [](AppModel& m) { m.setRepos({}); },
        [](AppModel& m) { m.setSelectedRepo(std::nullopt); },
    };
    for (const auto& gap : gaps) {
        QFile::remove(inboxCachePath());
        auto m = makeModel({});
        fill(*m);
        gap(*m);
        saveAndWait(*m);
        EXPECT_FALSE(QFile::exists(inboxCachePath()));
    }
}

TEST_F(InboxCacheTest, ShowcaseModeNeitherReadsNorWrites)
{
    fill(*model);
    saveAndWait(*model);
    const QByteArray before = cacheBytes();

    auto showcase = makeModel({QStringLiteral("octo/app")});
    EXPECT_FALSE(showcase->loadInboxCache());
    EXPECT_FALSE(showcase->me());
    fill(*showcase);
    showcase->setThreads({});
    saveAndWait(*showcase);
    EXPECT_EQ(cacheBytes(), before);
}

TEST_F(InboxCacheTest, TheSelectionAndTheConversationsFollowTheCachedRepositories)
{
    fill(*model);
    saveAndWait(*model);

    // Another repository selected at start: user, repositories and the
    // waiting inbox come from the cache, the conversations don't.
    auto onLib = makeModel({});
    onLib->setSelectedRepo(QStringLiteral("mona/lib"));
    ASSERT_TRUE(onLib->loadInboxCache());
    EXPECT_EQ(onLib->selectedRepo(), QStringLiteral("mona/lib"));
    EXPECT_TRUE(onLib->threads().isEmpty());
    EXPECT_FALSE(onLib->threadsLoaded());
    EXPECT_EQ(onLib->allWaiting().size(), 1);

    // A selection that is no longer among them becomes the first one.
    auto gone = makeModel({});
    gone->setSelectedRepo(QStringLiteral("mona/deleted"));
    ASSERT_TRUE(gone->loadInboxCache());
    EXPECT_EQ(gone->selectedRepo(), QStringLiteral("mona/app"));
    EXPECT_EQ(gone->threads().size(), 1);
}

TEST_F(InboxCacheTest, AFileThatDoesNotDecodeOrHoldsNoRepositoryChangesNothing)
{
    fill(*model);
    saveAndWait(*model);
    QJsonObject good = QJsonDocument::fromJson(cacheBytes()).object();
    QJsonObject noRepos = good;
    noRepos.insert("repos", QJsonArray {});
    QJsonObject noEverywhere = good;
    noEverywhere.remove("everywhere");
    QJsonObject badReason = good;
    QJsonArray items = badReason.value("everywhere").toArray();
    QJsonObject item = items.first().toObject();
    item.insert("reason", 8);
    items.replace(0, item);
    badReason.insert("everywhere", items);

    const struct {
        const char* label;
        std::optional<QByteArray> bytes;
    } cases[] = {
        {"missing", std::nullopt},
        {"not JSON", QByteArray("{\"me\":")},
        {"no repositories", QJsonDocument(noRepos).toJson()},
        {"no waiting list", QJsonDocument(noEverywhere).toJson()},
        {"a reason out of range", QJsonDocument(badReason).toJson()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QFile::remove(inboxCachePath());
        if (c.bytes)
            writeCacheFile(*c.bytes);
        auto m = makeModel({});
        QSignalSpy me(m.get(), &AppModel::meChanged);
        QSignalSpy repos(m.get(), &AppModel::reposChanged);
        EXPECT_FALSE(m->loadInboxCache());
        EXPECT_EQ(me.count() + repos.count(), 0);
        if (c.bytes)
            EXPECT_EQ(cacheBytes(), *c.bytes); // left as it was
    }
}

}
