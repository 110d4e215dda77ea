/*
 * Runs commits and branch switches through WorkingCopy on a real clone, then reads the outcome
 * back from git and from the refreshed status. A test writes files, calls refresh so that the
 * status knows them, runs the operation with finish or takes its error with failureOf, and
 * compares. The checks also cover what an operation leaves around itself: busy() has to be empty
 * again and the temp folder clean, after success and after failure. The history tests read commits
 * back as drafts, lists and co-author candidates, also in a repository that has no commit yet.
 */
#include "support/clone_fixture.h"

#include "workingcopy/git.h"

namespace {
namespace working_copy_commits_integration_test {

class WorkingCopyCommits : public CloneFixture {
protected:
    // Takes the raw standardOutput so that line ends stay part of the comparison. %B ends with the
    // message's own newline and git log adds one more, which is why the expected texts end in two.
    QString lastMessage() const
    {
        return QString::fromUtf8(
            TempRepo::git(clonePath, {QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%B")})
                .standardOutput);
    }
    // Counts the commits reachable from HEAD: a new commit raises it by one, while an amended one
    // replaces the tip and leaves it as it was.
    int commitCount() const
    {
        return TempRepo::git(clonePath, {QStringLiteral("rev-list"), QStringLiteral("--count"), QStringLiteral("HEAD")})
            .output()
            .toInt();
    }
    // The file name doubles as the commit message and the author as the content, so a new file
    // name gives git something to commit. Only the author is set; the committer stays the
    // configured identity.
    void commitAs(const QString& author, const QString& file)
    {
        write(file, author.toUtf8());
        git({QStringLiteral("add"), QStringLiteral("-A")});
        git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), file, QStringLiteral("--author"),
            author});
    }
    static QStringList tempFiles() { return QDir(WorkingCopy::tempFolder()).entryList(QDir::Files); }
};

TEST_F(WorkingCopyCommits, AHashSummaryAndMarkdownHeadingsAreKept)
{
    write(QStringLiteral("src/app.txt"), "fixed\n");
    refresh();
    // The summary loses its outer blanks, and the body its outer blank lines and the blanks after
    // "expired.". Lines starting with # must survive, though git drops them as comments when it
    // cleans up an edited message. Each co-author becomes a trailer line after one blank line.
    finish(copy->commit(QStringLiteral("  #42: fix login \n"), QStringLiteral("\n# Why\n\nThe token expired.  \n\n"),
        {QStringLiteral("Ann <ann@example.com>"), QStringLiteral("Bob <bob@example.com>")}, false));
    EXPECT_EQ(lastMessage(),
        u"#42: fix login\n\n# Why\n\nThe token expired.\n\nCo-authored-by: Ann <ann@example.com>\nCo-authored-by: Bob <bob@example.com>\n\n");
    EXPECT_TRUE(copy->status().unstaged.isEmpty());
    EXPECT_EQ(copy->busy(), std::nullopt);
    EXPECT_TRUE(tempFiles().isEmpty());
}

TEST_F(WorkingCopyCommits, SummaryOnlyMessageAndStagingEverythingWhenNothingIsStaged)
{
    write(QStringLiteral("src/app.txt"), "edited\n");
    write(QStringLiteral("brand new.txt"), "new\n");
    refresh();
    // A body of nothing but white space counts as no body. The index is empty here, so the edit
    // and the untracked file both go in.
    finish(copy->commit(QStringLiteral("Edit"), QStringLiteral(" \n\t\n"), {}, false));
    EXPECT_EQ(lastMessage(), u"Edit\n\n");
    EXPECT_TRUE(copy->status().unstaged.isEmpty());
    EXPECT_TRUE(copy->status().staged.isEmpty());
}

TEST_F(WorkingCopyCommits, WhatIsStagedIsAllThatGoesIn)
{
    write(QStringLiteral("src/app.txt"), "staged\n");
    write(QStringLiteral("README.md"), "not staged\n");
    git({QStringLiteral("add"), QStringLiteral("src/app.txt")});
    refresh();
    // Once something is staged, the commit takes the index as it is, so README.md stays behind. In
    // these ids "w:" marks the unstaged side and "s:" the staged one.
    finish(copy->commit(QStringLiteral("Only the app"), QString(), {}, false));
    EXPECT_EQ(ids(copy->status().unstaged), QStringList{QStringLiteral("w:README.md")});
}

TEST_F(WorkingCopyCommits, AmendRewritesTheMessageWithoutStaging)
{
    write(QStringLiteral("README.md"), "better\n");
    refresh();
    finish(copy->commit(
        QStringLiteral("Typo"), QStringLiteral("Body line"), {QStringLiteral("Ann <ann@example.com>")}, false));
    const int commits = commitCount();
    // The message comes back split into "Typo" and "Body line", without the Co-authored-by line,
    // so the body can be handed to the next commit without repeating a trailer.
    const std::optional<WorkingCopy::Draft> last = finish(copy->lastCommitMessage());
    ASSERT_TRUE(last);
    EXPECT_EQ(last->summary, u"Typo");
    EXPECT_EQ(last->body, u"Body line");

    write(QStringLiteral("later.txt"), "not part of it\n");
    refresh();
    // The last argument asks for an amend. Nothing is staged, yet later.txt stays out, where an
    // ordinary commit would have staged it. The empty co-author list drops the earlier trailer.
    finish(copy->commit(QStringLiteral("Fixed summary"), last->body, {}, true));
    EXPECT_EQ(commitCount(), commits);
    EXPECT_EQ(lastMessage(), u"Fixed summary\n\nBody line\n\n");
    EXPECT_EQ(ids(copy->status().unstaged), QStringList{QStringLiteral("w:later.txt")});
}

TEST_F(WorkingCopyCommits, FailedCommitsLeaveNoMessageFileBehind)
{
    // The clone is clean, so there is nothing to commit. The failure has to carry a text and still
    // free the guard.
    const Git::Failure nothing = failureOf<Git::Failure>(copy->commit(QStringLiteral("Empty"), QString(), {}, false));
    EXPECT_FALSE(nothing.message().isEmpty());
    EXPECT_EQ(copy->busy(), std::nullopt);
    EXPECT_TRUE(tempFiles().isEmpty());

    // Keeps the guard taken until the manual clock moves on by 10. The inner lambda gets its
    // pointers as parameters because a coroutine keeps those in its frame, while captures live in
    // the closure object, which may be gone when the coroutine resumes.
    auto held = copy->perform(QStringLiteral("pushing"), [this]() -> QCoro::Task<> {
        return [](ManualClock* clock, WorkingCopy* owner) -> QCoro::Task<> { co_await clock->sleep(10, owner); }(
                                                              &clock, copy.get());
    });
    write(QStringLiteral("x.txt"), "x\n");
    const Git::Failure refused = failureOf<Git::Failure>(copy->commit(QStringLiteral("X"), QString(), {}, false));
    EXPECT_EQ(refused.message(), u"Wait for pushing to finish.");
    EXPECT_TRUE(tempFiles().isEmpty());
    // The clock has to move before held is finished, or its sleep would not end. The count of 1
    // shows that neither attempt added a commit.
    clock.advance(10);
    finish(std::move(held));
    EXPECT_EQ(commitCount(), 1);
}

TEST_F(WorkingCopyCommits, CoauthorCandidatesNewestFirstWithoutMeBotsOrTheWebIdentity)
{
    commitAs(QStringLiteral("Ann Lee <ann@example.com>"), QStringLiteral("1.txt"));
    commitAs(QStringLiteral("Me <ME@example.com>"), QStringLiteral("2.txt"));
    commitAs(QStringLiteral("helper[bot] <1+helper[bot]@users.noreply.github.com>"), QStringLiteral("3.txt"));
    commitAs(QStringLiteral("GitHub <noreply@github.com>"), QStringLiteral("4.txt"));
    commitAs(QStringLiteral("Bob <bob@users.noreply.github.com>"), QStringLiteral("5.txt"));
    commitAs(QStringLiteral("ann lee <ANN@example.com>"), QStringLiteral("6.txt"));
    // 6.txt is the newest and has the same address as 1.txt apart from case, so only its spelling
    // is kept. 2.txt is my own address in capitals, 3.txt a bot and 4.txt the web identity. 5.txt
    // stays, since a users.noreply address can belong to a person.
    EXPECT_EQ(finish(copy->coauthorCandidates()),
        (QStringList{QStringLiteral("ann lee <ANN@example.com>"), QStringLiteral("Bob <bob@users.noreply.github.com>"),
            QStringLiteral("Test Author <author@example.com>")}));

    // Without an address of my own, my commits are offered too.
    git({QStringLiteral("config"), QStringLiteral("--unset"), QStringLiteral("user.email")});
    EXPECT_TRUE(finish(copy->coauthorCandidates()).contains(QStringLiteral("Me <ME@example.com>")));
}

TEST_F(WorkingCopyCommits, RecentCommitsAndAClonesWithoutCommits)
{
    write(QStringLiteral("a.txt"), "a\n");
    commitAll(QStringLiteral("Add a"));
    refresh();
    // The number is an upper limit: of 5 asked for, the 2 that exist come back, newest first.
    const QList<WorkingCopy::Commit> commits = finish(copy->recentCommits(5));
    ASSERT_EQ(commits.size(), 2);
    EXPECT_EQ(commits[0].sha, copy->status().head);
    EXPECT_EQ(commits[0].subject, u"Add a");
    EXPECT_FALSE(commits[0].when.isEmpty());
    EXPECT_EQ(finish(copy->recentCommits(1)).size(), 1);

    const QString fresh = repos.root() + QStringLiteral("/fresh");
    QDir().mkpath(fresh);
    TempRepo::git(fresh, {QStringLiteral("init"), QStringLiteral("-q")});
    // After a bare init HEAD names a branch without a commit, where git log fails. The answers are
    // an empty list and no draft instead of a failure.
    WorkingCopy unborn(repo, fresh, clock);
    finish(unborn.refresh());
    EXPECT_TRUE(finish(unborn.recentCommits(5)).isEmpty());
    EXPECT_EQ(finish(unborn.lastCommitMessage()), std::nullopt);
}

class WorkingCopyBranches : public CloneFixture { };

TEST_F(WorkingCopyBranches, OneBranchAndNoOtherWorktrees)
{
    EXPECT_EQ(finish(copy->branches()), QStringList{QStringLiteral("main")});
    EXPECT_TRUE(finish(copy->worktreeBranches()).isEmpty());
}

TEST_F(WorkingCopyBranches, ABranchOpenInAnotherFolderIsNamedFriendly)
{
    const QString other = repos.addWorktree(clonePath, QStringLiteral("other"), QStringLiteral("review"));
    // A detached worktree has no branch, so it must not show up in the map next to review.
    TempRepo::git(clonePath,
        {QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-q"), QStringLiteral("--detach"),
            repos.root() + QStringLiteral("/detached")});
    EXPECT_EQ(finish(copy->worktreeBranches()), (QMap<QString, QString>{{QStringLiteral("review"), other}}));

    // Set beforehand to show that a refused switch leaves the remembered branch alone.
    copy->setPullFor(QStringLiteral("main"));
    const Git::Failure failure = failureOf<Git::Failure>(copy->switchBranch(QStringLiteral("review"), false));
    EXPECT_EQ(failure.message(), u"review is open in another folder, so it can't be opened here too.");
    EXPECT_EQ(copy->pullFor(), u"main");
    EXPECT_EQ(copy->status().branch, u"main");

    // Seen from the other worktree, the clone's own folder holds main.
    WorkingCopy fromOther(repo, other, clock);
    EXPECT_EQ(finish(fromOther.worktreeBranches()), (QMap<QString, QString>{{QStringLiteral("main"), clonePath}}));
}

TEST_F(WorkingCopyBranches, OwnFolderReachedThroughALinkIsLeftOut)
{
    // Git reports the real path of a worktree, while this copy was opened through the link.
    // Comparing the two as plain text would list main as open in another folder.
    const QString link = repos.root() + QStringLiteral("/linked");
    ASSERT_TRUE(QFile::link(clonePath, link));
    WorkingCopy throughLink(repo, link, clock);
    EXPECT_TRUE(finish(throughLink.worktreeBranches()).isEmpty());
}

TEST_F(WorkingCopyBranches, CreateSwitchBackAndCreateAgain)
{
    copy->setPullFor(QStringLiteral("main"));
    // With true the branch is created, with false it has to exist. A switch that succeeds forgets
    // the branch remembered for the pull lookup.
    finish(copy->switchBranch(QStringLiteral("feature"), true));
    EXPECT_EQ(copy->status().branch, u"feature");
    EXPECT_EQ(copy->pullFor(), std::nullopt);
    EXPECT_EQ(finish(copy->branches()).size(), 2);
    finish(copy->switchBranch(QStringLiteral("main"), false));
    EXPECT_EQ(copy->status().branch, u"main");
    const Git::Failure exists = failureOf<Git::Failure>(copy->switchBranch(QStringLiteral("feature"), true));
    EXPECT_TRUE(exists.message().contains(QStringLiteral("already exists"))) << exists.message().toStdString();
}

}
}
