/*
 * Runs worktreeDiff against real git repositories and checks both halves of its answer, the diff
 * text and the problem reported by git. The fixture builds an origin, a clone of it and a worktree
 * on its own branch; a test then changes files there, reads the diff and reduces it with parseDiff
 * to the names of the changed files. TMPDIR is state of the whole process, so it is swapped before
 * a test and put back after it. The check for leftover index copies sits in the teardown and so
 * covers each test here.
 */
#include "agents/worktree_diff.h"

#include "platform/scratch_folder.h"
#include "process/shell_env.h"
#include "github/diff_parser.h"
#include "support/task_wait.h"
#include "support/temp_repo.h"
#include "support/write_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace worktree_diff_integration_test {

// A file that cannot be opened reads the same as an empty one.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Keeps the parser's order, so comparisons check the order of the files too. A missing diff gives
// the same empty list as an empty diff; a test that must tell them apart looks at the optional
// itself.
QStringList changedFiles(const std::optional<QString>& diff)
{
    QStringList files;
    for (const DiffLine& line : parseDiff(diff.value_or(QString()), 4000)) {
        if (line.kind == DiffKind::file)
            files.append(line.text);
    }
    return files;
}

// A clone of origin with a worktree on a mission branch that started at origin/main.
class WorktreeDiffTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The index copies are private: the shared temporary "folder" is a
        // plain file, in which nothing can be made, so a copy that went there
        // would fail.
        ASSERT_TRUE(tmp.isValid());
        const QString notAFolder = tmp.filePath(QStringLiteral("not-a-folder"));
        // Opening for writing creates the file, and the temporary QFile closes it at the end of
        // the statement, so an empty plain file stays behind.
        ASSERT_TRUE(QFile(notAFolder).open(QIODevice::WriteOnly));
        previousTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(notAFolder));
        // README.md gives the tests a tracked file to change, and the *.log rule is what keeps
        // debug.log out of the diff.
        repo.createOrigin({{QStringLiteral("README.md"), "# Site\n"}, {QStringLiteral(".gitignore"), "*.log\n"}});
        clone = repo.cloneOrigin(QStringLiteral("clone"));
        worktree =
            repo.addWorktree(clone, QStringLiteral("work"), QStringLiteral("mission/x"), QStringLiteral("origin/main"));
    }
    void TearDown() override
    {
        EXPECT_EQ(QDir(ScratchFolder::path()).entryList({QStringLiteral("index-*")}, QDir::AllEntries | QDir::Hidden),
            QStringList())
            << "an index copy was left behind";
        // Without this, later tests in the same process would inherit a TMPDIR inside tmp, which
        // is deleted along with the fixture.
        qputenv("TMPDIR", previousTmp);
    }
    // Waits for the task and hands back text and problem together, for tests that expect a
    // problem.
    WorktreeDiff read(const QString& base = QStringLiteral("main")) { return finish(worktreeDiff(worktree, base)); }
    // For tests in which git should have nothing to report. The check is an EXPECT because gtest's
    // ASSERT macros cannot be used in a function that returns a value.
    std::optional<QString> diff(const QString& base = QStringLiteral("main"))
    {
        const WorktreeDiff result = read(base);
        EXPECT_EQ(result.problem, std::nullopt);
        return result.text;
    }
    // Stages only the named file, so other edits in the worktree stay uncommitted. The file name
    // doubles as the commit message.
    void commitInWorktree(const QString& file, const QByteArray& bytes)
    {
        writeFile(worktree + QLatin1Char('/') + file, bytes);
        TempRepo::git(worktree, {QStringLiteral("add"), file});
        TempRepo::git(worktree, {QStringLiteral("commit"), QStringLiteral("--quiet"), QStringLiteral("-m"), file});
    }

    QTemporaryDir tmp;
    QByteArray previousTmp;
    TempRepo repo;
    QString clone;
    QString worktree;
};

TEST_F(WorktreeDiffTest, ShowsCommittedAndNewWorkSinceTheBaseWithoutTouchingTheAgentsIndex)
{
    // One file for each state: committed on the branch, tracked and edited, untracked, and
    // ignored.
    commitInWorktree(QStringLiteral("committed.txt"), "one\n");
    writeFile(worktree + QStringLiteral("/README.md"), "# Site\nmore\n");
    writeFile(worktree + QStringLiteral("/Ünïcode naïve.txt"), "a\nb\n");
    writeFile(worktree + QStringLiteral("/debug.log"), "ignored\n");
    // In a linked worktree .git is a file and the index lives in the clone's git folder, so git is
    // asked for the path.
    const QString indexPath =
        TempRepo::git(worktree, {QStringLiteral("rev-parse"), QStringLiteral("--git-path"), QStringLiteral("index")})
            .output();
    const QByteArray index = readFile(QDir(worktree).absoluteFilePath(indexPath));

    const std::optional<QString> text = diff();
    ASSERT_TRUE(text);
    // The order is by bytes: upper case, then lower case, then the non-ASCII name. debug.log is
    // missing because it is ignored.
    EXPECT_EQ(changedFiles(text),
        (QStringList{
            QStringLiteral("README.md"), QStringLiteral("committed.txt"), QStringLiteral("Ünïcode naïve.txt")}));
    EXPECT_TRUE(text->contains(QStringLiteral("+++ b/Ünïcode naïve.txt"))) << "names are not escaped";
    EXPECT_TRUE(text->contains(QStringLiteral("new file mode")));

    EXPECT_EQ(readFile(QDir(worktree).absoluteFilePath(indexPath)), index) << "the worktree's own index changed";
    EXPECT_FALSE(QFile::exists(QDir(worktree).absoluteFilePath(indexPath) + QStringLiteral(".lock")));
    // Comes after the index comparison, because git status may itself refresh and rewrite the
    // index.
    const QString status = TempRepo::git(worktree, {QStringLiteral("status"), QStringLiteral("--porcelain")}).output();
    // An intent-to-add entry would show as " A"; the agent still sees an untracked file.
    EXPECT_TRUE(status.contains(QStringLiteral("?? "))) << status.toStdString();
    EXPECT_FALSE(status.contains(QStringLiteral(" A "))) << status.toStdString();
}

TEST_F(WorktreeDiffTest, WithoutTheBaseOnOriginTheDiffIsAgainstHead)
{
    // This commit is part of HEAD, so it must not show; against origin's main it would be listed
    // beside README.md.
    commitInWorktree(QStringLiteral("committed.txt"), "one\n");
    writeFile(worktree + QStringLiteral("/README.md"), "# Site\nchanged\n");

    EXPECT_EQ(changedFiles(diff(QStringLiteral("no-such-branch"))), QStringList{QStringLiteral("README.md")});
}

// An empty text is still a text: a missing one would not compare equal to QString().
TEST_F(WorktreeDiffTest, AnUnchangedWorktreeGivesAnEmptyDiff) { EXPECT_EQ(diff(), QString()); }

TEST_F(WorktreeDiffTest, AFolderThatIsNotAWorktreeGivesNoTextAndGitsReason)
{
    const QString plain = repo.root() + QStringLiteral("/plain");
    QDir().mkpath(plain);
    // Two cases: a path that was never created, and an existing folder that is no repository.
    for (const QString& folder : {repo.root() + QStringLiteral("/gone"), plain}) {
        const WorktreeDiff result = finish(worktreeDiff(folder, QStringLiteral("main")));
        EXPECT_EQ(result.text, std::nullopt) << folder.toStdString();
        EXPECT_TRUE(result.problem.value_or(QString()).startsWith(QStringLiteral("fatal: "))) << folder.toStdString();
    }
}

TEST_F(WorktreeDiffTest, ANestedRepositoryWithoutACommitIsReportedAndEverythingElseIsRead)
{
    writeFile(worktree + QStringLiteral("/README.md"), "# Site\nmore\n");
    writeFile(worktree + QStringLiteral("/new.txt"), "new\n");
    // A repository without a commit has no HEAD that git could record for vendor/lib, so adding
    // that path fails while the others can still be added.
    TempRepo::git(worktree, {QStringLiteral("init"), QStringLiteral("--quiet"), QStringLiteral("vendor/lib")});
    writeFile(worktree + QStringLiteral("/vendor/lib/lib.c"), "int lib;\n");

    // Uses read() and not diff(), since a problem is expected here next to a usable text.
    const WorktreeDiff result = read();

    EXPECT_EQ(changedFiles(result.text), (QStringList{QStringLiteral("README.md"), QStringLiteral("new.txt")}));
    EXPECT_TRUE(result.problem.value_or(QString()).contains(QStringLiteral("vendor/lib")))
        << result.problem.value_or(QString()).toStdString();
}

} // namespace worktree_diff_integration_test
} // namespace
