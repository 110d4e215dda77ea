// Putting the terminal command on a PATH made of temporary folders: which
// folder it goes to, what counts as installed, what is left alone, and the
// administrator's way with a stand-in for pkexec that runs, refuses, can't
// start at all, or lets the folder be swapped while it asks.

#include "desktop/command_install.h"
#include "support/fake_programs.h"
#include "support/task_wait.h"
#include "support/write_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {
namespace command_install_integration_test {

// Each test gets a fresh temporary tree: local, bin and system are the candidate folders, admin is
// the administrator's, and app holds the helper that the command links to. Tests that need another
// layout build their own CommandInstall over the same tree.
class CommandInstallTest : public ::testing::Test {
protected:
    CommandInstallTest()
    {
        for (const char* name : {"local", "bin", "system", "admin"})
            QDir().mkpath(folder(QString::fromLatin1(name)));
        // The helper has to be a real file, as an install without one is refused before any link
        // is made.
        helper = dir.path() + QStringLiteral("/app/quillmore-app");
        QDir().mkpath(QFileInfo(helper).path());
        QFile file(helper);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The administrator's stand-in runs what it is given, as pkexec would.
        pkexec = fakes.add({.name = QStringLiteral("pkexec"), .recordArguments = true, .script = "exec \"$@\""});
    }

    // Only puts the path together. Folders beyond the four made in the constructor have to be
    // created by the test that uses them.
    QString folder(const QString& name) const { return dir.path() + u'/' + name; }

    // `path` plays the PATH that folders are chosen from, so the test's own environment has no say
    // in it. It is captured by copy because the installer outlives this call.
    CommandInstall installer(const QString& path, QString name = QStringLiteral("quillmore")) const
    {
        return CommandInstall({
            .helperPath = helper,
            .commandName = std::move(name),
            .candidates = {folder(QStringLiteral("local")), folder(QStringLiteral("bin")),
                folder(QStringLiteral("system"))},
            .fallbackFolder = folder(QStringLiteral("admin")),
            .searchPath = [path]() -> QCoro::Task<QString> { co_return path; },
            .privilegedProgram = pkexec,
        });
    }

    // The tree is removed along with the fixture, so a test that takes write permission off a
    // folder has to give it back before it ends.
    QTemporaryDir dir;
    FakePrograms fakes;
    QString helper;
    QString pkexec;
};

TEST_F(CommandInstallTest, GoesToTheFirstWritableFolderOnThePathAndComesOffAgain)
{
    // Not on the PATH: never chosen, though writable. Missing: passed over.
    QDir(folder(QStringLiteral("bin"))).removeRecursively();
    // bin comes first here but is gone, local exists but is not listed, and /usr/bin is no
    // candidate. That leaves system.
    const QString path =
        folder(QStringLiteral("bin")) + u':' + folder(QStringLiteral("system")) + QStringLiteral(":/usr/bin");
    const CommandInstall install = installer(path);
    EXPECT_EQ(finish(install.writableFolderOnPath()), folder(QStringLiteral("system")));
    EXPECT_FALSE(install.installedPath().has_value());

    EXPECT_EQ(finish(install.install()), std::nullopt);
    const QString link = folder(QStringLiteral("system")) + QStringLiteral("/quillmore");
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), helper);
    EXPECT_EQ(install.installedPath(), link);
    EXPECT_EQ(finish(install.install()), std::nullopt) << "our own link is replaced without a question";

    EXPECT_EQ(finish(install.uninstall()), std::nullopt);
    // isSymLink() looks at the entry itself, so a link left behind would be noticed even if its
    // target were missing.
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_FALSE(install.installedPath().has_value());
    EXPECT_TRUE(fakes.invocations(QStringLiteral("pkexec")).isEmpty()) << "no administrator was needed";
}

TEST_F(CommandInstallTest, OurLinkThroughRelativeAndFurtherLinks)
{
    const CommandInstall install = installer(folder(QStringLiteral("local")));
    const QString local = folder(QStringLiteral("local"));
    // Builds the chain quillmore -> step -> helper. The first hop is the bare name "step", which
    // has to be resolved against the folder of the link and not against the working directory.
    ASSERT_TRUE(QFile::link(helper, local + QStringLiteral("/step")));
    QFile::link(QStringLiteral("step"), local + QStringLiteral("/quillmore"));
    EXPECT_TRUE(install.isOurLink(local + QStringLiteral("/quillmore")));
    EXPECT_EQ(install.installedPath(), local + QStringLiteral("/quillmore"));

    // Under the other build's name it is not this build's command.
    EXPECT_FALSE(installer(local, QStringLiteral("quillmore-dev")).installedPath().has_value());
    // Nothing is there under this name, which counts as success. The uninstall must go by its own
    // name only, although a link to the same helper lies next to it.
    EXPECT_EQ(finish(installer(local, QStringLiteral("quillmore-dev")).uninstall()), std::nullopt);
    EXPECT_TRUE(QFileInfo(local + QStringLiteral("/quillmore")).isSymLink()) << "left alone";

    EXPECT_FALSE(install.isOurLink(helper)) << "the helper itself is no link";
}

TEST_F(CommandInstallTest, SomethingElseInThePlaceIsNamedAndKept)
{
    const QString local = folder(QStringLiteral("local"));
    const CommandInstall install = installer(local);
    const QString link = local + QStringLiteral("/quillmore");

    // A link can be made to a path that doesn't exist. The message quotes the target, so the
    // person can tell whose command is in the way.
    ASSERT_TRUE(QFile::link(QStringLiteral("/opt/other/quillmore"), link));
    EXPECT_EQ(
        finish(install.install()), link + QStringLiteral(" already points at /opt/other/quillmore. Remove it first."));
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), QStringLiteral("/opt/other/quillmore"));
    QFile::remove(link);

    // Second case, in the place just cleared: an ordinary file has no target to quote, hence the
    // more general message.
    QFile file(link);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(finish(install.install()), link + QStringLiteral(" already is something else. Remove it first."));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
}

TEST_F(CommandInstallTest, WithoutAWritableFolderTheAdministratorInstalls)
{
    // admin exists but new does not, so the administrator's step has to make the folder as well as
    // the link.
    const QString admin = folder(QStringLiteral("admin")) + QStringLiteral("/new");
    CommandInstall install({
        .helperPath = helper,
        .commandName = QStringLiteral("quillmore"),
        .candidates = {folder(QStringLiteral("local"))},
        .fallbackFolder = admin,
        .searchPath = []() -> QCoro::Task<QString> { co_return QStringLiteral("/usr/bin"); },
        .privilegedProgram = pkexec,
    });
    EXPECT_EQ(finish(install.install()), std::nullopt);
    EXPECT_EQ(install.installedPath(), admin + QStringLiteral("/quillmore"));
    EXPECT_TRUE(QFileInfo(admin).isDir() && !QFileInfo(admin).isSymLink());
    const QList<QStringList> runs = fakes.invocations(QStringLiteral("pkexec"));
    ASSERT_EQ(runs.size(), 1) << "one password prompt makes the folder and the link";
    EXPECT_TRUE(runs[0].first().endsWith(QStringLiteral("/sh")));
    // The temporary folder may itself be reached through a link, so the expected arguments are
    // built from the resolved path.
    const QString parent = QFileInfo(folder(QStringLiteral("admin"))).canonicalFilePath();
    // The first entry is the shell checked above, and the three after it are skipped. From the
    // fifth on come the action, the resolved parent, the name of the folder in it, the folder's
    // full path, the command's name and the link's target.
    EXPECT_EQ(runs[0].mid(4),
        (QStringList{QStringLiteral("link"), parent, QStringLiteral("new"), parent + QStringLiteral("/new"),
            QStringLiteral("quillmore"), helper}))
        << "the paths are the script's arguments, the parent resolved before the prompt";
    EXPECT_EQ(finish(install.install()), std::nullopt) << "already there: nothing to ask for";
    EXPECT_EQ(fakes.invocations(QStringLiteral("pkexec")).size(), 1);

    EXPECT_EQ(finish(install.uninstall()), std::nullopt);
    EXPECT_FALSE(install.installedPath().has_value());
}

TEST_F(CommandInstallTest, ProgramsPlantedOnThePathNeverRunAsTheAdministrator)
{
    // Folders early on PATH that the person can write (~/.local/bin, a
    // project's node_modules/.bin) hold programs of the administrator's names;
    // the fakes' folder is first on PATH.
    for (const char* name : {"ln", "mkdir", "rm", "planted-pkexec"})
        fakes.add({.name = QString::fromLatin1(name), .recordArguments = true});
    const QString admin = folder(QStringLiteral("admin")) + QStringLiteral("/new");
    // The installers of this test differ only in the program that is given the administrator's
    // step.
    const auto with = [&](const QString& privileged) {
        return CommandInstall({
            .helperPath = helper,
            .commandName = QStringLiteral("quillmore"),
            .candidates = {folder(QStringLiteral("local"))},
            .fallbackFolder = admin,
            .searchPath = []() -> QCoro::Task<QString> { co_return QStringLiteral("/usr/bin"); },
            .privilegedProgram = privileged,
        });
    };
    const CommandInstall install = with(pkexec);
    EXPECT_EQ(finish(install.install()), std::nullopt);
    EXPECT_EQ(install.installedPath(), admin + QStringLiteral("/quillmore"));
    // Root ignores the folder's mode; anyone else needs the administrator to remove it.
    QFile::setPermissions(admin, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(finish(install.uninstall()), std::nullopt);
    // Gives back the write permission, which the removal of the temporary tree needs.
    QFile::setPermissions(admin, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(install.installedPath().has_value());

    // A privileged program given by name is not looked for on PATH either.
    EXPECT_EQ(finish(with(QStringLiteral("planted-pkexec")).install()), QStringLiteral("Couldn't install it."));

    // These fakes record their runs, so an empty list shows that no tool was looked up on PATH by
    // its bare name.
    for (const char* name : {"ln", "mkdir", "rm", "planted-pkexec"})
        EXPECT_TRUE(fakes.invocations(QString::fromLatin1(name)).isEmpty()) << name << " ran";
    const QList<QStringList> runs = fakes.invocations(QStringLiteral("pkexec"));
    // Without at least one run, the loop below would pass without having checked anything.
    ASSERT_FALSE(runs.isEmpty());
    for (const QStringList& run : runs) {
        const QString program = run.first();
        // The program must be named by its full path in a system folder. Which of the two it is
        // depends on the system.
        EXPECT_TRUE(program.startsWith(QStringLiteral("/usr/bin/")) || program.startsWith(QStringLiteral("/bin/")))
            << program.toStdString();
    }
}

TEST_F(CommandInstallTest, TheAdministratorActsOnlyWhereTheLinkIsOurs)
{
    const QString elsewhere = folder(QStringLiteral("elsewhere"));
    QDir().mkpath(elsewhere);
    const QString through = folder(QStringLiteral("through"));
    ASSERT_TRUE(QFile::link(elsewhere, through));
    // With no candidates and an empty PATH, each install here goes to the fallback folder.
    const auto with = [&](const QString& fallback, const QString& privileged) {
        return CommandInstall({
            .helperPath = helper,
            .commandName = QStringLiteral("quillmore"),
            .candidates = {},
            .fallbackFolder = fallback,
            .searchPath = []() -> QCoro::Task<QString> { co_return QString(); },
            .privilegedProgram = privileged,
        });
    };
    // Root would follow a folder that is a link wherever it leads.
    EXPECT_EQ(finish(with(through, pkexec).install()),
        through + QStringLiteral(" is a link to ") + elsewhere + QStringLiteral(". Remove it first."));
    // exists() follows links and isSymLink() doesn't, so the two checks together also rule out a
    // dangling link.
    EXPECT_FALSE(QFileInfo::exists(elsewhere + QStringLiteral("/quillmore")));
    EXPECT_FALSE(QFileInfo(elsewhere + QStringLiteral("/quillmore")).isSymLink());
    EXPECT_TRUE(fakes.invocations(QStringLiteral("pkexec")).isEmpty());

    // A link that takes the place while the password is asked for is
    // named, not replaced.
    const QString admin = folder(QStringLiteral("admin")) + QStringLiteral("/new");
    const QString link = admin + QStringLiteral("/quillmore");
    // Plays a race: it makes the folder, puts a foreign link in the command's place and only then
    // runs the real step. The folder check before the prompt has passed by then, so the step
    // itself has to notice the link. If the preparation fails, it exits with 9 and the step never
    // runs.
    const QString racing = fakes.add({.name = QStringLiteral("racing-pkexec"),
        .recordArguments = true,
        .script = "mkdir '" + QFile::encodeName(admin) + "' && \"$fake_ln\" -s /opt/other/quillmore '"
            + QFile::encodeName(link) + "' || exit 9\nexec \"$@\"\n"});
    EXPECT_EQ(finish(with(admin, racing).install()),
        link + QStringLiteral(" already points at /opt/other/quillmore. Remove it first."));
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), QStringLiteral("/opt/other/quillmore"));
}

// The person may write the folder that holds the administrator's folder:
// while the password is asked for, they put a link to a folder of their
// choosing where the administrator's folder is, or was to be made.
TEST_F(CommandInstallTest, AFolderSwappedForALinkAtThePromptStopsTheAdministrator)
{
    const QString admin = folder(QStringLiteral("admin"));
    const QString elsewhere = folder(QStringLiteral("elsewhere"));
    // The swaps run inside admin, so ../elsewhere leads to the folder next to it. In the first
    // case bin is moved aside and replaced, in the second nothing has to move because new doesn't
    // exist yet, and in the third the parent is replaced, so that deep/bin leads to elsewhere/bin.
    const struct {
        const char* name;
        QString fallback; // the administrator's folder
        QByteArray swap; // what happens at the prompt
        QString lands; // where a link would land through the swap
    } cases[] = {
        {"the folder swapped", admin + QStringLiteral("/bin"), "mv bin bin.old && ln -s ../elsewhere bin",
            elsewhere + QStringLiteral("/quillmore")},
        {"the folder to be made", admin + QStringLiteral("/new"), "ln -s ../elsewhere new",
            elsewhere + QStringLiteral("/quillmore")},
        {"the folder above swapped", admin + QStringLiteral("/deep/bin"), "mv deep deep.old && ln -s ../elsewhere deep",
            elsewhere + QStringLiteral("/bin/quillmore")},
    };
    for (const auto& c : cases) {
        // The swap of the case before left a link and perhaps an .old folder behind, so each case
        // starts from a newly built tree.
        QDir(admin).removeRecursively();
        QDir(elsewhere).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(admin + QStringLiteral("/bin")));
        ASSERT_TRUE(QDir().mkpath(admin + QStringLiteral("/deep/bin")));
        // The bin in here gives the third case a real folder to land in. Without it a link could
        // not be made there anyway, and the check for one would prove nothing.
        ASSERT_TRUE(QDir().mkpath(elsewhere + QStringLiteral("/bin")));
        // The cd stays inside the parentheses, so the administrator's step starts in the same
        // working directory as it would without the swap.
        const QString swapping = fakes.add({.name = QStringLiteral("swapping-pkexec"),
            .recordArguments = true,
            .script = "(cd '" + QFile::encodeName(admin) + "' && " + c.swap + ") || exit 9\nexec \"$@\"\n"});
        const CommandInstall install({
            .helperPath = helper,
            .commandName = QStringLiteral("quillmore"),
            .candidates = {},
            .fallbackFolder = c.fallback,
            .searchPath = []() -> QCoro::Task<QString> { co_return QString(); },
            .privilegedProgram = swapping,
        });
        // The message names the folder by its resolved parent and its own unresolved name. This
        // has to be worked out before the install: after the third swap, resolving the parent
        // admin/deep would give elsewhere.
        const QString resolved =
            QFileInfo(QFileInfo(c.fallback).path()).canonicalFilePath() + u'/' + QFileInfo(c.fallback).fileName();
        EXPECT_EQ(finish(install.install()),
            resolved + QStringLiteral(" changed while the password was asked for, so nothing was done."))
            << c.name;
        // lstat() doesn't follow links, so even a dangling link would count as something made
        // there. The word struct is needed because a function named stat is declared too.
        struct stat status { };
        EXPECT_NE(::lstat(QFile::encodeName(c.lands).constData(), &status), 0) << c.name << ": made elsewhere";
        EXPECT_FALSE(install.installedPath().has_value()) << c.name;
    }
}

TEST_F(CommandInstallTest, AFolderSwappedForALinkAtThePromptRemovesNothingElsewhere)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root removes the link itself, without the administrator's step";
    // Our link in a folder the person can't change, inside one they can.
    const QString admin = folder(QStringLiteral("admin"));
    const QString bin = admin + QStringLiteral("/bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    ASSERT_TRUE(QFile::link(helper, bin + QStringLiteral("/quillmore")));
    // Comes after the link is made, since nothing can be added to the folder once its write
    // permission is gone.
    ASSERT_TRUE(QFile::setPermissions(bin, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QString elsewhere = folder(QStringLiteral("elsewhere"));
    // A bystander with the command's name: removing by path through the swapped folder would hit
    // this file.
    writeFile(elsewhere + QStringLiteral("/quillmore"), "someone else's");
    const QString swapping = fakes.add({.name = QStringLiteral("swapping-pkexec"),
        .script = "cd '" + QFile::encodeName(admin)
            + "' && mv bin bin.old && ln -s ../elsewhere bin || exit 9\nexec \"$@\"\n"});
    const CommandInstall install({
        .helperPath = helper,
        .commandName = QStringLiteral("quillmore"),
        .candidates = {},
        .fallbackFolder = bin,
        .searchPath = []() -> QCoro::Task<QString> { co_return QString(); },
        .privilegedProgram = swapping,
    });
    // Stops the test here if the link isn't recognized, because an uninstall that finds nothing of
    // its own reports success and the swap would go untested.
    ASSERT_EQ(install.installedPath(), bin + QStringLiteral("/quillmore"));
    EXPECT_NE(finish(install.uninstall()), std::nullopt);
    EXPECT_TRUE(QFileInfo::exists(elsewhere + QStringLiteral("/quillmore"))) << "removed elsewhere";
    // The real link moved along with its folder and has to be there still, under the folder's new
    // name.
    EXPECT_TRUE(QFileInfo(admin + QStringLiteral("/bin.old/quillmore")).isSymLink());
    // The missing write permission moved with the folder too, so it is given back under the new
    // name.
    QFile::setPermissions(
        admin + QStringLiteral("/bin.old"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(CommandInstallTest, AnAdministratorStepThatFailsIsNeverASuccess)
{
    const QString admin = folder(QStringLiteral("admin"));
    // The PATH is empty, so the candidate is passed over and each install depends on the
    // privileged program alone.
    const auto with = [&](const QString& privileged) {
        return CommandInstall({
            .helperPath = helper,
            .commandName = QStringLiteral("quillmore"),
            .candidates = {folder(QStringLiteral("local"))},
            .fallbackFolder = admin,
            .searchPath = []() -> QCoro::Task<QString> { co_return QString(); },
            .privilegedProgram = privileged,
        });
    };
    // Exit code 126 is reported as a cancelled prompt and not as an error.
    const QString cancelled = fakes.add({.name = QStringLiteral("cancelled"), .exitCode = 126});
    // What the program wrote to its standard error becomes the message, without the line break at
    // its end.
    const QString refused = fakes.add({.name = QStringLiteral("refused"),
        .standardError = "Error executing command as another user: Not authorized\n",
        .exitCode = 127});
    // Fails without a word, so the general message has to do.
    const QString quiet = fakes.add({.name = QStringLiteral("quiet"), .exitCode = 1});
    // Doesn't run the arguments it is given, so no link appears. The install has to look for the
    // link itself before it reports success.
    const QString yesButNothing = fakes.add({.name = QStringLiteral("nothing")});

    // Nothing exists at this path, so the program can't even be started.
    EXPECT_EQ(
        finish(with(dir.path() + QStringLiteral("/no-such-pkexec")).install()), QStringLiteral("Couldn't install it."));
    EXPECT_EQ(finish(with(cancelled).install()), QStringLiteral("Cancelled."));
    EXPECT_EQ(
        finish(with(refused).install()), QStringLiteral("Error executing command as another user: Not authorized"));
    EXPECT_EQ(finish(with(quiet).install()), QStringLiteral("Couldn't install it."));
    EXPECT_EQ(finish(with(yesButNothing).install()), QStringLiteral("Couldn't install it."));
    // Looks at the folders again after the five failed tries: none of them may have left a link
    // behind.
    EXPECT_FALSE(with(pkexec).installedPath().has_value());
}

TEST_F(CommandInstallTest, AHelperThatIsMissingIsSaid)
{
    // local is writable and on the PATH, so the missing helper is the only thing that can stop
    // this install.
    QFile::remove(helper);
    EXPECT_EQ(finish(installer(folder(QStringLiteral("local"))).install()),
        QStringLiteral("This copy of Quillmore has no command inside it."));
}

} // namespace command_install_integration_test
} // namespace
