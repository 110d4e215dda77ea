/*
 * Runs the folder, file, Trash and URL services against the real file system and Qt's own URL
 * dispatch. The folder and Trash tests build their expected paths from XDG_DATA_HOME and
 * XDG_CACHE_HOME, so both must be set before the program starts. The Trash tests make their items
 * with AtomicFile and so depend on its writes. Tests that change something shared, the Trash's
 * folder or the URL handlers, put it back before they end.
 */
#include "support/url_catcher.h"
#include "platform/app_folders.h"
#include "platform/atomic_file.h"
#include "platform/trash.h"
#include "platform/url_opener.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
// Its own names, apart from the files compiled with it.
namespace platform_services_test {

TEST(AppFoldersTest, FoldersAreCreatedOwnerOnlyInTheUsersDataAndCache)
{
    const QString support = AppFolders::applicationSupport();
    const QString caches = AppFolders::caches();
    EXPECT_EQ(support, qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Quillmore"));
    EXPECT_EQ(caches, qEnvironmentVariable("XDG_CACHE_HOME") + QStringLiteral("/Quillmore"));
    for (const QString& folder : {support, caches}) {
        ASSERT_TRUE(QDir(folder).exists());
        const auto permissions = QFile::permissions(folder);
        // A folder with mode 0700 leaves nothing under this mask, while 0755 would leave all three
        // bits.
        EXPECT_EQ(permissions & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeOther), 0);
    }
}

TEST(AtomicFileTest, ReplacesWholeAndReportsAFolderThatCannotBeMade)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nested/state.json"));
    // `nested` doesn't exist yet, so the write has to make it.
    ASSERT_TRUE(AtomicFile::write(path, "first").ok);
    ASSERT_TRUE(AtomicFile::write(path, "second").ok);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "second");

    const QString blocker = dir.filePath(QStringLiteral("plainfile"));
    ASSERT_TRUE(AtomicFile::write(blocker, "x").ok);
    // A plain file stands where the parent folder would have to be, which stops even root.
    const auto outcome = AtomicFile::write(blocker + QStringLiteral("/inside.json"), "y");
    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(outcome.error.isEmpty());
}

TEST(TrashTest, MovesAFileIntoTheUsersTrash)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doomed.txt"));
    ASSERT_TRUE(AtomicFile::write(path, "keep me somewhere").ok);
    ASSERT_TRUE(Trash::moveToTrash(path));
    EXPECT_FALSE(QFile::exists(path));
    const QDir trash(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash/files"));
    // The pattern allows for a changed name, as when an item called doomed.txt is already in the
    // Trash.
    EXPECT_FALSE(trash.entryList({QStringLiteral("doomed*")}, QDir::Files).isEmpty());
}

TEST(TrashTest, AnItemTheTrashCannotTakeStaysWhereItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.txt"));
    ASSERT_TRUE(AtomicFile::write(path, "still here").ok);
    // A file where the Trash's folder belongs.
    const QString trash = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash");
    const QString aside = trash + QStringLiteral(".aside");
    // Not checked, since there may be no Trash yet; the rename back then does nothing either.
    QFile::rename(trash, aside);
    ASSERT_TRUE(AtomicFile::write(trash, "not a folder").ok);
    const bool moved = Trash::moveToTrash(path);
    // The blocking file has to go first, because QFile::rename doesn't overwrite. Both steps come
    // before the checks, so a failure can't leave the Trash blocked.
    QFile::remove(trash);
    QFile::rename(aside, trash);
    EXPECT_FALSE(moved);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("files/kept.txt"))));
}

TEST(UrlOpenerTest, OpensOnlyWebAddresses)
{
    UrlCatcher catcher;
    // The refused schemes are caught too, so an address wrongly let through is counted instead of
    // starting a program.
    for (const char* scheme : {"http", "https", "file", "ssh", "quillmore"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &catcher, "open");

    const struct {
        const char* url;
        bool opens;
    } cases[] = {
        {"https://example.test/a/b", true},
        {"HTTP://example.test/", true},
        {"file:///etc/passwd", false},
        {"ssh://example.test", false},
        {"quillmore://inbox", false},
        {"https:///no-host", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UrlOpener::open(QUrl(QLatin1String(c.url))), c.opens) << c.url;
    // One for each row that opens; a refused address that still reached a handler would make it
    // more.
    EXPECT_EQ(catcher.opened.size(), 2);

    // Qt keeps a pointer to the catcher, which ends with this test.
    for (const char* scheme : {"http", "https", "file", "ssh", "quillmore"})
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
}

} // namespace platform_services_test
} // namespace
