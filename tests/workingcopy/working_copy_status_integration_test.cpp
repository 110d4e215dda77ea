/*
 * Checks how a WorkingCopy learns the state of its clone and when it may act on it. A refresh
 * reads git's status and, if that succeeds, raises tick(); requests during a pass are gathered
 * into one more pass. perform holds a guard whose word busy() returns, and a second operation is
 * refused with that word while plain refreshes go on. The remaining tests cover the time limit of
 * the git runner and the watcher, whose reports lead to a refresh.
 */
#include "support/clone_fixture.h"

#include "workingcopy/git.h"

#include <QSignalSpy>

namespace {
namespace working_copy_status_integration_test {

using Kind = GitChange::Kind;

class WorkingCopyStatus : public CloneFixture { };

TEST_F(WorkingCopyStatus, ANewModelHasReadNothing)
{
    // Constructing a copy reads nothing. The fixture's own copy has been refreshed once by the
    // time a test starts, which is why the next test finds a tick of 1.
    WorkingCopy fresh(repo, clonePath, clock);
    EXPECT_FALSE(fresh.loaded());
    EXPECT_EQ(fresh.status(), GitStatus{});
    EXPECT_EQ(fresh.busy(), std::nullopt);
    EXPECT_EQ(fresh.tick(), 0);
}

TEST_F(WorkingCopyStatus, CleanCloneOnItsUpstream)
{
    EXPECT_TRUE(copy->loaded());
    EXPECT_EQ(copy->status().branch, u"main");
    EXPECT_EQ(copy->status().upstream, u"origin/main");
    EXPECT_EQ(copy->status().head, repos.originCommit(QStringLiteral("main")));
    EXPECT_TRUE(copy->status().staged.isEmpty());
    EXPECT_TRUE(copy->status().unstaged.isEmpty());
    EXPECT_EQ(copy->tick(), 1);
    EXPECT_EQ(copy->inProgress(), std::nullopt);
}

TEST_F(WorkingCopyStatus, RenamesCopiesAndAwkwardNames)
{
    // By default git status looks for renames but not for copies. Even with this setting a copy is
    // found only if its source changed too, so src/app.txt gets a third line below.
    git({QStringLiteral("config"), QStringLiteral("status.renames"), QStringLiteral("copies")});
    git({QStringLiteral("mv"), QStringLiteral("README.md"), QStringLiteral("read me.md")});
    write(QStringLiteral("src/copy of app.txt"), "one\ntwo\n");
    write(QStringLiteral("src/app.txt"), "one\ntwo\nthree\n");
    git({QStringLiteral("add"), QStringLiteral("src")});
    write(QStringLiteral("naïve café/ünï.txt"), "x\n");
    write(QStringLiteral("line\nbreak.txt"), "y\n");
    write(QStringLiteral("deep/er/folder/file.txt"), "z\n");
    refresh();

    const GitStatus& status = copy->status();
    // An entry is the path, the earlier path if there is one, the kind and whether it is staged.
    // The copy names src/app.txt as its source, and that file is listed as modified in its own
    // right.
    EXPECT_EQ(status.staged,
        (QList<GitChange>{{QStringLiteral("read me.md"), QStringLiteral("README.md"), Kind::renamed, true},
            {QStringLiteral("src/app.txt"), std::nullopt, Kind::modified, true},
            {QStringLiteral("src/copy of app.txt"), QStringLiteral("src/app.txt"), Kind::copied, true}}));
    // Untracked folders are listed file by file, names as plain UTF-8.
    EXPECT_EQ(ids(status.unstaged),
        (QStringList{QStringLiteral("w:deep/er/folder/file.txt"), QStringLiteral("w:line\nbreak.txt"),
            QStringLiteral("w:naïve café/ünï.txt")}));

    // The runner's own output of such a name is not quoted or escaped either.
    const QString listed = finish(Git::run(clonePath, {QStringLiteral("ls-files"), QStringLiteral("--others")}, 60));
    EXPECT_TRUE(listed.contains(QStringLiteral("naïve café/ünï.txt"))) << listed.toStdString();
}

TEST_F(WorkingCopyStatus, ChangedSubmoduleIsOneModifiedPath)
{
    const QString library = repos.cloneOrigin(QStringLiteral("library"));
    // Newer versions of git refuse to clone a submodule from a local path, so the file protocol is
    // allowed for this one command.
    TempRepo::git(clonePath,
        {QStringLiteral("-c"), QStringLiteral("protocol.file.allow=always"), QStringLiteral("submodule"),
            QStringLiteral("add"), QStringLiteral("-q"), library, QStringLiteral("lib")});
    commitAll(QStringLiteral("Add the library"));
    // The edit is to a file inside the submodule, but the outer clone can only report lib as a
    // whole.
    write(QStringLiteral("lib/README.md"), "changed inside\n");
    refresh();
    EXPECT_EQ(
        copy->status().unstaged, (QList<GitChange>{{QStringLiteral("lib"), std::nullopt, Kind::modified, false}}));
}

TEST_F(WorkingCopyStatus, EachOperationInProgressAndItsConflicts)
{
    // The other branch and main each rewrite src/app.txt from the same start, so bringing one onto
    // the other conflicts in that single file.
    const QString branchCommit =
        repos.commitToOrigin(QStringLiteral("other"), {{QStringLiteral("src/app.txt"), "theirs\n"}});
    git({QStringLiteral("fetch"), QStringLiteral("-q")});
    write(QStringLiteral("src/app.txt"), "ours\n");
    commitAll(QStringLiteral("Ours"));

    // One round per kind of operation: start it, read the word for it, abort. The abort brings the
    // clone back to where it was, so the next round can start.
    struct Step {
        QStringList start;
        QStringList abort;
        const char* word;
    };
    const QList<Step> steps{
        {{QStringLiteral("merge"), QStringLiteral("origin/other")},
            {QStringLiteral("merge"), QStringLiteral("--abort")}, "merging"},
        {{QStringLiteral("rebase"), QStringLiteral("origin/other")},
            {QStringLiteral("rebase"), QStringLiteral("--abort")}, "rebasing"},
        {{QStringLiteral("cherry-pick"), branchCommit}, {QStringLiteral("cherry-pick"), QStringLiteral("--abort")},
            "cherry picking"},
        {{QStringLiteral("revert"), QStringLiteral("--no-edit"), QStringLiteral("HEAD")},
            {QStringLiteral("revert"), QStringLiteral("--abort")}, "reverting"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.word);
        // HEAD~1 is the commit that wrote "ours", and HEAD has since put "ours again" on the same
        // line, so undoing the older one can't apply cleanly.
        if (step.start.first() == u"revert") {
            // A revert conflicts when a later commit changed the same lines.
            write(QStringLiteral("src/app.txt"), "ours again\n");
            commitAll(QStringLiteral("Again"));
            TempRepo::tryGit(
                clonePath, {QStringLiteral("revert"), QStringLiteral("--no-edit"), QStringLiteral("HEAD~1")});
        } else {
            TempRepo::tryGit(clonePath, step.start);
        }
        refresh();
        EXPECT_EQ(copy->inProgress(), QString::fromUtf8(step.word));
        EXPECT_EQ(copy->status().conflicts(), 1);
        EXPECT_EQ(copy->status().unstaged.value(0).kind, Kind::conflicted);
        git(step.abort);
        refresh();
        EXPECT_EQ(copy->inProgress(), std::nullopt);
    }
}

TEST_F(WorkingCopyStatus, AFolderThatIsGoneKeepsTheLastStatus)
{
    write(QStringLiteral("new.txt"), "x\n");
    refresh();
    // A copy, so that the refresh below can't change what it is compared with.
    const GitStatus before = copy->status();
    ASSERT_TRUE(QDir(clonePath).removeRecursively());
    refresh();
    EXPECT_EQ(copy->status(), before);
    // One tick from the fixture and one from the refresh above. The pass on the missing folder
    // adds none and keeps loaded() true.
    EXPECT_EQ(copy->tick(), 2);
    EXPECT_TRUE(copy->loaded());
}

TEST_F(WorkingCopyStatus, RequestsDuringAPassCauseExactlyOneMore)
{
    // Connected after the fixture's first refresh, so only the passes started here are counted.
    QSignalSpy ticks(copy.get(), &WorkingCopy::tickChanged);
    // The pass is under way when the ten requests arrive, and they share a single pass after it.
    // The first call finishes only once that one is done, hence 2 ticks and not 11.
    auto first = copy->coalescedRefresh();
    for (int i = 0; i < 10; ++i)
        copy->scheduleRefresh();
    finish(std::move(first));
    EXPECT_EQ(ticks.count(), 2);
}

TEST_F(WorkingCopyStatus, TheGuardRefusesASecondOperationAndClearsAfterFailure)
{
    bool released = false;
    // Stands for a long commit: it holds the guard until the clock has moved by 1000. The flag is
    // set after the sleep, so it shows that the body ran to its end.
    auto commitLike = copy->perform(QStringLiteral("committing"), [this, &released]() -> QCoro::Task<> {
        return [](ManualClock* clock, WorkingCopy* owner, bool* released) -> QCoro::Task<> {
            co_await clock->sleep(1000, owner);
            *released = true;
        }(&clock, copy.get(), &released);
    });
    EXPECT_EQ(copy->busy(), u"committing");
    write(QStringLiteral("a.txt"), "a\n");
    refresh();
    // The refresh above worked while the guard was held, so a.txt is known, but staging it is
    // refused. The refusal must not clear the word of the operation that holds the guard.
    const Git::Failure refused = failureOf<Git::Failure>(copy->stage({unstagedChange(QStringLiteral("a.txt"))}));
    EXPECT_EQ(refused.message(), u"Wait for committing to finish.");
    EXPECT_EQ(copy->busy(), u"committing");
    EXPECT_TRUE(copy->status().staged.isEmpty());

    clock.advance(1000);
    finish(std::move(commitLike));
    EXPECT_TRUE(released);
    EXPECT_EQ(copy->busy(), std::nullopt);

    // A git failure still re-reads the clone and frees the guard.
    const int ticks = copy->tick();
    const Git::Failure failed = failureOf<Git::Failure>(copy->switchBranch(QStringLiteral("no-such-branch"), false));
    EXPECT_FALSE(failed.message().isEmpty());
    EXPECT_EQ(copy->busy(), std::nullopt);
    EXPECT_EQ(copy->tick(), ticks + 1);
}

TEST_F(WorkingCopyStatus, RunnerTimeLimitStopsTheRunWhateverItsStatus)
{
    // The alias ends with status 0 on SIGTERM: the limit still decides.
    git({QStringLiteral("config"), QStringLiteral("alias.slow"),
        QStringLiteral("!sh -c 'trap \"exit 0\" TERM; sleep 30 & wait'")});
    // The alias would run for 30 seconds against a limit of 0.3. The sleep is in the background
    // because a shell runs a trap only after a foreground command ends, while wait is interrupted
    // at once. exec reports the limit in its result, and run turns it into a failure.
    const Shell::Result result = finish(Git::exec(clonePath, {QStringLiteral("slow")}, 0.3));
    EXPECT_TRUE(result.timedOut);
    const Git::Failure failure = failureOf<Git::Failure>(Git::run(clonePath, {QStringLiteral("slow")}, 0.3));
    EXPECT_EQ(failure.message(), u"git slow took too long and was stopped.");
}

TEST_F(WorkingCopyStatus, WatchStartsOnceAndItsReportsRefresh)
{
    int made = 0;
    std::function<void()> report;
    // Takes the place of a real watcher: it keeps the callback so that the test can report a
    // change itself. The returned object belongs to the parent it was given, as usual in Qt.
    const WorkingCopy::WatcherFactory factory = [&](const QString& folder, std::function<void()> changed,
                                                    QObject* parent) {
        ++made;
        EXPECT_EQ(folder, clonePath);
        report = std::move(changed);
        return new QObject(parent);
    };
    copy->watch(factory);
    // A second call while a watcher exists must not make another one.
    copy->watch(factory);
    EXPECT_EQ(made, 1);
    ASSERT_NE(copy->watcher(), nullptr);

    write(QStringLiteral("seen.txt"), "x\n");
    // The report only asks for a refresh, which finishes later, so the test waits until the new
    // file shows up in the status.
    report();
    ASSERT_TRUE(waitUntil([&] { return copy->status().unstaged.size() == 1; }));

    copy->stopWatching();
    EXPECT_EQ(copy->watcher(), nullptr);
}

}
}
