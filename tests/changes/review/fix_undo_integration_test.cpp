// A fix by a fake agent in a real clone, and its undo: the clone comes back
// byte for byte, whatever the agent did and however its run ended.

#include "agent_edit_fixture.h"

#include "changes/review/fix_prompt.h"
#include "changes/review/snapshot.h"
#include "workingcopy/git.h"

#include "platform/app_folders.h"

#include <QPromise>
#include <QRegularExpression>

#include <QCoro/QCoroFuture>

namespace {
namespace fix_undo_integration_test {

// Runs a single agent edit in a real clone and then undoes it, comparing files, index and Trash
// before and after. The edit takes a snapshot of the clone, lets the agent work and reports the
// changed paths; undo needs both that snapshot and those paths, so the edit object has to live
// until the undo is over. The tests vary what the agent does and what stands in the way of
// restoring: a failed run, no commits, links, large files, a blocked Trash and a busy working
// copy.
class FixUndo : public AgentEditFixture {
protected:
    // Work in progress of every kind: a staged edit, an unstaged edit, an
    // untracked file deep in a new folder.
    void workInProgress()
    {
        write(QStringLiteral("README.md"), "# Site\nstaged line\n");
        git({QStringLiteral("add"), QStringLiteral("README.md")});
        write(QStringLiteral("src/app.txt"), "one\ntwo\nthree\n");
        write(QStringLiteral("notes/deep/todo.txt"), "remember\n");
        refresh();
    }
    // The staged changes as text. The tree comparison leaves out .git, so it can't notice a
    // changed index.
    QString index() const { return git({QStringLiteral("diff"), QStringLiteral("--cached")}).output(); }
    QString stashes() const { return git({QStringLiteral("stash"), QStringLiteral("list")}).output(); }
    // The names of the folders that undo puts in the Trash end in six hex digits. Others may be
    // there already, so tests compare the list before and after.
    static QStringList undoneInTrash()
    {
        return trashed().filter(QRegularExpression(QStringLiteral("^Quillmore fix undone [0-9A-F]{6}$")));
    }
};

TEST_F(FixUndo, AFixUndoneLeavesTheCloneAsItWasByteForByte)
{
    workInProgress();
    const QMap<QString, QByteArray> before = tree();
    const QString indexBefore = index();
    // Covers an edit, a deletion, a new file, a change to an untracked file and a move.
    // src/app.txt is edited before it's moved, so its new content exists only under the new name.
    agentDoes("printf 'one\\nTWO\\nthree\\n' > src/app.txt\n"
              "rm README.md\n"
              "printf 'new\\n' > src/new.txt\n"
              "printf 'changed\\n' > notes/deep/todo.txt\n"
              "mv src/app.txt src/moved.txt\n");
    std::unique_ptr<AgentEdit> edit;
    const AgentEdit::Outcome outcome = runEdit(
        edit, fixPrompt({{QStringLiteral("src/app.txt"), 2, QStringLiteral("Shout.")}}, QStringLiteral("octo/site")));

    EXPECT_EQ(outcome.failure, std::nullopt);
    EXPECT_EQ(outcome.answer, QStringLiteral("Done."));
    EXPECT_DOUBLE_EQ(outcome.cost, 0.25);
    // A move counts as two paths, the old one and the new one. The order ignores case, which puts
    // notes before README.md.
    EXPECT_EQ(outcome.changed,
        (QStringList{QStringLiteral("notes/deep/todo.txt"), QStringLiteral("README.md"), QStringLiteral("src/app.txt"),
            QStringLiteral("src/moved.txt"), QStringLiteral("src/new.txt")}));
    ASSERT_TRUE(edit->snapshot());
    EXPECT_TRUE(stashes().isEmpty()) << "the snapshot is no stash entry";
    const QStringList args = fakes.invocations(QStringLiteral("claude")).value(0);
    EXPECT_TRUE(args.contains(QStringLiteral("acceptEdits")));
    EXPECT_TRUE(args.value(1).contains(QStringLiteral("- src/app.txt:2: Shout.")));

    const QStringList trashBefore = undoneInTrash();
    EXPECT_EQ(undo(*edit, outcome.changed), std::nullopt);
    EXPECT_EQ(tree(), before);
    EXPECT_EQ(index(), indexBefore);
    const QStringList trashAfter = undoneInTrash();
    ASSERT_EQ(trashAfter.size(), trashBefore.size() + 1);
    QString added;
    // Finds the one folder that wasn't there before the undo; the size check above has made sure
    // there is just one.
    for (const QString& name : trashAfter)
        if (!trashBefore.contains(name))
            added = name;
    // The files keep their paths inside the Trash folder, so a fixed version can be looked up by
    // its path in the clone.
    const QMap<QString, QByteArray> fixed = treeOf(trashFiles() + u'/' + added);
    EXPECT_EQ(fixed.value(QStringLiteral("src/moved.txt")), "one\nTWO\nthree\n");
    EXPECT_EQ(fixed.value(QStringLiteral("notes/deep/todo.txt")), "changed\n");
    EXPECT_FALSE(fixed.contains(QStringLiteral("README.md"))) << "a deleted file has no fixed version";
    EXPECT_EQ(copy->busy(), std::nullopt);
}

TEST_F(FixUndo, AFailedRunStillOffersItsChangesForUndo)
{
    workInProgress();
    const QMap<QString, QByteArray> before = tree();
    // The failure names the last line of error output that isn't blank: "quota exceeded", not
    // "working" and not the empty lines at the end.
    agentDoes("printf 'half done\\n' > src/app.txt\n", "", 2, "working\nquota exceeded\n\n\n");
    std::unique_ptr<AgentEdit> edit;
    const AgentEdit::Outcome outcome = runEdit(edit);
    EXPECT_EQ(outcome.failure, QStringLiteral("Claude Code stopped: quota exceeded"));
    EXPECT_EQ(outcome.changed, QStringList{QStringLiteral("src/app.txt")});
    undo(*edit, outcome.changed);
    EXPECT_EQ(tree(), before);

    // With no error output to quote, the message falls back to the exit code. This run also
    // replaces the edit object and its snapshot, so the undo has to come first.
    agentDoes("true", "", 2);
    EXPECT_EQ(runEdit(edit).failure, QStringLiteral("Claude Code stopped: exit 2"));
}

TEST_F(FixUndo, ACloneWithoutCommitsComesBackToo)
{
    const QString fresh = repos.root() + QStringLiteral("/fresh");
    QDir().mkpath(fresh);
    TempRepo::git(fresh, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
    // One untracked file and one staged file: neither is in a commit, so the snapshot can't get
    // their content from HEAD.
    writeFile(fresh + QStringLiteral("/first.txt"), "1\n");
    writeFile(fresh + QStringLiteral("/staged.txt"), "s\n");
    TempRepo::git(fresh, {QStringLiteral("add"), QStringLiteral("staged.txt")});
    const QMap<QString, QByteArray> before = treeOf(fresh);
    agentDoes("printf 'agent\\n' > made.txt\nprintf 'edited\\n' > first.txt\nprintf 'edited\\n' > staged.txt\n");
    AgentEdit edit(claude(), fresh, QStringLiteral("Fix it."));
    const AgentEdit::Outcome outcome = finish(edit.run());
    ASSERT_TRUE(edit.snapshot());
    EXPECT_EQ(edit.snapshot()->commit(), std::nullopt);
    EXPECT_EQ(outcome.changed,
        (QStringList{QStringLiteral("first.txt"), QStringLiteral("made.txt"), QStringLiteral("staged.txt")}));
    // Calls the snapshot itself, because the guarded undo in the fixture works on the fixture's
    // own clone and not on this folder.
    finish(edit.snapshot()->restore(outcome.changed, fresh, false));
    EXPECT_EQ(treeOf(fresh), before);
}

TEST_F(FixUndo, RestoringNeverFollowsALinkTheAgentLeft)
{
    workInProgress();
    const QString outside = repos.root() + QStringLiteral("/outside");
    writeFile(outside + QStringLiteral("/secret.txt"), "outside\n");
    // Has the same name as the untracked file in notes/deep, so a restore that wrote through the
    // link would overwrite it and show up in outsideBefore's comparison.
    writeFile(outside + QStringLiteral("/deep/todo.txt"), "not mine\n");
    const QMap<QString, QByteArray> before = tree();
    const QMap<QString, QByteArray> outsideBefore = treeOf(outside);
    // The folder of an untracked file and a tracked file become links out of the clone.
    agentDoes(("rm -r notes/deep && ln -s '" + outside
        + "/deep' notes/deep\n"
          "rm src/app.txt && ln -s '"
        + outside + "/secret.txt' src/app.txt\n")
                  .toUtf8());
    std::unique_ptr<AgentEdit> edit;
    const AgentEdit::Outcome outcome = runEdit(edit);
    EXPECT_TRUE(outcome.changed.contains(QStringLiteral("notes/deep/todo.txt")));
    EXPECT_TRUE(outcome.changed.contains(QStringLiteral("src/app.txt")));
    // Undo only the file behind the link: the link itself is not handed over.
    QStringList paths = outcome.changed;
    paths.removeAll(QStringLiteral("notes/deep"));
    undo(*edit, paths);
    EXPECT_EQ(treeOf(outside), outsideBefore);
    EXPECT_EQ(tree(), before);
    // The folder must be a real one again, with the file in it, although the link was never among
    // the paths to undo.
    EXPECT_FALSE(QFileInfo(clonePath + QStringLiteral("/notes/deep")).isSymLink());
}

TEST_F(FixUndo, LargeUntrackedFilesAreNeitherListedNorRemovedWhenUntouched)
{
    // The limit itself already counts as large: big.bin is exactly that size, and almost.bin, one
    // byte smaller, is still kept in the snapshot.
    write(QStringLiteral("big.bin"), QByteArray(Snapshot::fileLimit, 'x'));
    write(QStringLiteral("almost.bin"), QByteArray(Snapshot::fileLimit - 1, 'y'));
    refresh();
    const QMap<QString, QByteArray> before = tree();
    // The added byte takes almost.bin to the limit. It must still be listed and restored, since
    // its size when the snapshot was taken is what counts.
    agentDoes("printf 'z' >> almost.bin\nprintf 'new\\n' > made.txt\n");
    std::unique_ptr<AgentEdit> edit;
    const AgentEdit::Outcome outcome = runEdit(edit);
    EXPECT_EQ(outcome.changed, (QStringList{QStringLiteral("almost.bin"), QStringLiteral("made.txt")}));
    // big.bin is handed over though it was never listed. The snapshot has no content for it, so
    // undo must leave the file alone and not remove it as one the agent made.
    undo(*edit, outcome.changed + QStringList{QStringLiteral("big.bin")});
    EXPECT_EQ(tree(), before);
}

TEST_F(FixUndo, EditedVersionsThatCannotReachTheTrashAreKeptAndNamed)
{
    workInProgress();
    const QMap<QString, QByteArray> before = tree();
    agentDoes("printf 'fixed\\n' > src/app.txt\n");
    std::unique_ptr<AgentEdit> edit;
    const AgentEdit::Outcome outcome = runEdit(edit);
    // A file where the Trash's folder belongs: nothing can go to the Trash.
    const QString trash = QFileInfo(trashFiles()).path();
    const QString aside = trash + QStringLiteral(".aside");
    QFile::rename(trash, aside);
    writeFile(trash, "not a folder");
    const std::optional<QString> keptAt = undo(*edit, outcome.changed);
    // The real Trash is put back before any check, so a failing one can't leave it moved aside for
    // the tests that follow.
    QFile::remove(trash);
    QFile::rename(aside, trash);

    ASSERT_TRUE(keptAt);
    EXPECT_TRUE(keptAt->startsWith(AppFolders::caches() + QStringLiteral("/Quillmore fix undone ")));
    // The undo goes through even without a Trash, but the agent's version must survive in the
    // folder that it returns.
    EXPECT_EQ(treeOf(*keptAt).value(QStringLiteral("src/app.txt")), "fixed\n");
    EXPECT_EQ(tree(), before);
    EXPECT_EQ(fixUndoneText(1, keptAt),
        QStringLiteral(
            "Undone: 1 file back as before the fix. The fixed versions couldn't go to the Trash; they're in ")
            + *keptAt + u'.');
}

TEST_F(FixUndo, UndoWaitsForABusyWorkingCopy)
{
    workInProgress();
    agentDoes("printf 'fixed\\n' > src/app.txt\n");
    std::unique_ptr<AgentEdit> edit;
    const AgentEdit::Outcome outcome = runEdit(edit);
    // Another operation holds the working copy until the test lets it go.
    auto release = std::make_shared<QPromise<void>>();
    release->start();
    bool committed = false;
    // The task starts at once and runs until it has to wait, so the working copy is already busy
    // when the undo below is tried. What it needs comes in as parameters, because captures would
    // be gone with the temporary lambda.
    [](WorkingCopy& copy, QFuture<void> released, bool& committed) -> QCoro::Task<> {
        auto holding = copy.perform(QStringLiteral("committing"), [released]() -> QCoro::Task<> {
            // Copied into the coroutine's own frame before it first waits, so that it doesn't
            // depend on the lambda object still being there afterwards.
            QFuture<void> waiting = released;
            co_await waiting;
        });
        co_await std::move(holding);
        committed = true;
    }(*copy, release->future(), committed);
    const Git::Failure refused = failureOf<Git::Failure>(
        Snapshot::restoreGuarded(*copy, QStringLiteral("undoing the fix"), outcome.changed, *edit->snapshot()));
    // The refusal names the operation that holds the working copy, and the agent's edit must still
    // be in place: nothing is restored halfway.
    EXPECT_EQ(refused.message(), QStringLiteral("Wait for committing to finish."));
    EXPECT_EQ(read(QStringLiteral("src/app.txt")), "fixed\n");
    release->finish();
    // Finishing the promise only lets the held operation go on; the event loop has to run before
    // the working copy is free for the second try.
    ASSERT_TRUE(waitUntil([&] { return committed; }));
    undo(*edit, outcome.changed);
    EXPECT_EQ(read(QStringLiteral("src/app.txt")), "one\ntwo\nthree\n");
}

} // namespace fix_undo_integration_test
} // namespace
