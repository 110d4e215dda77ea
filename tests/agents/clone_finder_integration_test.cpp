/*
 * Looks for a local clone of octo/site among real git repositories made below the home folder, and
 * clones one with gh when asked. findClone tries the remembered path first, then searches the root
 * folders, and stores what it finds under checkout.octo/site, which the tests read and clear
 * directly. Whether a folder counts is decided by its origin address, after git rewrites and ssh
 * aliases. The ssh and gh programs are fakes that record their arguments, so the tests can also
 * check that a program was not run.
 */
#include "agents/clone_finder.h"

#include "support/fake_login_shell.h"
#include "support/no_earlier_clones.h"
#include "github/github_error.h"
#include "platform/defaults.h"
#include "support/fake_programs.h"
#include "support/records.h"
#include "support/task_wait.h"
#include "support/temp_repo.h"
#include "platform/app_folders.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace clone_finder_integration_test {

// Search roots such as Desktop, Projects and code lie below the home folder, so clones placed
// through this can be found.
QString home(const QString& relative) { return QDir::homePath() + QLatin1Char('/') + relative; }

// A repository at the path whose origin is the address; nothing is fetched.
QString makeClone(const QString& path, const QString& originUrl)
{
    // The folder has to exist before git can work in it.
    QDir().mkpath(path);
    TempRepo::git(path, {QStringLiteral("init"), QStringLiteral("--quiet")});
    TempRepo::git(path, {QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), originUrl});
    return path;
}

// Any address, one that begins with "-" included.
void setOrigin(const QString& clone, const QString& originUrl)
{
    // The "--" ends git's options, so an address such as "-oProxyCommand=sh:octo/site" is stored
    // as a value.
    TempRepo::git(
        clone, {QStringLiteral("config"), QStringLiteral("--"), QStringLiteral("remote.origin.url"), originUrl});
}

struct RemoteCase {
    const char* url;
    bool names; // whether it names octo/site
    // The host the address must be on. Rows that leave it out are checked against github.com.
    const char* host = "github.com";
};

TEST(RemoteNamesRepo, OnlyGitHubAddressesWhosePathEndsInOwnerAndName)
{
    // The host must match as a whole, in any case: "github.com.example.net" fails, and so does
    // github.com inside a path. The path must end in owner and name at a slash, so
    // "group/octo/site" counts but "xocto/site" and "octo/site-two" do not. User, port, a final
    // slash and ".git" make no difference. With another host given, github.com addresses no longer
    // match.
    const RemoteCase cases[] = {
        {"https://github.com/octo/site.git", true},
        {"https://github.com/Octo/Site", true},
        {"https://github.com/octo/site/", true},
        {"https://user@github.com/octo/site.git", true},
        {"ssh://git@github.com/octo/site.git", true},
        {"ssh://git@github.com:22/octo/site", true},
        {"git@github.com:octo/site.git", true},
        {"git@GitHub.com:octo/site", true},
        {"github.com:octo/site.git", true},
        {"https://github.com/group/octo/site", true},
        {"https://gitlab.com/octo/site.git", false},
        {"git@gitlab.com:octo/site.git", false},
        {"https://github.com.example.net/octo/site.git", false},
        {"https://example.net/github.com/octo/site.git", false},
        {"git@example.net:github.com/octo/site.git", false},
        {"file:///srv/github.com/octo/site.git", false},
        {"/srv/git/octo/site.git", false},
        {"http://github.com/octo/site.git", true},
        {"git://github.com/Octo/site", true},
        {"http://gitlab.com/octo/site.git", false},
        {"git://example.net/octo/site.git", false},
        {"ftp://github.com/octo/site.git", false},
        {"https://github.com/octo/site-two", false},
        {"https://github.com/xocto/site", false},
        {"https://github.com/octo", false},
        {"https://github.com/site", false},
        {"", false},
        {"https://git.example.net/octo/site.git", true, "git.example.net"},
        {"git@GIT.example.net:octo/site", true, "git.example.net"},
        {"https://github.com/octo/site.git", false, "git.example.net"},
        {"git@github.com:octo/site.git", false, "git.example.net"},
    };
    for (const RemoteCase& c : cases) {
        // The host is printed too, because the same address appears with two hosts and two
        // answers.
        EXPECT_EQ(
            remoteNamesRepo(QString::fromUtf8(c.url), QStringLiteral("octo/site"), QString::fromUtf8(c.host)), c.names)
            << c.url << " on " << c.host;
    }
}

// Gives each test the repository octo/site and gathers the lines the finder reports.
class CloneFinderTest : public ::testing::Test, private NoEarlierClones {
protected:
    // Waits for the search to end, so the callback's use of this fixture stays valid. The lines of
    // several calls in one test add up.
    std::optional<QString> find(bool ignoreManagedClone = false)
    {
        return finish(findClone(site, ignoreManagedClone, [this](const QString& line) { lines.append(line); }));
    }
    // Reads the stored key itself, so a test sees what was written and not what the finder would
    // make of it.
    std::optional<QString> remembered() const
    {
        return Defaults::shared().string(QStringLiteral("checkout.octo/site"));
    }

    const GHRepo site = Records::repo(QStringLiteral("octo/site"));
    const QString siteUrl = QStringLiteral("https://github.com/octo/site.git");
    QStringList lines;
};

TEST_F(CloneFinderTest, ARememberedCloneIsTakenAsItIsWithoutALine)
{
    // This folder is not named like the repository, while the clone on the Desktop would be found
    // by a search. Getting this one shows that the remembered path was checked first.
    const QString clone =
        makeClone(home(QStringLiteral("elsewhere/my-site")), QStringLiteral("git@github.com:octo/site"));
    Defaults::shared().set(QStringLiteral("checkout.octo/site"), clone);
    makeClone(home(QStringLiteral("Desktop/site")), siteUrl);

    EXPECT_EQ(find(), clone);
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(CloneFinderTest, ASearchRemembersTheCloneAndSaysWhereItIsWithTheHomeAsTilde)
{
    const QString clone = makeClone(home(QStringLiteral("Projects/site")), siteUrl);

    EXPECT_EQ(find(), clone);
    // The full path is stored; the tilde is used only in the line shown to the person.
    EXPECT_EQ(remembered(), clone);
    EXPECT_EQ(lines, QStringList{QStringLiteral("using your clone at ~/Projects/site")});
}

TEST_F(CloneFinderTest, SameNamedFoldersComeFirstInRootOrderThenEveryOtherEntry)
{
    makeClone(home(QStringLiteral("Projects/site")), siteUrl);
    // Made after the one in Projects but found first, so the order of the roots decides and not
    // the age.
    const QString desktop = makeClone(home(QStringLiteral("Desktop/site")), siteUrl);
    EXPECT_EQ(find(), desktop);

    // Another name under a root is found only after every same-named candidate failed.
    Defaults::shared().remove(QStringLiteral("checkout.octo/site"));
    QDir(desktop).removeRecursively();
    QDir(home(QStringLiteral("Projects/site"))).removeRecursively();
    // "aardvark" sorts before "site" and lies in a root that comes before the home folder, yet the
    // clone named like the repository wins.
    const QString renamed = makeClone(home(QStringLiteral("Projects/aardvark")), siteUrl);
    const QString atHome = makeClone(home(QStringLiteral("site")), siteUrl);
    EXPECT_EQ(find(), atHome);
    QDir(atHome).removeRecursively();
    // The last search remembered the clone just deleted. Clearing the key makes the next one start
    // with nothing remembered.
    Defaults::shared().remove(QStringLiteral("checkout.octo/site"));
    EXPECT_EQ(find(), renamed);
}

TEST_F(CloneFinderTest, ClonesOfOtherHostsOrOtherRepositoriesOrTooDeepAreNotTaken)
{
    // Each folder here fails for a reason of its own, so one check gone missing would make the
    // search return something.
    TempRepo repo;
    repo.createOrigin();
    // Named like the repository, but its origin is a local repository and another host.
    makeClone(home(QStringLiteral("Desktop/site")), repo.originUrl());
    makeClone(home(QStringLiteral("code/site")), QStringLiteral("https://gitlab.com/octo/site.git"));
    makeClone(home(QStringLiteral("src/site")), QStringLiteral("https://github.com/octo/site-two.git"));
    // The origin is right, but the clone lies two levels below the root, and the search looks only
    // at a root's direct entries.
    makeClone(home(QStringLiteral("Projects/group/site")), siteUrl);
    // A stale remembered path stays as it is when nothing else is found.
    const QString stale =
        makeClone(home(QStringLiteral("dev/old")), QStringLiteral("https://github.com/octo/other.git"));
    // The remembered path exists but belongs to another repository, so being remembered is not
    // enough to be taken.
    Defaults::shared().set(QStringLiteral("checkout.octo/site"), stale);

    EXPECT_EQ(find(), std::nullopt);
    EXPECT_EQ(remembered(), stale);
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(CloneFinderTest, TheManagedCloneIsPassedOverOnlyWhenAsked)
{
    // Stored as the remembered clone as well, so both ways of reaching it are covered.
    const QString managed = makeClone(managedClonePath(QStringLiteral("octo/site")), siteUrl);
    Defaults::shared().set(QStringLiteral("checkout.octo/site"), managed);
    EXPECT_EQ(find(), managed);

    // Being remembered does not help the managed clone when it is to be ignored, and there is no
    // other to fall back on.
    EXPECT_EQ(find(true), std::nullopt);
    const QString own = makeClone(home(QStringLiteral("GitHub/site")), siteUrl);
    EXPECT_EQ(find(true), own);
}

TEST_F(CloneFinderTest, AFormerNameRememberedForTheRepositoryStillMatches)
{
    const QString clone =
        makeClone(home(QStringLiteral("code/site")), QStringLiteral("https://github.com/octo/old-site.git"));
    EXPECT_FALSE(finish(originMatches(clone, site)));
    // The former name is compared without regard to case: the stored "Octo/Old-Site" matches the
    // origin octo/old-site.
    Defaults::shared().set(QStringLiteral("checkoutWas.octo/site"), QStringLiteral("Octo/Old-Site"));
    EXPECT_TRUE(finish(originMatches(clone, site)));
    // A folder that does not exist is simply no match and does not make the task fail.
    EXPECT_FALSE(finish(originMatches(home(QStringLiteral("no-such-folder")), site)));
}

TEST_F(CloneFinderTest, AnInsteadOfRewriteIsAppliedToTheOrigin)
{
    const QString clone = makeClone(home(QStringLiteral("Projects/site")), QStringLiteral("hub:octo/site"));
    EXPECT_FALSE(finish(originMatches(clone, site)));

    TempRepo::git(
        clone, {QStringLiteral("config"), QStringLiteral("url.https://github.com/.insteadOf"), QStringLiteral("hub:")});
    EXPECT_EQ(find(), clone);

    // A rewrite to a mirror does not hide the address as configured.
    setOrigin(clone, siteUrl);
    // Now the rewritten address is /srv/mirror/octo/site.git, which names no GitHub repository.
    // The match has to come from the configured address, so either of the two is enough.
    TempRepo::git(clone,
        {QStringLiteral("config"), QStringLiteral("url./srv/mirror/.insteadOf"),
            QStringLiteral("https://github.com/")});
    EXPECT_TRUE(finish(originMatches(clone, site)));
}

// Sets an environment variable for the fixture's lifetime.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QByteArray& value)
        : m_name(name)
        , m_previous(qgetenv(name))
        , m_wasSet(qEnvironmentVariableIsSet(name))
    {
        // The member initialisers have run by now, so the old value was read before this
        // overwrites it.
        qputenv(name, value);
    }
    ~ScopedVariable()
    {
        // A variable set to empty and one not set both read as empty, so only the flag tells which
        // state to restore.
        if (m_wasSet)
            qputenv(m_name, m_previous);
        else
            qunsetenv(m_name);
    }
    // A copy would restore the variable a second time, at its own end.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // The pointer is kept and the text is not copied, so the name must outlive the object, as a
    // string literal does.
    const char* m_name;
    QByteArray m_previous;
    bool m_wasSet;
};

TEST_F(CloneFinderTest, TheHostIsTheOneTheUserSignedInTo)
{
    // In force until the test ends. The github.com clone on the Desktop comes first in root order
    // and must now be passed over.
    const ScopedVariable host("QUILLMORE_GH_HOST", "git.example.net");
    makeClone(home(QStringLiteral("Desktop/site")), siteUrl);
    const QString clone =
        makeClone(home(QStringLiteral("Projects/site")), QStringLiteral("https://git.example.net/octo/site.git"));

    EXPECT_EQ(find(), clone);
}

class SshAliasTest : public CloneFinderTest {
protected:
    // An ssh whose configuration says the alias stands for this host.
    void sshResolvesTo(const QByteArray& host)
    {
        // Has the form of what "ssh -G" prints: one setting per line, with the real host on the
        // hostname line.
        fakes.add({.name = QStringLiteral("ssh"),
            .standardOutput = "user git\nhostname " + host + "\nport 22\n",
            .recordArguments = true});
    }
    QList<QStringList> sshRuns() const { return fakes.invocations(QStringLiteral("ssh")); }

    // Declared before the shell that is built on it, so it is created first and destroyed last.
    FakePrograms fakes;
    FakeLoginShell shell{fakes};
};

TEST_F(SshAliasTest, AnAliasCountsWithTheHostSshResolvesItTo)
{
    sshResolvesTo("github.com");
    const QString clone = makeClone(home(QStringLiteral("code/site")), QStringLiteral("git@github-work:octo/site.git"));

    EXPECT_EQ(find(), clone);
    // With -G ssh prints the settings for a host without connecting. The "--" keeps the alias from
    // being read as an option.
    EXPECT_EQ(
        sshRuns(), (QList<QStringList>{{QStringLiteral("-G"), QStringLiteral("--"), QStringLiteral("github-work")}}));

    setOrigin(clone, QStringLiteral("ssh://git@github-work:2222/octo/site"));
    EXPECT_TRUE(finish(originMatches(clone, site)));
}

TEST_F(SshAliasTest, AnAliasOfAnotherHostOrOfAnotherRepositoryIsNotTaken)
{
    sshResolvesTo("gitlab.com");
    const QString clone = makeClone(home(QStringLiteral("code/site")), QStringLiteral("git@work:octo/site.git"));
    EXPECT_FALSE(finish(originMatches(clone, site)));

    // ssh runs only for an address whose path already names the repository.
    sshResolvesTo("github.com");
    setOrigin(clone, QStringLiteral("git@work:octo/other.git"));
    EXPECT_FALSE(finish(originMatches(clone, site)));
    // The one run belongs to the first address. The second names octo/other, which no host could
    // turn into a match, so ssh was not asked.
    EXPECT_EQ(sshRuns().size(), 1);
}

TEST_F(SshAliasTest, AHostThatSshWouldReadAsAnOptionIsNeverGivenToIt)
{
    // The fake would answer github.com for any host, so an address that reached ssh would match. A
    // false result therefore means it was refused before that.
    sshResolvesTo("github.com");
    const QString clone = makeClone(home(QStringLiteral("code/site")), QStringLiteral("git@github-work:octo/site.git"));
    // The addresses put a leading dash in the host in three forms; the last has none but holds a
    // semicolon.
    for (const char* hostile : {"git@-oProxyCommand=touch%20owned:octo/site.git", "-oProxyCommand=sh:octo/site",
             "ssh://-oProxyCommand=sh/octo/site", "git@work;sh:octo/site"}) {
        setOrigin(clone, QString::fromUtf8(hostile));
        EXPECT_FALSE(finish(originMatches(clone, site))) << hostile;
    }
    // Also covers the first clone's harmless alias, which was replaced before anything was
    // checked.
    EXPECT_TRUE(sshRuns().isEmpty());
}

class CloneRepoTest : public CloneFinderTest {
protected:
    // Waits for the clone to finish and adds its lines to the same list that find() uses.
    QString clone()
    {
        return finish(cloneRepo(site, [this](const QString& line) { lines.append(line); }));
    }

    FakePrograms fakes;
    FakeLoginShell shell{fakes};
};

TEST_F(CloneRepoTest, ClonesIntoTheManagedFolderWithGhAndRemembersIt)
{
    // The recorded arguments are repo, clone, the name and the target, so $4 is the target folder.
    // The .git folder made there lets the next call take it for an existing clone.
    fakes.add({.name = QStringLiteral("gh"), .recordArguments = true, .script = R"(mkdir -p "$4/.git")"});
    const QString expected = AppFolders::applicationSupportPath() + QStringLiteral("/checkouts/octo/site");

    EXPECT_EQ(clone(), expected);
    EXPECT_EQ(fakes.invocations(QStringLiteral("gh")),
        (QList<QStringList>{{QStringLiteral("repo"), QStringLiteral("clone"), QStringLiteral("octo/site"), expected}}));
    EXPECT_EQ(lines, QStringList{QStringLiteral("cloning octo/site")});
    EXPECT_EQ(remembered(), expected);

    // Once it is there it is reused as it is: no gh, no line, no write.
    Defaults::shared().remove(QStringLiteral("checkout.octo/site"));
    // Emptied so that the check below sees only the lines of the second call.
    lines.clear();
    EXPECT_EQ(clone(), expected);
    EXPECT_EQ(fakes.invocations(QStringLiteral("gh")).size(), 1);
    EXPECT_TRUE(lines.isEmpty());
    // Reuse does not write the key again, so the removal above still holds.
    EXPECT_EQ(remembered(), std::nullopt);
}

TEST_F(CloneRepoTest, AFailedCloneThrowsGhsTrimmedErrorAndRemembersNothing)
{
    // The blanks around the message must be gone from the error, which puts the repository's name
    // in front of it.
    fakes.add({.name = QStringLiteral("gh"), .standardError = "  \tHTTP 404: Not Found\n", .exitCode = 1});
    const auto error = failureOf<GitHubError>(cloneRepo(site));
    EXPECT_EQ(error.description(), QStringLiteral("Couldn't clone octo/site: HTTP 404: Not Found"));
    EXPECT_EQ(remembered(), std::nullopt);
}

TEST_F(CloneRepoTest, AFolderThatCannotBeMadeThrowsTheSystemsError)
{
    const QString checkouts = AppFolders::applicationSupportPath() + QStringLiteral("/checkouts");
    // The parent folder has to exist, or the blocking file could not be created.
    QDir().mkpath(AppFolders::applicationSupportPath());
    QFile blocker(checkouts);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    // Folder trouble arrives as std::system_error, not as the GitHubError of a failed gh run.
    EXPECT_THROW(clone(), std::system_error);
    // The folder is made before the cloning line is reported, so a failure here leaves no line
    // behind.
    EXPECT_TRUE(lines.isEmpty());
}

} // namespace clone_finder_integration_test
} // namespace
