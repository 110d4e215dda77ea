/*
 * Exercises a key-value store kept in one JSON file: how values read back by type, what survives a
 * reopening, when a change is signalled, and what a failed or killed save leaves on disk. Every
 * test works in a temporary folder of its own, so none sees another's file. The last two lay a
 * managed file over the store, whose keys win over those set by the user.
 */
#include "platform/atomic_file.h"
#include "platform/defaults.h"
#include "platform/managed_defaults.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace defaults_test {

class DefaultsTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath(QStringLiteral("defaults.json")); }
    // A file that cannot be opened reads as empty, so a test comparing before and after must first
    // make sure there was something to compare.
    QByteArray fileBytes() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

TEST_F(DefaultsTest, ReadsEachTypeStrictly)
{
    Defaults d(path());
    d.set(QStringLiteral("count"), 12);
    d.set(QStringLiteral("text"), QStringLiteral("12"));
    d.set(QStringLiteral("flag"), true);
    d.set(QStringLiteral("ratio"), 2.75);
    d.set(QStringLiteral("list"), QJsonArray{QStringLiteral("a"), QStringLiteral("b")});
    d.set(QStringLiteral("mixed"), QJsonArray{QStringLiteral("a"), 1});

    EXPECT_EQ(d.integer(QStringLiteral("count"), -1), 12);
    EXPECT_EQ(d.integer(QStringLiteral("text"), -1), -1) << "a stored text is not an integer";
    // A fraction is cut off, 2.75 to 2, neither rounded to 3 nor refused; a flag counts as 1.
    EXPECT_EQ(d.integer(QStringLiteral("ratio"), -1), 2);
    EXPECT_EQ(d.integer(QStringLiteral("flag"), -1), 1);
    EXPECT_EQ(d.integer(QStringLiteral("missing"), -1), -1);

    EXPECT_TRUE(d.boolValue(QStringLiteral("flag")));
    // A number other than zero, here 12, reads as true.
    EXPECT_TRUE(d.boolValue(QStringLiteral("count")));
    // Both fallbacks are tried, since a fixed answer would pass with just one of them.
    EXPECT_TRUE(d.boolValue(QStringLiteral("text"), true)) << "a text reads as the fallback";
    EXPECT_FALSE(d.boolValue(QStringLiteral("text"), false));

    EXPECT_DOUBLE_EQ(d.doubleValue(QStringLiteral("ratio"), -1), 2.75);
    EXPECT_DOUBLE_EQ(d.doubleValue(QStringLiteral("text"), -1), -1);

    EXPECT_EQ(d.string(QStringLiteral("text")), QStringLiteral("12"));
    EXPECT_EQ(d.string(QStringLiteral("count")), std::nullopt);
    EXPECT_EQ(d.stringList(QStringLiteral("list")), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // One entry that is not a text voids the whole list; the texts beside it are not returned
    // alone.
    EXPECT_EQ(d.stringList(QStringLiteral("mixed")), std::nullopt);
}

TEST_F(DefaultsTest, KeepsKeysWithDotsAndSlashesAcrossRestarts)
{
    const QString repoKey = QStringLiteral("allowedCommands.octo-org/hello.world");
    const QString big = QStringLiteral("id.big");
    {
        Defaults d(path());
        d.set(repoKey, QJsonArray{QStringLiteral("npm test")});
        d.set(QStringLiteral("notify.reviews"), false);
        // This is 2^53 + 1, the first whole number a double cannot hold. Passed through a double
        // on the way to the file or back, it would end in 992.
        d.set(big, QJsonValue(qint64(9007199254740993)));
    }
    // The first store is gone by now, so whatever this one knows was read from the file.
    Defaults again(path());
    EXPECT_EQ(again.stringList(repoKey), QStringList{QStringLiteral("npm test")});
    EXPECT_TRUE(again.contains(QStringLiteral("notify.reviews")));
    EXPECT_FALSE(again.boolValue(QStringLiteral("notify.reviews"), true));
    // Dots in a key do not nest, so the part before the first dot is no key of its own.
    EXPECT_FALSE(again.contains(QStringLiteral("allowedCommands")));
    EXPECT_EQ(again.integer(big), qint64(9007199254740993));
}

TEST_F(DefaultsTest, SignalsOnlyRealChanges)
{
    Defaults d(path());
    QSignalSpy spy(&d, &Defaults::changed);
    d.set(QStringLiteral("k"), 1);
    d.set(QStringLiteral("k"), 1);
    d.remove(QStringLiteral("absent"));
    d.remove(QStringLiteral("k"));
    // Four calls make two signals: setting 1 over 1 and removing an absent key change nothing.
    ASSERT_EQ(spy.size(), 2);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("k"));
    EXPECT_FALSE(d.contains(QStringLiteral("k")));
}

TEST_F(DefaultsTest, FailedWriteLeavesTheOldFile)
{
    Defaults d(path());
    ASSERT_TRUE(d.set(QStringLiteral("small"), 1));
    const QByteArray before = fileBytes();
    ASSERT_FALSE(before.isEmpty());

    // A file-size limit makes the write fail for real, also when running as root.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Once it is
    // ignored, the write returns an error instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = old;
    // Only the soft limit is lowered, so it can be raised again without special rights. The value
    // set below takes 200 KiB and cannot fit in 64.
    tight.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &tight);
    const bool written = d.set(QStringLiteral("large"), QString(200 * 1024, QLatin1Char('x')));
    // Limit and signal handling hold for the whole process, so both are put back before the
    // checks.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(fileBytes(), before);
    EXPECT_TRUE(d.contains(QStringLiteral("large"))) << "the value still holds for this run";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("defaults.json")})
        << "no temporary file is left behind";
}

TEST_F(DefaultsTest, TheNextWriteRemovesTheCopyOfAKilledSave)
{
    Defaults d(path());
    ASSERT_TRUE(d.set(QStringLiteral("k"), 1));
    // The name has the shape of a leftover copy: the file's own name, a dot and six letters. The
    // time set below, an hour back, keeps it from passing for a save in flight.
    QFile copy(path() + QStringLiteral(".qWzRtY"));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write("{\"k\": 1}");
    // Bytes must reach the file before its time is set, as a later write would move the time to
    // now.
    ASSERT_TRUE(copy.flush());
    ASSERT_TRUE(copy.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime));
    copy.close();

    // The value has to differ, because setting 1 again would be no change.
    ASSERT_TRUE(d.set(QStringLiteral("k"), 2));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("defaults.json")});
}

TEST_F(DefaultsTest, WritesAnOwnerOnlyFile)
{
    Defaults d(path());
    d.set(QStringLiteral("k"), 1);
    // The mask looks at reading by the group and by others; the owner's own bits do not matter.
    EXPECT_EQ(QFile::permissions(path()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
}

TEST_F(DefaultsTest, ManagedKeysWinAndCannotBeChangedAway)
{
    const QString managedPath = dir.filePath(QStringLiteral("managed.json"));
    ASSERT_TRUE(AtomicFile::write(managedPath, R"({"DisableMissions": true, "missionCap": 5})").ok);
    // The store gets a pointer to this object, so it is declared first and outlives the store.
    const ManagedDefaults managed(managedPath);
    Defaults d(path(), &managed);

    d.set(QStringLiteral("missionCap"), 20);
    // The 20 set above does not show through: the managed 5 is what a reader gets.
    EXPECT_EQ(d.integer(QStringLiteral("missionCap")), 5);
    EXPECT_TRUE(d.isManaged(QStringLiteral("missionCap")));
    EXPECT_TRUE(d.boolValue(QStringLiteral("DisableMissions")));
    EXPECT_FALSE(d.isManaged(QStringLiteral("menuBarIcon")));
}

TEST(ManagedDefaultsTest, AMissingFileManagesNothingADamagedOneLocks)
{
    QTemporaryDir dir;
    const QString damaged = dir.filePath(QStringLiteral("managed.json"));
    ASSERT_TRUE(AtomicFile::write(damaged, "{not json").ok);
    const ManagedDefaults locked(damaged);
    Defaults d(dir.filePath(QStringLiteral("defaults.json")), &locked);
    // The damaged text holds no key at all, yet missions read as disabled. Other keys, such as
    // missionCap, stay with the user.
    EXPECT_TRUE(d.boolValue(QStringLiteral("DisableMissions")));
    EXPECT_FALSE(d.isManaged(QStringLiteral("missionCap")));
    EXPECT_FALSE(ManagedDefaults(dir.filePath(QStringLiteral("absent.json"))).contains(QStringLiteral("x")));
}

} // namespace defaults_test
} // namespace
