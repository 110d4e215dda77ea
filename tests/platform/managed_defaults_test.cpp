// Where the organisation's policy is read from and whose it must be: a fixed
// folder, and a file and folders that only root can change.

#include "platform/managed_defaults.h"
#include "support/write_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {
namespace managed_defaults_test {

constexpr uid_t nobody = 65534;

bool setMode(const QString& path, mode_t mode) { return ::chmod(QFile::encodeName(path).constData(), mode) == 0; }

TEST(ManagedDefaultsOwner, OnlyRootsAloneMayHoldThePolicy)
{
    const struct {
        const char* name;
        uid_t owner;
        mode_t mode;
        bool trusted;
    } cases[] = {
        {"root's file", 0, S_IFREG | 0644, true},
        {"root's private file", 0, S_IFREG | 0600, true},
        {"root's folder", 0, S_IFDIR | 0755, true},
        {"a person's file", 1000, S_IFREG | 0644, false},
        {"a person's folder", 1000, S_IFDIR | 0755, false},
        {"group may write", 0, S_IFREG | 0664, false},
        {"others may write", 0, S_IFREG | 0646, false},
        {"world-writable folder", 0, S_IFDIR | 0777, false},
        {"sticky world-writable folder", 0, S_IFDIR | S_ISVTX | 0777, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ManagedDefaults::isRootsAlone(c.owner, c.mode), c.trusted) << c.name;
}

// A policy folder inside a private temporary folder, with a policy that
// turns missions off.
class ManagedPolicyFiles : public ::testing::Test {
protected:
    ManagedPolicyFiles()
    {
        writeFile(file(), R"({"DisableMissions": true, "AllowedAgents": []})");
        setMode(file(), 0644);
    }

    QString folder() const { return dir.filePath(QStringLiteral("policy")); }
    QString file() const { return folder() + QStringLiteral("/managed.json"); }
    static bool asRoot() { return ::geteuid() == 0; }

    QTemporaryDir dir;
};

TEST_F(ManagedPolicyFiles, AFileNotRootsIsRefused)
{
    if (asRoot()) {
        ASSERT_EQ(::chown(QFile::encodeName(file()).constData(), nobody, nobody), 0);
    }
    EXPECT_EQ(ManagedDefaults::untrustedPart(file()), file());
    const ManagedDefaults managed = ManagedDefaults::fromRootOwnedFolder(folder());
    EXPECT_FALSE(managed.disablesMissions());
    EXPECT_EQ(managed.allowedAgents(), std::nullopt);
    EXPECT_TRUE(ManagedDefaults(file()).disablesMissions()) << "the file itself reads";
}

TEST_F(ManagedPolicyFiles, AFolderOthersMayWriteIsRefusedAlsoThroughALink)
{
    if (!asRoot())
        GTEST_SKIP() << "only root can make a file of root's";
    ASSERT_TRUE(setMode(folder(), 0757));
    EXPECT_EQ(ManagedDefaults::untrustedPart(file()), folder());
    EXPECT_FALSE(ManagedDefaults::fromRootOwnedFolder(folder()).disablesMissions());

    // Reached through a link in a folder of root's alone, it is still refused.
    const QString safe = dir.filePath(QStringLiteral("safe"));
    ASSERT_TRUE(QDir().mkpath(safe));
    ASSERT_TRUE(setMode(safe, 0755));
    ASSERT_TRUE(QFile::link(folder(), safe + QStringLiteral("/policy")));
    EXPECT_EQ(ManagedDefaults::untrustedPart(safe + QStringLiteral("/policy/managed.json")), folder());
    EXPECT_FALSE(ManagedDefaults::fromRootOwnedFolder(safe + QStringLiteral("/policy")).disablesMissions());
}

TEST_F(ManagedPolicyFiles, EveryFolderUpToTheTopIsLookedAt)
{
    if (!asRoot())
        GTEST_SKIP() << "only root can make a file of root's";
    // Root's file in root's folder, inside a folder anyone may write to.
    const QString open = dir.filePath(QStringLiteral("open"));
    const QString inner = open + QStringLiteral("/deeper/policy");
    writeFile(inner + QStringLiteral("/managed.json"), R"({"DisableMissions": true})");
    ASSERT_TRUE(setMode(open, 0757));
    EXPECT_EQ(ManagedDefaults::untrustedPart(inner + QStringLiteral("/managed.json")), open);
    EXPECT_FALSE(ManagedDefaults::fromRootOwnedFolder(inner).disablesMissions());

    EXPECT_EQ(ManagedDefaults::untrustedPart(dir.filePath(QStringLiteral("absent.json"))),
        dir.filePath(QStringLiteral("absent.json")));
}

TEST(ManagedDefaultsRoots, APolicyOfRootsAloneIsRead)
{
    // Needs a folder whose every folder above is root's alone: the test
    // program's own, where the machine keeps it so.
    const QString place = QCoreApplication::applicationDirPath();
    if (::geteuid() != 0 || ManagedDefaults::untrustedPart(place))
        GTEST_SKIP() << "no folder of root's alone to write in";
    QTemporaryDir dir(place + QStringLiteral("/policy-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.filePath(QStringLiteral("managed.json")), R"({"DisableMissions": true, "AllowedAgents": "Claude"})");
    ASSERT_TRUE(setMode(dir.filePath(QStringLiteral("managed.json")), 0644));
    EXPECT_EQ(ManagedDefaults::untrustedPart(dir.filePath(QStringLiteral("managed.json"))), std::nullopt);
    const ManagedDefaults managed = ManagedDefaults::fromRootOwnedFolder(dir.path());
    EXPECT_TRUE(managed.disablesMissions());
    EXPECT_EQ(managed.allowedAgents(), QSet<QString>{QStringLiteral("claude")});

    // The same folder reached through a link that anyone may replace.
    const QString open = dir.filePath(QStringLiteral("open"));
    ASSERT_TRUE(QDir().mkpath(open));
    ASSERT_TRUE(setMode(open, 0757));
    ASSERT_TRUE(QFile::link(dir.path(), open + QStringLiteral("/policy")));
    EXPECT_EQ(ManagedDefaults::untrustedPart(open + QStringLiteral("/policy/managed.json")), open);
    EXPECT_FALSE(ManagedDefaults::fromRootOwnedFolder(open + QStringLiteral("/policy")).disablesMissions());
}

TEST(ManagedDefaultsSystem, APolicyNamedByTheEnvironmentIsNotRead)
{
    // Anyone can start the application with a folder of their own first
    // among the system configuration folders.
    QTemporaryDir mine;
    writeFile(mine.filePath(QStringLiteral("Quillmore/managed.json")),
        R"({"DisableMissions": true, "AllowedAgents": ["none"]})");
    const QByteArray before = qgetenv("XDG_CONFIG_DIRS");
    qputenv("XDG_CONFIG_DIRS", mine.path().toLocal8Bit());
    const QString path = ManagedDefaults::systemFilePath();
    const ManagedDefaults& managed = ManagedDefaults::system();
    const bool off = managed.disablesMissions();
    const std::optional<QSet<QString>> agents = managed.allowedAgents();
    qputenv("XDG_CONFIG_DIRS", before);

    EXPECT_EQ(path, QStringLiteral("/etc/xdg/Quillmore/managed.json"));
    EXPECT_FALSE(off);
    EXPECT_EQ(agents, std::nullopt);
}

} // namespace managed_defaults_test
} // namespace
