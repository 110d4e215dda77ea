/*
 * Moves changes between the working tree, the index and the Trash, as whole files and as single
 * hunks, and checks each side afterwards. Changes are taken from the status read last, so a test
 * refreshes after touching files by hand and before it passes them on. Discarding files puts
 * copies in the Trash before the clone is changed, and a failure at that step leaves the clone
 * untouched. Discarding a hunk makes no copy. Calls with nothing to do must return without taking
 * the guard, which the tests see by counting busyChanged.
 */
#include "support/clone_fixture.h"

#include "workingcopy/diff_hunks.h"
#include "workingcopy/git.h"

#include <QDateTime>

#include "platform/app_folders.h"

namespace {
namespace working_copy_staging_integration_test {

using Kind = GitChange::Kind;
using Move = WorkingCopy::HunkMove;

class WorkingCopyStaging : public CloneFixture {
protected:
    // Twenty lines: changes at both ends make two hunks.
    static QByteArray lines(const char* first, const char* last)
    {
        QByteArray text = QByteArray(first) + '\n';
        for (int i = 2; i < 20; ++i)
            text += "line " + QByteArray::number(i) + '\n';
        return text + last + '\n';
    }
    QString diffOf(const GitChange& change) { return finish(copy->fileDiff(change)); }
    static QStringList tempFiles() { return QDir(WorkingCopy::tempFolder()).entryList(QDir::Files); }
};

TEST_F(WorkingCopyStaging, StageAndUnstageBeforeTheFirstCommit)
{
    const QString fresh = repos.root() + QStringLiteral("/fresh");
    QDir().mkpath(fresh);
    TempRepo::git(fresh, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
    writeFile(fresh + QStringLiteral("/first.txt"), "1\n");
    WorkingCopy unborn(repo, fresh, clock);
    finish(unborn.refresh());
    // Without a commit there is no HEAD to reset the index to, so unstaging needs a way that works
    // without one.
    ASSERT_EQ(unborn.status().head, std::nullopt);

    finish(unborn.stage(unborn.status().unstaged));
    EXPECT_EQ(ids(unborn.status().staged), QStringList{QStringLiteral("s:first.txt")});
    // value(0) gives a default entry if the list is empty, so a failure shows as a wrong kind and
    // not as a crash.
    EXPECT_EQ(unborn.status().staged.value(0).kind, Kind::added);

    finish(unborn.unstage(unborn.status().staged));
    EXPECT_TRUE(unborn.status().staged.isEmpty());
    EXPECT_EQ(ids(unborn.status().unstaged), QStringList{QStringLiteral("w:first.txt")});
    EXPECT_TRUE(QFileInfo::exists(fresh + QStringLiteral("/first.txt")));
}

TEST_F(WorkingCopyStaging, UnstagingARenameTakesBothNamesOutOfTheIndex)
{
    // git mv stages the rename at once, and the status shows it as one entry with two names.
    // Unstaging only the new name would leave the removal of README.md in the index.
    git({QStringLiteral("mv"), QStringLiteral("README.md"), QStringLiteral("INTRO.md")});
    refresh();
    ASSERT_EQ(copy->status().staged.size(), 1);
    finish(copy->unstage(copy->status().staged));
    EXPECT_TRUE(copy->status().staged.isEmpty());
    EXPECT_EQ(ids(copy->status().unstaged), (QStringList{QStringLiteral("w:INTRO.md"), QStringLiteral("w:README.md")}));
}

TEST_F(WorkingCopyStaging, AFileWhoseNameBeginsWithABlankIsStagedUnderItsName)
{
    // The blank belongs to the name. Trimming the path anywhere on the way would make git look for
    // "lead.txt", which doesn't exist.
    write(QStringLiteral(" lead.txt"), "first\n");
    commitAll(QStringLiteral("lead"));
    write(QStringLiteral(" lead.txt"), "second\n");
    refresh();
    ASSERT_EQ(ids(copy->status().unstaged), QStringList{QStringLiteral("w: lead.txt")});
    finish(copy->stage(copy->status().unstaged));
    EXPECT_EQ(ids(copy->status().staged), QStringList{QStringLiteral("s: lead.txt")});
}

TEST_F(WorkingCopyStaging, EmptyListsAndStagedOnlyDiscardsDoNothing)
{
    write(QStringLiteral("src/app.txt"), "changed\n");
    git({QStringLiteral("add"), QStringLiteral("src/app.txt")});
    refresh();
    const QStringList before = trashed();
    int busyChanges = 0;
    // Counts every change of the guard. Looking at busy() afterwards would miss an operation that
    // took it and gave it back.
    QObject::connect(copy.get(), &WorkingCopy::busyChanged, [&] { ++busyChanges; });
    finish(copy->stage({}));
    finish(copy->unstage({}));
    finish(copy->discard({}));
    // The only change is fully staged, and discard works on unstaged changes, so the edit has to
    // survive.
    finish(copy->discard(copy->status().staged));
    EXPECT_EQ(busyChanges, 0);
    EXPECT_EQ(read(QStringLiteral("src/app.txt")), "changed\n");
    EXPECT_EQ(trashed(), before);
}

TEST_F(WorkingCopyStaging, DiscardSendsCopiesToTheTrashFirst)
{
    // Sets up the three cases a discard meets: an edited tracked file, an untracked one in a new
    // folder and a deleted one.
    write(QStringLiteral("src/deep/er.txt"), "kept\n");
    commitAll(QStringLiteral("Deep file"));
    write(QStringLiteral("src/deep/er.txt"), "edited deep\n");
    write(QStringLiteral("scratch/notes.txt"), "untracked\n");
    QFile::remove(clonePath + QStringLiteral("/README.md"));
    refresh();
    ASSERT_EQ(copy->status().unstaged.size(), 3);

    finish(copy->discard(copy->status().unstaged));

    EXPECT_EQ(read(QStringLiteral("src/deep/er.txt")), "kept\n");
    EXPECT_EQ(read(QStringLiteral("README.md")), "# Site\n");
    EXPECT_FALSE(QFileInfo::exists(clonePath + QStringLiteral("/scratch/notes.txt")));
    EXPECT_TRUE(copy->status().unstaged.isEmpty());
    EXPECT_EQ(copy->busy(), std::nullopt);

    // The folder is named after the time of the discard, in local time down to the second. The
    // fixture's clock gives the same time here, so the name can be worked out.
    const QString rescue = trashFiles() + QStringLiteral("/Quillmore discarded ")
        + clock.now().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    // A file that can't be opened reads as "(missing)", so it can't be mistaken for an empty copy.
    // Paths below the folder are the same as in the clone.
    const auto rescued = [&](const QString& path) {
        QFile file(rescue + u'/' + path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    };
    EXPECT_EQ(rescued(QStringLiteral("src/deep/er.txt")), "edited deep\n");
    EXPECT_EQ(rescued(QStringLiteral("scratch/notes.txt")), "untracked\n");
    // A deleted file had nothing to copy.
    EXPECT_FALSE(QFileInfo::exists(rescue + QStringLiteral("/README.md")));
    // Nothing of it stays outside the Trash.
    EXPECT_TRUE(QDir(AppFolders::cachesPath()).entryList({QStringLiteral("Quillmore discarded*")}).isEmpty());
}

TEST_F(WorkingCopyStaging, ADiscardWhoseCopyCantGoToTheTrashDiscardsNothing)
{
    write(QStringLiteral("src/app.txt"), "my edit\n");
    write(QStringLiteral("scratch/notes.txt"), "untracked\n");
    refresh();
    // A plain file where the Trash folder belongs: nothing can be moved there.
    const QString trash = QFileInfo(trashFiles()).path();
    // The folder has to go first, since a file can't be written where a folder stands.
    QDir(trash).removeRecursively();
    writeFile(trash, "not a folder\n");

    // The copy comes before the first change to the clone, so both the edit and the untracked file
    // must still be there.
    const Git::Failure failure = failureOf<Git::Failure>(copy->discard(copy->status().unstaged));
    EXPECT_EQ(
        failure.message(), QStringLiteral("Nothing was discarded: a copy of the files couldn't be put in the Trash."));
    EXPECT_EQ(read(QStringLiteral("src/app.txt")), "my edit\n");
    EXPECT_EQ(read(QStringLiteral("scratch/notes.txt")), "untracked\n");
    EXPECT_EQ(copy->busy(), std::nullopt);
    EXPECT_TRUE(QDir(AppFolders::cachesPath()).entryList({QStringLiteral("Quillmore discarded*")}).isEmpty());

    // With the Trash back, the same discard goes through.
    QFile::remove(trash);
    finish(copy->discard(copy->status().unstaged));
    EXPECT_EQ(read(QStringLiteral("src/app.txt")), "one\ntwo\n");
    EXPECT_FALSE(QFileInfo::exists(clonePath + QStringLiteral("/scratch/notes.txt")));
}

TEST_F(WorkingCopyStaging, DiscardingAConflictedFileKeepsItsCopyAndSaysWhy)
{
    // Both sides change the same file from the same start, so the merge below stops with a
    // conflict. It runs through tryGit because it is meant to fail.
    repos.commitToOrigin(QStringLiteral("other"), {{QStringLiteral("src/app.txt"), "theirs\n"}});
    git({QStringLiteral("fetch"), QStringLiteral("-q")});
    write(QStringLiteral("src/app.txt"), "ours\n");
    commitAll(QStringLiteral("Ours"));
    TempRepo::tryGit(clonePath, {QStringLiteral("merge"), QStringLiteral("origin/other")});
    refresh();
    const QStringList before = trashed();
    const Git::Failure failure =
        failureOf<Git::Failure>(copy->discard({unstagedChange(QStringLiteral("src/app.txt"))}));
    // Git won't restore an unmerged path from the index. The copy was made before that, so the
    // Trash has one entry more in spite of the failure.
    EXPECT_FALSE(failure.message().isEmpty());
    EXPECT_EQ(trashed().size(), before.size() + 1);
    EXPECT_EQ(copy->busy(), std::nullopt);
}

TEST_F(WorkingCopyStaging, HunksRoundTripThroughTheIndex)
{
    write(QStringLiteral("src/long.txt"), lines("first", "last"));
    commitAll(QStringLiteral("Long file"));
    write(QStringLiteral("src/long.txt"), lines("FIRST", "LAST"));
    refresh();
    const QStringList trashBefore = trashed();

    // Stage the second hunk only.
    finish(copy->moveHunk(diffOf(unstagedChange(QStringLiteral("src/long.txt"))), 1, Move::stage));
    // Hunks count from 0, so 1 was the one at the end of the file. The index now has LAST, and the
    // working tree differs from the index only in FIRST.
    const DiffHunks stagedHunks = diffHunks(diffOf(stagedChange(QStringLiteral("src/long.txt"))));
    ASSERT_EQ(stagedHunks.hunks.size(), 1);
    EXPECT_TRUE(stagedHunks.hunks[0].contains(QStringLiteral("+LAST")));
    const DiffHunks left = diffHunks(diffOf(unstagedChange(QStringLiteral("src/long.txt"))));
    ASSERT_EQ(left.hunks.size(), 1);
    EXPECT_TRUE(left.hunks[0].contains(QStringLiteral("+FIRST")));

    // And back out of the index.
    finish(copy->moveHunk(diffOf(stagedChange(QStringLiteral("src/long.txt"))), 0, Move::unstage));
    EXPECT_TRUE(copy->status().staged.isEmpty());
    // The index matches the commit again, so both changes are back on the unstaged side.
    EXPECT_EQ(diffHunks(diffOf(unstagedChange(QStringLiteral("src/long.txt")))).hunks.size(), 2);

    // Discarding the first hunk keeps the second change in the file, and no copy.
    finish(copy->moveHunk(diffOf(unstagedChange(QStringLiteral("src/long.txt"))), 0, Move::discard));
    EXPECT_EQ(read(QStringLiteral("src/long.txt")), lines("first", "LAST"));
    EXPECT_EQ(trashed(), trashBefore);
    EXPECT_TRUE(tempFiles().isEmpty());
}

TEST_F(WorkingCopyStaging, AStaleHunkIsRefusedAndLeavesNoPatchBehind)
{
    write(QStringLiteral("src/app.txt"), "one\nTWO\n");
    refresh();
    // Taken before the file changes once more. The lines the patch expects are gone by the time it
    // is applied, so it must fail and leave the newer text alone.
    const QString diff = diffOf(unstagedChange(QStringLiteral("src/app.txt")));
    write(QStringLiteral("src/app.txt"), "something else entirely\n");
    const Git::Failure failure = failureOf<Git::Failure>(copy->moveHunk(diff, 0, Move::discard));
    EXPECT_FALSE(failure.message().isEmpty());
    EXPECT_EQ(read(QStringLiteral("src/app.txt")), "something else entirely\n");
    EXPECT_TRUE(tempFiles().isEmpty());
    EXPECT_EQ(copy->busy(), std::nullopt);
}

TEST_F(WorkingCopyStaging, BinaryDiffsHaveNoHunkToMove)
{
    // The length is given because the content starts with a zero byte, where a QByteArray made
    // from a plain C string would end. That byte also makes git treat the file as binary.
    write(QStringLiteral("logo.bin"), QByteArray("\x00\x01\x02", 3));
    commitAll(QStringLiteral("Logo"));
    write(QStringLiteral("logo.bin"), QByteArray("\x00\x03\x04\x05", 4));
    refresh();
    const QString diff = diffOf(unstagedChange(QStringLiteral("logo.bin")));
    EXPECT_TRUE(isBinaryDiff(diffHunks(diff).head));
    int busyChanges = 0;
    QObject::connect(copy.get(), &WorkingCopy::busyChanged, [&] { ++busyChanges; });
    // The diff has a head but no hunks, so index 0 is already out of range. The call returns
    // before it takes the guard.
    finish(copy->moveHunk(diff, 0, Move::stage));
    EXPECT_EQ(busyChanges, 0);
    EXPECT_TRUE(copy->status().staged.isEmpty());
}

TEST_F(WorkingCopyStaging, UntrackedDiffShowsEveryLineAdded)
{
    write(QStringLiteral("new file.txt"), "a\nb\n");
    refresh();
    const DiffHunks split = diffHunks(diffOf(unstagedChange(QStringLiteral("new file.txt"))));
    ASSERT_EQ(split.hunks.size(), 1);
    // The first entry of a hunk is its @@ line, which mid(1) skips.
    EXPECT_EQ(split.hunks[0].mid(1), (QStringList{QStringLiteral("+a"), QStringLiteral("+b")}));
}

TEST_F(WorkingCopyStaging, TempFilesAreOwnerOnlyInAPrivateFolder)
{
    // The name is a fixed prefix, a UUID and the given name, so two files written under the same
    // given name don't overwrite each other.
    const QString path = WorkingCopy::writeTempFile(QStringLiteral("text"), QStringLiteral("hunk.patch"));
    const QFileInfo file(path);
    EXPECT_TRUE(QRegularExpression(
        QStringLiteral("^quillmore-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}-hunk\\.patch$"))
                    .match(file.fileName())
                    .hasMatch())
        << file.fileName().toStdString();
    // Collects the group and other bits. Masked with it, the permissions must come out empty for
    // the file and for its folder, whatever the owner's bits are.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(file.permissions() & others, QFileDevice::Permissions());
    EXPECT_EQ(QFileInfo(file.path()).permissions() & others, QFileDevice::Permissions());
    // writeTempFile leaves removal to its caller, and other tests expect this folder to be empty.
    QFile::remove(path);
}

}
}
