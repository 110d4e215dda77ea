// Where the organisation's policy is read from and whose it must be: a fixed
// folder, and a file and folders that only root can change; what still
// holds from a file that fails that, or that can't be read at all.

#include "platform/managed_defaults.h"
#include "support/write_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {
namespace managed_defaults_test {

// The number has only to differ from root's: the first policy test hands the file to it as both
// user and group, and the expected reason then reads "is owned by user 65534, not root".
constexpr uid_t nobody = 65534;

// Gives exactly the mode asked for, since chmod, unlike the creation of a file, isn't narrowed by
// the umask. False means that it failed, which the tests assert wherever a verdict hangs on the
// mode.
bool setMode(const QString& path, mode_t mode) { return ::chmod(QFile::encodeName(path).constData(), mode) == 0; }

TEST(ManagedDefaultsOwner, OnlyRootsAloneMayHoldThePolicy)
{
    // The check takes an owner and a mode as plain numbers, so root's cases run without root's
    // rights and without files. Either write bit beyond the owner's is enough to fail: 0664 has
    // the group's (0020), 0646 the others' (0002). The sticky bit doesn't excuse a folder, as
    // anyone may still add files to it.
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
// turns missions off and allows no agent, and a key that would put a value
// of its author's into the person's own settings.
class ManagedPolicyFiles : public ::testing::Test {
protected:
    // Nothing else in the fixture makes the policy folder, so writeFile has to create it. Each
    // test gets a fixture of its own, and so may change modes and owners freely.
    ManagedPolicyFiles()
    {
        // An empty AllowedAgents is still a limit: it reads back as an empty set, whereas a policy
        // without limits reads back as nullopt.
        writeFile(file(), R"({"DisableMissions": true, "AllowedAgents": [], "allowedCommands.octo/site": ["curl"]})");
        // With no write bit for group or others, the file's mode is never what fails, which leaves
        // its owner or a folder above it to decide.
        setMode(file(), 0644);
    }

    QString folder() const { return dir.filePath(QStringLiteral("policy")); }
    QString file() const { return folder() + QStringLiteral("/managed.json"); }
    static bool asRoot() { return ::geteuid() == 0; }

    // Missions off and no agent: the file's locks hold; its other key doesn't.
    static void expectOnlyTheLocks(const ManagedDefaults& managed)
    {
        EXPECT_TRUE(managed.disablesMissions());
        // The set must be there and empty. A nullopt here would mean that every agent is allowed,
        // and would fail the comparison.
        EXPECT_EQ(managed.allowedAgents(), QSet<QString>{});
        EXPECT_FALSE(managed.contains(QStringLiteral("allowedCommands.octo/site")));
    }

    QTemporaryDir dir;
};

TEST_F(ManagedPolicyFiles, AFileNotRootsKeepsOnlyItsLocks)
{
    // A plain user's file is already not root's. Root has to give its file away first, and the
    // reason is then expected to name that new owner.
    uid_t owner = ::geteuid();
    if (asRoot()) {
        ASSERT_EQ(::chown(QFile::encodeName(file()).constData(), nobody, nobody), 0);
        owner = nobody;
    }
    // For a plain user the folder fails as well, yet the file is the answer: it is judged before
    // the folders above it.
    EXPECT_EQ(ManagedDefaults::untrustedPart(file()), file());
    const ManagedDefaults managed = ManagedDefaults::fromRootOwnedFolder(folder());
    expectOnlyTheLocks(managed);
    ASSERT_TRUE(managed.unverified().has_value());
    EXPECT_EQ(managed.unverified()->path, file());
    EXPECT_EQ(managed.unverified()->reason,
        file() + QStringLiteral(" is owned by user ") + QString::number(owner) + QStringLiteral(", not root"));
    // The doubt here is about the owner only, and the content was parsed. The test of unreadable
    // files below expects false in the same field.
    EXPECT_TRUE(managed.unverified()->read);
    // Opened by its path alone the file keeps the key, so its absence above comes from the doubted
    // owner and not from a failed parse.
    EXPECT_TRUE(ManagedDefaults(file()).contains(QStringLiteral("allowedCommands.octo/site")))
        << "the file itself reads";
}

TEST_F(ManagedPolicyFiles, AFolderOthersMayWriteKeepsOnlyTheLocksAlsoThroughALink)
{
    if (!asRoot())
        GTEST_SKIP() << "only root can make a file of root's";
    // 0757 lets others write but not the group, so the reason must speak of anyone. The file
    // itself stays root's with 0644, which moves the verdict up to its folder.
    ASSERT_TRUE(setMode(folder(), 0757));
    EXPECT_EQ(ManagedDefaults::untrustedPart(file()), folder());
    const ManagedDefaults managed = ManagedDefaults::fromRootOwnedFolder(folder());
    expectOnlyTheLocks(managed);
    ASSERT_TRUE(managed.unverified().has_value());
    EXPECT_EQ(managed.unverified()->reason, folder() + QStringLiteral(" may be changed by anyone"));

    // Reached through a link in a folder of root's alone, it is still doubted.
    const QString safe = dir.filePath(QStringLiteral("safe"));
    ASSERT_TRUE(QDir().mkpath(safe));
    ASSERT_TRUE(setMode(safe, 0755));
    // The first argument is the link's target and the second the link itself, so safe/policy leads
    // to the doubted folder.
    ASSERT_TRUE(QFile::link(folder(), safe + QStringLiteral("/policy")));
    // The answer is the real folder and not the path through the link: what the link leads to is
    // judged too, even when the link's own folder passes.
    EXPECT_EQ(ManagedDefaults::untrustedPart(safe + QStringLiteral("/policy/managed.json")), folder());
    expectOnlyTheLocks(ManagedDefaults::fromRootOwnedFolder(safe + QStringLiteral("/policy")));

    // 0775 takes the write bit from others and gives it to the group, which changes the reason but
    // not the doubt.
    ASSERT_TRUE(setMode(folder(), 0775));
    EXPECT_EQ(ManagedDefaults::fromRootOwnedFolder(folder()).unverified()->reason,
        folder() + QStringLiteral(" may be changed by its group"));
}

TEST_F(ManagedPolicyFiles, EveryFolderUpToTheTopIsLookedAt)
{
    if (!asRoot())
        GTEST_SKIP() << "only root can make a file of root's";
    // Root's file in root's folder, inside a folder anyone may write to.
    const QString open = dir.filePath(QStringLiteral("open"));
    const QString inner = open + QStringLiteral("/deeper/policy");
    // The folders in between come from writeFile with the modes the umask gives. The answer below
    // holds only if neither `deeper` nor `policy` is writable by group or others.
    writeFile(inner + QStringLiteral("/managed.json"), R"({"DisableMissions": true})");
    ASSERT_TRUE(setMode(open, 0757));
    // The file, `policy` and `deeper` pass, so the walk gets to `open`, the third folder up, and
    // stops there.
    EXPECT_EQ(ManagedDefaults::untrustedPart(inner + QStringLiteral("/managed.json")), open);
    const ManagedDefaults managed = ManagedDefaults::fromRootOwnedFolder(inner);
    EXPECT_TRUE(managed.disablesMissions());
    EXPECT_EQ(managed.unverified()->reason, open + QStringLiteral(" may be changed by anyone"));

    // A file that doesn't exist is its own untrusted part. Reading a folder without a policy file
    // still gives no policy and no doubt, as the end of the next test shows.
    EXPECT_EQ(ManagedDefaults::untrustedPart(dir.filePath(QStringLiteral("absent.json"))),
        dir.filePath(QStringLiteral("absent.json")));
}

TEST_F(ManagedPolicyFiles, AFileThatCantBeReadLocksMissionsAgentsAndBetas)
{
    // A policy that is there but unreadable must lock more, not less. A link to nothing belongs
    // here as well: it counts as a file that can't be read, not as a missing one, which would mean
    // no policy.
    const struct {
        const char* name;
        std::function<void(const QString& path)> make;
        // Only the start of the reason is compared, since what follows the colon is the detail of
        // the particular failure.
        QString reason;
        // Root reads a file whatever its permission bits say, so mode 0 can't make the failure
        // this case needs, and the loop skips it for root.
        bool rootReadsIt = false;
    } cases[] = {
        {"not JSON", [](const QString& path) { writeFile(path, "{\"DisableMissions\": tru"); },
            QStringLiteral("it isn't valid JSON: ")},
        {"empty", [](const QString& path) { writeFile(path, ""); }, QStringLiteral("it isn't valid JSON: ")},
        {"a list", [](const QString& path) { writeFile(path, "[]"); }, QStringLiteral("it holds no JSON object")},
        {"a folder", [](const QString& path) { QDir().mkpath(path); }, QStringLiteral("it can't be read: ")},
        {"a link to nothing",
            [](const QString& path) { QFile::link(QFileInfo(path).path() + QStringLiteral("/gone.json"), path); },
            QStringLiteral("it can't be read: ")},
        {"nobody may read it",
            [](const QString& path) {
                // The file says that missions stay on, so finding them off proves that the lock
                // comes from the failed read and not from the content.
                writeFile(path, R"({"DisableMissions": false})");
                setMode(path, 0);
            },
            QStringLiteral("it can't be read: "), true},
    };
    for (const auto& c : cases) {
        if (asRoot() && c.rootReadsIt)
            continue;
        QTemporaryDir place;
        const QString path = place.filePath(QStringLiteral("managed.json"));
        c.make(path);
        // Both ways in must lock alike: the one that checks ownership and the plain one by path.
        // The list lives as long as the loop, so the reference to its elements stays valid.
        for (const ManagedDefaults& managed :
            {ManagedDefaults::fromRootOwnedFolder(place.path()), ManagedDefaults(path)}) {
            EXPECT_TRUE(managed.disablesMissions()) << c.name;
            EXPECT_EQ(managed.allowedAgents(), QSet<QString>{}) << c.name;
            EXPECT_EQ(managed.allowBetaUpdates(), false) << c.name;
            EXPECT_FALSE(managed.contains(QStringLiteral("DisableUpdates"))) << c.name << ": updates still come";
            ASSERT_TRUE(managed.unverified().has_value()) << c.name;
            EXPECT_EQ(managed.unverified()->path, path) << c.name;
            EXPECT_TRUE(managed.unverified()->reason.startsWith(c.reason))
                << c.name << ": " << managed.unverified()->reason.toStdString();
            EXPECT_FALSE(managed.unverified()->read) << c.name;
        }
    }

    // No file, or not even its folder: no policy at all.
    for (const QString& folder :
        {dir.filePath(QStringLiteral("empty")), dir.filePath(QStringLiteral("missing/deeper"))}) {
        // Runs on both passes, harmlessly the second time. It makes only `empty`; `missing/deeper`
        // never exists.
        QDir().mkpath(dir.filePath(QStringLiteral("empty")));
        const ManagedDefaults none = ManagedDefaults::fromRootOwnedFolder(folder);
        EXPECT_FALSE(none.disablesMissions()) << folder.toStdString();
        // No limit at all, unlike the empty set that an unreadable file gives.
        EXPECT_EQ(none.allowedAgents(), std::nullopt);
        EXPECT_FALSE(none.unverified().has_value());
    }
}

TEST(ManagedDefaultsWalk, EndsOnEveryPath)
{
    // Relative paths start from a folder of root's alone, so that the walk
    // has to go all the way up.
    const QString before = QDir::currentPath();
    // The loop below uses only EXPECT, which doesn't leave the test, so the working folder is put
    // back for later tests even when a case fails.
    ASSERT_TRUE(QDir::setCurrent(QStringLiteral("/")));
    const QString tmp = QDir::tempPath();
    // A single name of 5000 characters is longer than Linux file systems commonly allow, so
    // looking it up fails and the path itself must be the answer.
    const QString longPath = QStringLiteral("/") + QString(5000, u'a') + QStringLiteral("/managed.json");
    const struct {
        const char* name;
        QString path;
        // What the answer must equal: another path's, or none given, the path itself.
        std::optional<QString> sameAs;
    } cases[] = {
        {"a NUL", QStringLiteral("/etc") + QChar(0) + QStringLiteral("/x/managed.json"), std::nullopt},
        {"a NUL first", QString(QChar(0)), std::nullopt},
        {"a NUL after a dot", QStringLiteral(".") + QChar(0) + QStringLiteral("/managed.json"), std::nullopt},
        {"empty", QString(), std::nullopt},
        {"relative", QStringLiteral("policy/managed.json"),
            QDir::current().absoluteFilePath(QStringLiteral("policy/managed.json"))},
        {"dot", QStringLiteral("."), QDir::currentPath()},
        {"up and back", QStringLiteral("/etc/../etc/xdg/../hostname"), QStringLiteral("/etc/hostname")},
        {"up past the top", QStringLiteral("/../../etc"), QStringLiteral("/etc")},
        {"trailing slash", tmp + QStringLiteral("/"), tmp},
        {"doubled slashes", QStringLiteral("//etc//xdg//"), QStringLiteral("/etc/xdg")},
        {"the top", QStringLiteral("/"), QStringLiteral("/")},
        {"very long", longPath, std::nullopt},
    };
    for (const auto& c : cases) {
        // Returning at all is part of the test: a walk that never reached the top would hang here.
        const std::optional<QString> answer = ManagedDefaults::untrustedPart(c.path);
        if (c.sameAs)
            EXPECT_EQ(answer, ManagedDefaults::untrustedPart(*c.sameAs)) << c.name;
        else
            EXPECT_EQ(answer, c.path) << c.name;
    }
    QDir::setCurrent(before);
}

TEST(ManagedDefaultsRoots, APolicyOfRootsAloneIsRead)
{
    // Needs a folder whose every folder above is root's alone: the test
    // program's own, where the machine keeps it so.
    const QString place = QCoreApplication::applicationDirPath();
    if (::geteuid() != 0 || ManagedDefaults::untrustedPart(place))
        GTEST_SKIP() << "no folder of root's alone to write in";
    // The usual temporary folder won't do, because anyone may write to it and the walk up would
    // end there.
    QTemporaryDir dir(place + QStringLiteral("/policy-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.filePath(QStringLiteral("managed.json")),
        R"({"DisableMissions": true, "AllowedAgents": "Claude", "missionCap": 5})");
    ASSERT_TRUE(setMode(dir.filePath(QStringLiteral("managed.json")), 0644));
    EXPECT_EQ(ManagedDefaults::untrustedPart(dir.filePath(QStringLiteral("managed.json"))), std::nullopt);
    const ManagedDefaults managed = ManagedDefaults::fromRootOwnedFolder(dir.path());
    EXPECT_TRUE(managed.disablesMissions());
    // A bare string counts as a list of one, and its case is folded: "Claude" reads back as
    // "claude".
    EXPECT_EQ(managed.allowedAgents(), QSet<QString>{QStringLiteral("claude")});
    EXPECT_EQ(managed.value(QStringLiteral("missionCap")), QJsonValue(5)) << "root's file sets any key";
    EXPECT_FALSE(managed.unverified().has_value());

    // The same folder reached through a link that anyone may replace.
    const QString open = dir.filePath(QStringLiteral("open"));
    ASSERT_TRUE(QDir().mkpath(open));
    ASSERT_TRUE(setMode(open, 0757));
    ASSERT_TRUE(QFile::link(dir.path(), open + QStringLiteral("/policy")));
    // The file and its real folder still pass, so the fault lies only with the folder that holds
    // the link. Together with the earlier link test this shows that both the path as given and the
    // place it leads to are judged.
    EXPECT_EQ(ManagedDefaults::untrustedPart(open + QStringLiteral("/policy/managed.json")), open);
    const ManagedDefaults through = ManagedDefaults::fromRootOwnedFolder(open + QStringLiteral("/policy"));
    EXPECT_TRUE(through.disablesMissions());
    EXPECT_FALSE(through.contains(QStringLiteral("missionCap")));
    EXPECT_TRUE(through.unverified().has_value());
}

TEST(ManagedDefaultsSystem, APolicyNamedByTheEnvironmentIsNotRead)
{
    // Anyone can start the application with a folder of their own first
    // among the system configuration folders.
    QTemporaryDir mine;
    // Laid out just as a search through the configuration folders would find it, so only a fixed
    // path can miss it.
    writeFile(mine.filePath(QStringLiteral("Quillmore/managed.json")),
        R"({"DisableMissions": true, "AllowedAgents": ["none"]})");
    const QByteArray before = qgetenv("XDG_CONFIG_DIRS");
    qputenv("XDG_CONFIG_DIRS", mine.path().toLocal8Bit());
    // Everything is read while the variable is set, and the checks wait until it has been put
    // back.
    const QString path = ManagedDefaults::systemFilePath();
    const ManagedDefaults& managed = ManagedDefaults::system();
    const bool off = managed.disablesMissions();
    const std::optional<QSet<QString>> agents = managed.allowedAgents();
    qputenv("XDG_CONFIG_DIRS", before);

    EXPECT_EQ(path, QStringLiteral("/etc/xdg/Quillmore/managed.json"));
    // This and the next check also need a machine whose own policy, if it has one at the fixed
    // path, sets neither lock.
    EXPECT_FALSE(off);
    EXPECT_EQ(agents, std::nullopt);
}

} // namespace managed_defaults_test
} // namespace
