/*
 * Checks how the inbox passes from one run to the next through a cache file: one model is filled
 * and saved, then the file is read by a second model, by readInboxCache() or as raw JSON. Saving
 * goes through the model's file writer, so a test has to flush it or shut the model down before it
 * looks at the file. The tests share the one path from inboxCachePath(), and the fixture clears it
 * before each of them.
 */
#include "inbox/inbox_cache.h"

#include "root/app_model.h"
#include "support/manual_clock.h"
#include "platform/defaults.h"
#include "support/records.h"
#include "support/wait.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSemaphore>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {
// Its own names, apart from the files compiled with it.
namespace inbox_cache_test {

// The parity of the id decides privacy: id 1 gives a public repository and id 2 a private one, so
// a list of both takes each value through the cache. Of the permissions, admin is set and push is
// absent on purpose, which lets a test see how an absent optional is stored.
GHRepo repo(const QString& fullName, qint64 id)
{
    GHRepo made = Records::repo(fullName, id);
    made.isPrivate = id % 2 == 0;
    made.permissions = GHRepo::Permissions{.admin = true, .push = std::nullopt};
    return made;
}

// The label gives the record a list that isn't empty, so a round trip that lost nested values
// would show.
Conversation conversation(const QString& fullName, qint64 number)
{
    Conversation made = Records::pull(fullName, number);
    made.labels = {QStringLiteral("bug")};
    return made;
}

// A file that can't be opened and an empty one both give empty bytes; where the difference counts,
// ask QFile::exists instead.
QByteArray cacheBytes()
{
    QFile file(inboxCachePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The assertion leaves only this helper when the file can't be opened, and the calling test goes
// on. The file is closed on return, so the bytes are on disk before a model reads them.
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
        // Both removals come before the model is made, so that nothing left by an earlier test can
        // reach it, even while it is being constructed.
        QFile::remove(inboxCachePath());
        Defaults::shared().remove(QStringLiteral("repo"));
        model = makeModel({});
    }

    // An empty showcase list gives the normal mode, any entry gives showcase mode. The models
    // share the fixture's clock.
    std::unique_ptr<AppModel> makeModel(const QStringList& showcase)
    {
        return std::make_unique<AppModel>(AppModel::Setup{.clock = &clock, .showcase = showcase});
    }

    // mona with two repositories, app's conversations and the waiting inbox,
    // all loaded, app selected.
    void fill(AppModel& m)
    {
        m.session().setMe(GHUser{.login = QStringLiteral("mona"), .avatarUrl = QStringLiteral("https://a.test/m")});
        m.repositories().setRepos({repo(QStringLiteral("mona/app"), 1), repo(QStringLiteral("mona/lib"), 2)});
        m.repositories().setSelectedRepo(QStringLiteral("mona/app"));
        // The conversations belong to mona/app but the waiting item to mona/lib, so a mix-up of
        // the two lists can't go unseen.
        m.repositories().setConversations({conversation(QStringLiteral("mona/app"), 3)});
        // This flag and the one for the waiting inbox decide whether their lists are saved: with a
        // flag off, its list is written empty.
        m.repositories().setConversationsLoaded(true);
        m.inbox().setAllWaiting(
            {InboxItem{.item = conversation(QStringLiteral("mona/lib"), 9), .reason = InboxReason::assigned}});
        m.inbox().setEverywhereLoaded(true);
    }

    // The save only asks for the write; flush() holds the test until the writer has done it.
    // Without it the file might still be missing or old.
    static void saveAndWait(AppModel& m)
    {
        m.inbox().saveInboxCache();
        m.fileWriter().flush();
    }

    // Declared before the model, which keeps a pointer to it: members are destroyed in reverse
    // order, so the clock outlives the model.
    ManualClock clock;
    std::unique_ptr<AppModel> model;
};

TEST_F(InboxCacheTest, WhatOneRunSavesTheNextRunShows)
{
    fill(*model);
    saveAndWait(*model);

    auto next = makeModel({});
    // The spies are attached before the load, so they see its changes and nothing that came
    // before.
    QSignalSpy threadsLoaded(&next->repositories(), &Repositories::conversationsLoadedChanged);
    QSignalSpy reposChanges(&next->repositories().changes(), &ChangeCoalescer::changed);
    QSignalSpy inboxChanges(&next->inbox().changes(), &ChangeCoalescer::changed);
    ASSERT_TRUE(next->inbox().loadInboxCache());
    // Coalesced changes arrive later than the setters that cause them, so they have to settle
    // before they are counted.
    settleChanges();
    // One change of each for the whole load.
    using RepoChange = Repositories::Change;
    ASSERT_EQ(reposChanges.count(), 1);
    // The flags are compared as a whole: one too many fails just like one missing.
    EXPECT_EQ(reposChanges[0][0].value<ChangeCoalescer::Flags>(),
        ChangeCoalescer::flagsOf(RepoChange::repos | RepoChange::selectedRepo | RepoChange::conversations
            | RepoChange::conversationsLoaded));
    ASSERT_EQ(inboxChanges.count(), 1);
    EXPECT_EQ(inboxChanges[0][0].value<ChangeCoalescer::Flags>(),
        ChangeCoalescer::flagsOf(Inbox::Change::allWaiting | Inbox::Change::everywhereLoaded));
    EXPECT_EQ(next->session().me(), model->session().me());
    EXPECT_EQ(next->repositories().repos(), model->repositories().repos());
    EXPECT_EQ(next->repositories().selectedRepo(), QStringLiteral("mona/app"));
    EXPECT_EQ(next->repositories().conversations(), model->repositories().conversations());
    EXPECT_TRUE(next->repositories().conversationsLoaded());
    EXPECT_EQ(threadsLoaded.count(), 1);
    EXPECT_EQ(next->inbox().allWaiting(), model->inbox().allWaiting());
    EXPECT_TRUE(next->inbox().everywhereLoaded());
}

TEST_F(InboxCacheTest, TheFileHoldsTheStoredFormsUnderFieldNames)
{
    fill(*model);
    saveAndWait(*model);
    const QJsonObject file = QJsonDocument::fromJson(cacheBytes()).object();
    // QJsonObject gives its keys sorted, so this is the full set in alphabetical order, and a new
    // field in the file has to be added here.
    EXPECT_EQ(file.keys(), QStringList({"everywhere", "me", "repos", "threads", "threadsRepo"}));
    EXPECT_EQ(file.value("threadsRepo").toString(), QStringLiteral("mona/app"));
    const QJsonObject firstRepo = file.value("repos").toArray().first().toObject();
    EXPECT_EQ(firstRepo.value("fullName").toString(), QStringLiteral("mona/app"));
    // The first repository has id 1, so its value is false: a false is written out, unlike an
    // absent optional.
    EXPECT_TRUE(firstRepo.contains("private"));
    EXPECT_FALSE(firstRepo.contains("full_name"));
    EXPECT_FALSE(firstRepo.contains("description")); // absent optional fields are left out
    EXPECT_EQ(firstRepo.value("permissions").toObject().keys(), QStringList({"admin"}));
    EXPECT_TRUE(file.value("threads").toArray().first().toObject().contains("isPR"));
    const QJsonObject waiting = file.value("everywhere").toArray().first().toObject();
    // The reason is stored as a number, 5 for `assigned`. The default of -1 keeps a missing or
    // non-numeric value from passing.
    EXPECT_EQ(waiting.value("reason").toInt(-1), 5);
}

TEST_F(InboxCacheTest, UnloadedListsAreSavedEmptyAndNothingIsSavedWithoutUserRepositoriesOrSelection)
{
    fill(*model);
    // Only the flags are cleared. The model still holds both lists, so their being empty in the
    // file comes from the flags alone.
    model->repositories().setConversationsLoaded(false);
    model->inbox().setEverywhereLoaded(false);
    saveAndWait(*model);
    const std::optional<InboxCache> cache = readInboxCache();
    ASSERT_TRUE(cache);
    EXPECT_TRUE(cache->threads.isEmpty());
    EXPECT_TRUE(cache->everywhere.isEmpty());

    // Each gap takes away one of the three things a save needs, and the other two stay in place.
    const std::function<void(AppModel&)> gaps[] = {
        [](AppModel& m) { m.session().setMe(std::nullopt); },
        [](AppModel& m) { m.repositories().setRepos({}); },
        [](AppModel& m) { m.repositories().setSelectedRepo(std::nullopt); },
    };
    for (const auto& gap : gaps) {
        // The file from the save above would make the check below fail, and a new model each time
        // keeps the gaps from adding up.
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
    EXPECT_FALSE(showcase->inbox().loadInboxCache());
    EXPECT_FALSE(showcase->session().me());
    fill(*showcase);
    // Makes the showcase model differ from the cached one. With equal contents, a write would
    // leave the same bytes and go unnoticed.
    showcase->repositories().setConversations({});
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
    // The selection is made before the load. The cached conversations are those of mona/app, so
    // they don't fit mona/lib and stay out.
    onLib->repositories().setSelectedRepo(QStringLiteral("mona/lib"));
    ASSERT_TRUE(onLib->inbox().loadInboxCache());
    EXPECT_EQ(onLib->repositories().selectedRepo(), QStringLiteral("mona/lib"));
    EXPECT_TRUE(onLib->repositories().conversations().isEmpty());
    EXPECT_FALSE(onLib->repositories().conversationsLoaded());
    EXPECT_EQ(onLib->inbox().allWaiting().size(), 1);

    // A selection that is no longer among them becomes the first one.
    auto gone = makeModel({});
    gone->repositories().setSelectedRepo(QStringLiteral("mona/deleted"));
    ASSERT_TRUE(gone->inbox().loadInboxCache());
    EXPECT_EQ(gone->repositories().selectedRepo(), QStringLiteral("mona/app"));
    // The first repository is also the one the cached conversations belong to, so they come along.
    EXPECT_EQ(gone->repositories().conversations().size(), 1);
}

TEST_F(InboxCacheTest, AFileThatDoesNotDecodeOrHoldsNoRepositoryChangesNothing)
{
    fill(*model);
    saveAndWait(*model);
    // Each case below breaks one thing in a file that otherwise loads, so the refusal can have no
    // other cause.
    QJsonObject good = QJsonDocument::fromJson(cacheBytes()).object();
    QJsonObject noRepos = good;
    noRepos.insert("repos", QJsonArray{});
    QJsonObject noEverywhere = good;
    noEverywhere.remove("everywhere");
    QJsonObject badReason = good;
    QJsonArray items = badReason.value("everywhere").toArray();
    QJsonObject item = items.first().toObject();
    item.insert("reason", 8);
    // QJson values are copies: the changed item has to go back into the array, and the array into
    // the object, or the case would test the good file.
    items.replace(0, item);
    badReason.insert("everywhere", items);

    const struct {
        const char* label;
        // No value means that there is no file at all.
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
        QSignalSpy me(&m->session(), &Session::meChanged);
        QSignalSpy repos(&m->repositories(), &Repositories::reposChanged);
        EXPECT_FALSE(m->inbox().loadInboxCache());
        EXPECT_EQ(me.count() + repos.count(), 0);
        if (c.bytes) {
            EXPECT_EQ(cacheBytes(), *c.bytes); // left as it was
        }
    }
}

TEST_F(InboxCacheTest, ALaterWriteWinsAndShutDownWritesTheLastOne)
{
    // The writer is busy while both saves are asked; the one that waits is
    // replaced by the newer, which shut-down waits for.
    auto started = std::make_shared<QSemaphore>();
    auto release = std::make_shared<QSemaphore>();
    model->fileWriter().write(
        inboxCachePath() + QStringLiteral(".other"), [started, release]() -> std::optional<QJsonDocument> {
            started->release();
            release->acquire();
            return std::nullopt;
        });
    // Waits until the job is running. Only then is it certain that both saves queue up behind it.
    started->acquire();
    fill(*model);
    model->inbox().saveInboxCache();
    model->repositories().setConversations({conversation(QStringLiteral("mona/app"), 4)});
    model->inbox().saveInboxCache();
    // Has to come before shutDown(), which waits for the writer: the job would otherwise wait for
    // a release that never comes.
    release->release();
    model->shutDown();

    const std::optional<InboxCache> cache = readInboxCache();
    ASSERT_TRUE(cache);
    ASSERT_EQ(cache->threads.size(), 1);
    // The first save held number 3, the second number 4.
    EXPECT_EQ(cache->threads.first().number, 4);
}

TEST_F(InboxCacheTest, WritesAskedInTurnFinishInTurn)
{
    fill(*model);
    // Twenty saves, numbers 10 to 29, without a wait between them. Some may be replaced while they
    // queue, but the file has to end with the last.
    for (qint64 number = 10; number < 30; ++number) {
        model->repositories().setConversations({conversation(QStringLiteral("mona/app"), number)});
        model->inbox().saveInboxCache();
    }
    model->shutDown();
    EXPECT_EQ(readInboxCache()->threads.first().number, 29);
}

} // namespace inbox_cache_test
} // namespace
