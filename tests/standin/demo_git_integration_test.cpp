/*
 * Clones the demo's repositories with its gh, then uses the real git to check that pull requests
 * conflict or merge as the demo says. Commands go through run(), which gives them a common
 * environment and returns an Outcome; checkOut() chains clone, worktree and pull request checkout
 * on top of it. The last tests also ask the demo's API, to compare its files with the clone's and
 * to see the same conflict reported as a merge blocker. Clones, worktrees and origins share one
 * temporary root, so names must differ within a test.
 */
#include "demo_program.h"

#include "github/gh_pull.h"
#include "github/github.h"
#include "pulls/merge_gate_loading.h"
#include "support/wait.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace demo_git_integration_test {

// The exit code stays -1 for a process that crashed, so it equals no success; the output holds
// both channels, interleaved.
struct Outcome {
    int exitCode = -1;
    QString output;
};

// The demo's gh and git as the application runs them: in a folder, with the
// demo's data folder, so the origins it makes stay in the test's folder.
class DemoGitTest : public ::testing::Test {
protected:
    // Runs one program to its end in the given folder. Callers judge the exit code themselves,
    // because some of them expect a failure.
    Outcome run(const QString& program, const QStringList& arguments, const QString& folder) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
        // A merge that succeeds may have to write a commit, which git refuses without an identity.
        // Setting it here keeps the results independent of the machine's git configuration.
        environment.insert(QStringLiteral("GIT_AUTHOR_NAME"), QStringLiteral("test"));
        environment.insert(QStringLiteral("GIT_AUTHOR_EMAIL"), QStringLiteral("test@example.invalid"));
        environment.insert(QStringLiteral("GIT_COMMITTER_NAME"), QStringLiteral("test"));
        environment.insert(QStringLiteral("GIT_COMMITTER_EMAIL"), QStringLiteral("test@example.invalid"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(folder);
        // Git explains its errors on the error channel; merging the two puts that text into the
        // assertions' messages. It also means that a warning would show up in the output that
        // tests compare.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        process.waitForFinished(60000);
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
    }
    Outcome gh(const QStringList& arguments, const QString& folder) const
    {
        return run(QStringLiteral(QUILLMORE_DEMO_GH), arguments, folder);
    }
    Outcome git(const QStringList& arguments, const QString& folder) const
    {
        return run(QStringLiteral("git"), arguments, folder);
    }

    // A clone through the demo's gh and a detached worktree of it with pull
    // request `number` checked out, as the application's checkout does.
    QString checkOut(const QString& repo, int number, const QString& name) const
    {
        const QString clone = root.filePath(name + QStringLiteral("-clone"));
        const QString worktree = root.filePath(name);
        const Outcome cloned = gh({QStringLiteral("repo"), QStringLiteral("clone"), repo, clone}, root.path());
        EXPECT_EQ(cloned.exitCode, 0) << cloned.output.toStdString();
        // Without --detach git would create a branch named after the worktree's folder. Some
        // callers name the folder after the pull request's branch, so that name would be taken
        // before the checkout below could make it.
        const Outcome added =
            git({QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("--detach"), worktree}, clone);
        EXPECT_EQ(added.exitCode, 0) << added.output.toStdString();
        // Run inside the worktree, so the pull request's branch is checked out there and the clone
        // keeps its own.
        const Outcome checkedOut =
            gh({QStringLiteral("pr"), QStringLiteral("checkout"), QString::number(number), QStringLiteral("-R"), repo},
                worktree);
        EXPECT_EQ(checkedOut.exitCode, 0) << checkedOut.output.toStdString();
        return worktree;
    }

    QTemporaryDir root;
};

TEST_F(DemoGitTest, TheConflictingPullRequestReallyConflictsWithItsBaseAndTheOthersMergeCleanly)
{
    const QString tidewater = QStringLiteral("juniper-hale/tidewater");
    const QString conflicting = checkOut(tidewater, 22, QStringLiteral("pinned"));
    EXPECT_EQ(git({QStringLiteral("branch"), QStringLiteral("--show-current")}, conflicting).output.trimmed(),
        QStringLiteral("ci/pinned-updates"));
    EXPECT_EQ(
        git({QStringLiteral("rev-parse"), QStringLiteral("--abbrev-ref"), QStringLiteral("@{upstream}")}, conflicting)
            .output.trimmed(),
        QStringLiteral("origin/ci/pinned-updates"));
    // A merge can fail for many reasons, so the exit code alone proves no conflict. The failed
    // merge leaves its unmerged paths in the index, and the next command lists them: exactly one
    // file must be there.
    EXPECT_NE(git({QStringLiteral("merge"), QStringLiteral("origin/main")}, conflicting).exitCode, 0);
    EXPECT_EQ(
        git({QStringLiteral("diff"), QStringLiteral("--name-only"), QStringLiteral("--diff-filter=U")}, conflicting)
            .output.trimmed(),
        QStringLiteral("package-lock.json"));

    // A second clone reuses the origin the first one made.
    const struct {
        QString repo;
        int number;
        QString branch;
    } clean[] = {
        {tidewater, 17, QStringLiteral("front-matter-cache")},
        {QStringLiteral("fernwood-labs/lantern"), 41, QStringLiteral("flush-on-shutdown")},
    };
    for (const auto& pull : clean) {
        SCOPED_TRACE(pull.branch.toStdString());
        // Each pull request gets a clone and worktree of its own, so the unfinished merge of the
        // conflicting one can't get in the way.
        const QString worktree = checkOut(pull.repo, pull.number, pull.branch);
        EXPECT_EQ(
            git({QStringLiteral("branch"), QStringLiteral("--show-current")}, worktree).output.trimmed(), pull.branch);
        EXPECT_EQ(git({QStringLiteral("merge"), QStringLiteral("origin/main")}, worktree).exitCode, 0);
    }
}

TEST_F(DemoGitTest, CheckingOutAPullRequestTheRepositoryLacksFailsAndChangesNothing)
{
    const QString clone = root.filePath(QStringLiteral("clone"));
    // The clone must succeed first, or the failing checkout below would prove nothing.
    ASSERT_EQ(gh({QStringLiteral("repo"), QStringLiteral("clone"), QStringLiteral("juniper-hale/marginalia"), clone},
                  root.path())
                  .exitCode,
        0);
    // #22 is tidewater's, not marginalia's.
    const Outcome checkout = gh({QStringLiteral("pr"), QStringLiteral("checkout"), QStringLiteral("22"),
                                    QStringLiteral("-R"), QStringLiteral("juniper-hale/marginalia")},
        clone);
    EXPECT_NE(checkout.exitCode, 0);
    // A fresh clone stands on main, so still being there shows that the refused checkout did not
    // switch branches.
    EXPECT_EQ(git({QStringLiteral("branch"), QStringLiteral("--show-current")}, clone).output.trimmed(),
        QStringLiteral("main"));
}

TEST_F(DemoGitTest, AnOriginAnEarlierDemoLeftInItsHomeIsMadeAfresh)
{
    // This is where the origin is kept under the XDG_DATA_HOME that run() sets. The bare
    // repository put there has no commits, so a clone of it could offer neither the pull request
    // nor a conflict.
    const QString stale = root.filePath(QStringLiteral("data/quillmore-demo-origins/juniper-hale/tidewater.git"));
    ASSERT_EQ(
        git({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("--bare"), stale}, root.path()).exitCode, 0);
    const QString worktree = checkOut(QStringLiteral("juniper-hale/tidewater"), 22, QStringLiteral("pinned"));
    // The conflict is there again, so the origin in use holds the sample's history and not the
    // empty one.
    EXPECT_NE(git({QStringLiteral("merge"), QStringLiteral("origin/main")}, worktree).exitCode, 0);
}

// Tidewater's clone is the project the Code section shows: its files on main
// read as the demo's GitHub serves them, and its origin names the GitHub
// repository while fetches still reach the demo's own.
TEST_F(DemoGitTest, TidewatersCloneHoldsTheCodeSectionsFilesAndNamesGitHubAsItsOrigin)
{
    // Called for its effect, its result being dropped, before the first request goes out.
    demoApiRoot();
    GitHub github{demoGhToken()};
    const QString clone = root.filePath(QStringLiteral("tidewater"));
    ASSERT_EQ(gh({QStringLiteral("repo"), QStringLiteral("clone"), QStringLiteral("juniper-hale/tidewater"), clone},
                  root.path())
                  .exitCode,
        0);
    // Git prints one path to a line, and the empty part after the last line break is skipped. By
    // default it quotes paths with unusual characters, and a quoted path would not open below.
    const QStringList tracked = git({QStringLiteral("ls-files")}, clone).output.split(u'\n', Qt::SkipEmptyParts);
    // Also makes sure that the loop has something to compare; an empty list would pass it
    // unnoticed.
    EXPECT_TRUE(tracked.contains(QStringLiteral("src/build.js")));
    for (const QString& path : tracked) {
        SCOPED_TRACE(path.toStdString());
        QFile file(clone + u'/' + path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(file.readAll()),
            finish(github.text(
                QStringLiteral("repos/juniper-hale/tidewater/contents/") + path, "application/vnd.github.raw")));
    }

    // Reads the setting as it is stored. Asking git remote get-url instead would apply any URL
    // rewriting and could show a different address.
    EXPECT_EQ(git({QStringLiteral("config"), QStringLiteral("--get"), QStringLiteral("remote.origin.url")}, clone)
                  .output.trimmed(),
        QStringLiteral("https://github.com/juniper-hale/tidewater.git"));
    EXPECT_EQ(git({QStringLiteral("fetch"), QStringLiteral("-q"), QStringLiteral("origin")}, clone).exitCode, 0);
    // After the fetch the remote's main must still be the commit the clone began with, so the
    // origin reached is the one that was cloned.
    EXPECT_EQ(git({QStringLiteral("rev-parse"), QStringLiteral("origin/main")}, clone).output,
        git({QStringLiteral("rev-parse"), QStringLiteral("main")}, clone).output);
}

TEST(DemoGitHubConflict, TheConflictingPullRequestIsServedAsDirtyWithItsConflictAsTheBlockerAndTheOthersAsMergeable)
{
    demoApiRoot();
    GitHub github{demoGhToken()};
    const GHPull conflicting = finish(github.get<GHPull>(QStringLiteral("repos/juniper-hale/tidewater/pulls/22")));
    EXPECT_EQ(conflicting.mergeable, false);
    EXPECT_EQ(conflicting.mergeableState, QStringLiteral("dirty"));
    // The gate is loaded on its own, not derived from the pull request read above, so both ways of
    // learning about the conflict are covered.
    const std::optional<MergeGate> gate =
        finish(loadMergeGate(github, QStringLiteral("juniper-hale/tidewater"), 22, QStringLiteral("main")));
    ASSERT_TRUE(gate);
    const QList<MergeGate::Blocker> blockers = gate->blockers(QStringLiteral("main"), 0);
    ASSERT_FALSE(blockers.isEmpty());
    // The conflict must come first among the blockers, and its remedy is a checkout, where it can
    // be resolved.
    EXPECT_EQ(blockers.first().fix.kind, MergeGate::Blocker::Fix::Kind::checkout);

    // An unapproved one waits on its review, not on an unnamed rule.
    const std::optional<MergeGate> waiting = finish(
        loadMergeGate(github, QStringLiteral("juniper-hale/tidewater"), 23, QStringLiteral("front-matter-cache")));
    ASSERT_TRUE(waiting);
    const QList<MergeGate::Blocker> waits = waiting->blockers(QStringLiteral("front-matter-cache"), 0);
    // Exactly one blocker: a second, unnamed one beside the missing review would fail here.
    ASSERT_EQ(waits.size(), 1);
    EXPECT_EQ(waits.first().fix.kind, MergeGate::Blocker::Fix::Kind::reviewers);

    const GHPull other = finish(github.get<GHPull>(QStringLiteral("repos/juniper-hale/tidewater/pulls/17")));
    EXPECT_EQ(other.mergeable, true);
    EXPECT_NE(other.mergeableState, QStringLiteral("dirty"));
}

}
}
