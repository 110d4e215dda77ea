/*
 * Runs real git in a throwaway repository and checks that parseDiff turns its output into the
 * right DiffLine records. A test writes files through the GitDiff fixture, commits or stages them,
 * runs a git command, and compares the parsed records as text. The two derived fixtures repeat
 * this over tables of awkward paths and of `show` and `log` commands. All of them share the
 * fixture's working folder, so files must be written, and staged or committed where the command
 * needs it, before git is asked for a diff.
 */
#include "github/diff_parser.h"

#include "support/case_name.h"
#include "support/temp_repo.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <limits>

namespace {
// Its own names, apart from the files compiled with it.
namespace diff_parser_integration_test {

// The limit parsed() uses by default, counted in records of every kind. The long-diff test at the
// end also relies on it being well under that diff's full length.
constexpr qint64 cap = 4000;

// A file's records after its "file" record, one text each.
using FileRows = QMap<QString, QStringList>;

// FileRows as lines of text, so that a failure prints what was parsed.
std::string render(const FileRows& rows)
{
    QString text;
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        text += QStringLiteral("file %1\n    %2\n").arg(it.key(), it.value().join(QStringLiteral("\n    ")));
    // A carriage return is spelled out, because a raw one would be invisible or garble the line in
    // a failure message.
    return text.replace(QLatin1Char('\r'), QLatin1String("\\r")).toStdString();
}

QString row(const DiffLine& line)
{
    // The text goes in last: chained arg() calls also fill markers that came in with earlier
    // values, so a "%1" in a file's line would otherwise be replaced.
    return QStringLiteral("%1 %2 %3 %4").arg(line.kind).arg(line.oldLine).arg(line.newLine).arg(line.text);
}

// The map sorts by path, so this form says nothing about the order of the files, and it suits only
// diffs that name each file once.
FileRows byFile(const QList<DiffLine>& lines)
{
    FileRows rows;
    QString path;
    for (const DiffLine& line : lines) {
        if (line.kind == DiffKind::file) {
            path = line.text;
            EXPECT_FALSE(rows.contains(path)) << "file named twice: " << path.toStdString();
            // Creates the entry even if no record follows, so a pure rename, a binary file or a
            // mode change still shows up with an empty list.
            rows[path];
        } else {
            // A record that comes before any "file" record lands under the empty path and so makes
            // the comparison fail.
            rows[path].append(row(line));
        }
    }
    return rows;
}

// One repository with real git; the diffs under test are git's own output.
class GitDiff : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so each starts with an empty repository. A fatal
    // failure here keeps the test body from running.
    void SetUp() override
    {
        work = repo.root() + QStringLiteral("/work");
        ASSERT_TRUE(QDir().mkpath(work));
        git({QStringLiteral("init"), QStringLiteral("--quiet")});
    }

    GitResult git(const QStringList& arguments) { return TempRepo::git(work, arguments); }

    // Replaces the whole file and makes its parent folders as needed. The file is closed on
    // return, so the next git command reads all the bytes. A failed ASSERT leaves only this
    // function, not the calling test.
    void write(const QString& path, const QByteArray& bytes)
    {
        const QString full = work + QLatin1Char('/') + path;
        QDir().mkpath(QFileInfo(full).absolutePath());
        QFile file(full);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << full.toStdString();
        file.write(bytes);
    }

    // The owner's bit is enough: git records just whether a file is executable, as mode 100644 or
    // 100755.
    void makeExecutable(const QString& path)
    {
        QFile file(work + QLatin1Char('/') + path);
        ASSERT_TRUE(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
    }

    // With --all, deletions and new files are staged too, not only edits to tracked files.
    void commitAll()
    {
        git({QStringLiteral("add"), QStringLiteral("--all")});
        git({QStringLiteral("commit"), QStringLiteral("--quiet"), QStringLiteral("-m"), QStringLiteral("change")});
    }

    // git's output, decoded as the process runners decode it.
    QList<DiffLine> parsed(const QStringList& arguments, qint64 limit = cap)
    {
        return parseDiff(QString::fromUtf8(git(arguments).standardOutput), limit);
    }

    TempRepo repo;
    QString work;
};

QByteArray numbered(int from, int to)
{
    QByteArray text;
    for (int i = from; i <= to; ++i)
        text += "line " + QByteArray::number(i) + '\n';
    return text;
}

// The length is given because the data holds zero bytes, and without it the array would end before
// the first one. Those zero bytes are also what makes git treat the file as binary. The 21 takes
// in the literal's closing zero.
const QByteArray binary("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01", 21);

TEST_F(GitDiff, CommitWithEveryKindOfChange)
{
    write(QStringLiteral("keep.txt"), "one\ntwo\nthree\n");
    write(QStringLiteral("moved as is.txt"), numbered(1, 10));
    write(QStringLiteral("moved and edited.txt"), numbered(1, 10));
    write(QStringLiteral("gone.txt"), "a\nb\n");
    write(QStringLiteral("image.png"), binary);
    write(QStringLiteral("script.sh"), "echo hi\n");
    write(QStringLiteral("windows.txt"), "first\r\nsecond\r\nthird\r\n");
    write(QStringLiteral("no newline.txt"), "a");
    commitAll();

    write(QStringLiteral("keep.txt"), "one\n2\nthree\n");
    QDir(work).mkpath(QStringLiteral("to"));
    QDir(work).rename(QStringLiteral("moved as is.txt"), QStringLiteral("to/here.txt"));
    // Removed here and written elsewhere with nine of its ten lines intact, which is similar
    // enough for -M to report a rename with a hunk. Both moved files began with the same content,
    // but the records carry only new paths, so which old one git pairs with which doesn't matter.
    QFile::remove(work + QStringLiteral("/moved and edited.txt"));
    write(QStringLiteral("edited b/x.txt"), numbered(1, 9) + "line ten\n");
    QFile::remove(work + QStringLiteral("/gone.txt"));
    write(QStringLiteral("new file.txt"), "x\ny\n");
    write(QStringLiteral("image.png"), binary + "more");
    makeExecutable(QStringLiteral("script.sh"));
    write(QStringLiteral("windows.txt"), "first\r\n2nd\r\nthird\r\n");
    write(QStringLiteral("no newline.txt"), "a\nb");
    commitAll();

    // The empty --format leaves out the commit's header and message, so the output holds nothing
    // but diffs.
    const FileRows rows = byFile(
        parsed({QStringLiteral("show"), QStringLiteral("--format="), QStringLiteral("-M"), QStringLiteral("HEAD")}));
    const FileRows expected = {
        {QStringLiteral("keep.txt"),
            {QStringLiteral("hunk 0 0 "), QStringLiteral("ctx 1 1 one"), QStringLiteral("del 2 0 two"),
                QStringLiteral("add 0 2 2"), QStringLiteral("ctx 3 3 three")}},
        {QStringLiteral("to/here.txt"), {}},
        {QStringLiteral("edited b/x.txt"),
            {QStringLiteral("hunk 0 0 line 6"), QStringLiteral("ctx 7 7 line 7"), QStringLiteral("ctx 8 8 line 8"),
                QStringLiteral("ctx 9 9 line 9"), QStringLiteral("del 10 0 line 10"),
                QStringLiteral("add 0 10 line ten")}},
        {QStringLiteral("gone.txt"),
            {QStringLiteral("hunk 0 0 "), QStringLiteral("del 1 0 a"), QStringLiteral("del 2 0 b")}},
        {QStringLiteral("new file.txt"),
            {QStringLiteral("hunk 0 0 "), QStringLiteral("add 0 1 x"), QStringLiteral("add 0 2 y")}},
        {QStringLiteral("image.png"), {}},
        {QStringLiteral("script.sh"), {}},
        {QStringLiteral("windows.txt"),
            {QStringLiteral("hunk 0 0 "), QStringLiteral("ctx 1 1 first\r"), QStringLiteral("del 2 0 second\r"),
                QStringLiteral("add 0 2 2nd\r"), QStringLiteral("ctx 3 3 third\r")}},
        {QStringLiteral("no newline.txt"),
            {QStringLiteral("hunk 0 0 "), QStringLiteral("del 1 0 a"), QStringLiteral("add 0 1 a"),
                QStringLiteral("add 0 2 b")}},
    };
    EXPECT_EQ(render(rows), render(expected));
}

// Paths that git quotes or that hold what the "diff --git" line uses as a
// separator, in every kind of entry, with and without core.quotepath.
struct PathCase {
    const char* name;
    QString path;
};

class GitDiffPaths : public GitDiff, public ::testing::WithParamInterface<PathCase> {
protected:
    // The same change made to the path and to a second file beside it, so
    // that a wrong split of one header shows in the other's record too.
    QStringList pathsOf(const QStringList& diffArguments)
    {
        // The first run's paths become the reference for the second, so a difference between the
        // two quoting settings is reported here. The caller then compares the result with the
        // paths it expects.
        QStringList result;
        for (const char* quotePath : {"core.quotepath=on", "core.quotepath=off"}) {
            const QList<DiffLine> lines =
                parsed(QStringList{QStringLiteral("-c"), QLatin1String(quotePath)} + diffArguments);
            QStringList paths;
            for (const DiffLine& line : lines) {
                if (line.kind == DiffKind::file)
                    paths.append(line.text);
            }
            if (result.isEmpty())
                result = paths;
            EXPECT_EQ(paths, result) << quotePath;
        }
        return result;
    }

    QString path() const { return GetParam().path; }
    // Sorts after every path in the table below, so both() is already in the order git lists the
    // files.
    static QString other() { return QStringLiteral("zz other.txt"); }
    // Compares the working folder with the last commit, so edits to tracked files need no staging.
    // Untracked files don't appear in it.
    QStringList diffHead() const { return {QStringLiteral("diff"), QStringLiteral("-M"), QStringLiteral("HEAD")}; }
    QStringList both() const { return {path(), other()}; }
    // Needed before `diff --cached` when a test adds or moves files, since git leaves untracked
    // paths out of a diff.
    void stage() { git({QStringLiteral("add"), QStringLiteral("--all")}); }
};

TEST_P(GitDiffPaths, ContentChange)
{
    for (const QString& p : both())
        write(p, "old\n");
    commitAll();
    for (const QString& p : both())
        write(p, "new\n");
    EXPECT_EQ(pathsOf(diffHead()), both());
}

TEST_P(GitDiffPaths, NewAndDeleted)
{
    write(path(), "here\n");
    commitAll();
    QFile::remove(work + QLatin1Char('/') + path());
    // The content shares no line with the deleted file's. If it did, git could report one rename
    // in place of a deletion and an addition.
    write(other(), "new\n");
    stage();
    const QStringList sorted = path() < other() ? both() : QStringList{other(), path()};
    EXPECT_EQ(pathsOf({QStringLiteral("diff"), QStringLiteral("--cached")}), sorted);
}

TEST_P(GitDiffPaths, BinaryChange)
{
    for (const QString& p : both())
        write(p, binary);
    commitAll();
    for (const QString& p : both())
        write(p, binary + "changed");
    EXPECT_EQ(pathsOf(diffHead()), both());
}

// Such an entry has no "---" or "+++" lines, so the path can come only from the "diff --git" line.
// For "a b/c b/d.txt" that line has five places where " b/" could start the second name, and only
// the middle one gives the same path on both sides.
TEST_P(GitDiffPaths, ModeChangeOnly)
{
    for (const QString& p : both())
        write(p, "#!/bin/sh\n");
    commitAll();
    for (const QString& p : both())
        makeExecutable(p);
    EXPECT_EQ(pathsOf(diffHead()), both());
}

TEST_P(GitDiffPaths, PureRename)
{
    // The path as a last line makes the two contents differ, so git can match each file to its own
    // new place.
    for (const QString& p : both())
        write(p, numbered(1, 20) + p.toUtf8());
    commitAll();
    QStringList renamed;
    for (const QString& p : both()) {
        renamed.append(QStringLiteral("renamed b/") + p);
        // QDir::rename doesn't create folders, and a path such as "a b/c b/d.txt" needs several
        // below "renamed b".
        QDir(work).mkpath(QFileInfo(work + QLatin1Char('/') + renamed.last()).absolutePath());
        QDir(work).rename(p, renamed.last());
    }
    stage();
    const QStringList arguments = {QStringLiteral("diff"), QStringLiteral("--cached"), QStringLiteral("-M")};
    EXPECT_EQ(pathsOf(arguments), renamed);
    // Empty lists show that the similarity and "rename from" and "rename to" lines make no records
    // of their own.
    EXPECT_EQ(render(byFile(parsed(arguments))), render({{renamed[0], {}}, {renamed[1], {}}}));
}

// Spaces alone don't make git quote a name in the header. A tab, a quote or a backslash does under
// both settings, and non-ASCII letters do only with core.quotepath on.
INSTANTIATE_TEST_SUITE_P(Names, GitDiffPaths,
    ::testing::Values(PathCase{"Spaces", QStringLiteral("my notes.txt")},
        PathCase{"BInsidePath", QStringLiteral("a b/c b/d.txt")}, PathCase{"Tab", QStringLiteral("tab\there.txt")},
        PathCase{"QuoteAndBackslash", QStringLiteral("say \"hi\" \\ bye.txt")},
        PathCase{"NonAscii", QStringLiteral("caf\u00e9/\u00fcber \u65e5\u672c.txt")}),
    CaseName());

// `git show` and `git log -p` put each commit's header and message (indented,
// so its lines begin with a blank) around the diffs, and show a merge as a
// combined diff ("diff --cc", "@@@" hunks) that is left out.
struct ShowCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    QStringList arguments;
    QStringList rows;
};

// gtest finds this by argument-dependent lookup, so it must stay in ShowCase's namespace.
void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.name; }

// Builds this history, each commit tagged so the cases can name it: "start", then "acht" on branch
// side, and "tidy" and "eight" on main, joined by "merge". `git init` is given no branch name, so
// the configuration in use must call the first branch main.
class GitShow : public GitDiff, public ::testing::WithParamInterface<ShowCase> {
protected:
    void SetUp() override
    {
        GitDiff::SetUp();
        write(QStringLiteral("list.txt"), "one\ntwo\nthree\nfour\nfive\nsix\nseven\neight\nnine\n");
        commit(QStringLiteral("start"), QStringLiteral("Start"));
        git({QStringLiteral("checkout"), QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("side")});
        write(QStringLiteral("list.txt"), "one\ntwo\nthree\nfour\nfive\nsix\nseven\nacht\nnine\n");
        commit(QStringLiteral("acht"), QStringLiteral("Side"));
        git({QStringLiteral("checkout"), QStringLiteral("--quiet"), QStringLiteral("main")});
        write(QStringLiteral("list.txt"), "one\n2\nthree\nfour\nfive\nsix\nseven\neight\nnine\n");
        // The message imitates a complete diff. If its indented lines were parsed as one, extra
        // records would turn up ahead of the real file.
        commit(QStringLiteral("tidy"),
            QStringLiteral("Tidy the list\n\n- two becomes 2\n+ more to come\n  indented code\n\n"
                           "@@ -1 +1 @@\ndiff --git a/x b/x\n--- a/x\n+++ b/x\n-a\n+b"));
        write(QStringLiteral("list.txt"), "one\n2\nthree\nfour\nfive\nsix\nseven\n8\nnine\n");
        // When this commit is shown after "tidy", its message follows a finished hunk. Context
        // lines begin with a blank as well, so the indented message must not be read as more
        // context.
        commit(QStringLiteral("eight"), QStringLiteral("Eight\n\n - with a blank\n+ and a plus"));
        // Line 8 as neither parent has it, so the combined diff has a hunk.
        git({QStringLiteral("merge"), QStringLiteral("--quiet"), QStringLiteral("--no-commit"), QStringLiteral("-s"),
            QStringLiteral("ours"), QStringLiteral("side")});
        write(QStringLiteral("list.txt"), "one\n2\nthree\nfour\nfive\nsix\nseven\nVIII\nnine\n");
        commit(QStringLiteral("merge"), QStringLiteral("Merge side\n\n- acht\n+ VIII"));
    }

    // The tag comes last because it marks the commit just made.
    void commit(const QString& tag, const QString& message)
    {
        git({QStringLiteral("add"), QStringLiteral("--all")});
        git({QStringLiteral("commit"), QStringLiteral("--quiet"), QStringLiteral("-m"), message});
        git({QStringLiteral("tag"), tag});
    }
};

// Compares a flat list instead of using byFile(), since several commits change the same file and
// the order of the records matters.
TEST_P(GitShow, OnlyTheTwoParentDiffsMakeRecords)
{
    QStringList rows;
    for (const DiffLine& line : parsed(GetParam().arguments))
        rows.append(row(line));
    EXPECT_EQ(rows.join(u'\n').toStdString(), GetParam().rows.join(u'\n').toStdString());
}

const QStringList tidyRows = {
    QStringLiteral("file 0 0 list.txt"),
    QStringLiteral("hunk 0 0 "),
    QStringLiteral("ctx 1 1 one"),
    QStringLiteral("del 2 0 two"),
    QStringLiteral("add 0 2 2"),
    QStringLiteral("ctx 3 3 three"),
    QStringLiteral("ctx 4 4 four"),
    QStringLiteral("ctx 5 5 five"),
};
const QStringList eightRows = {
    QStringLiteral("file 0 0 list.txt"),
    QStringLiteral("hunk 0 0 four"),
    QStringLiteral("ctx 5 5 five"),
    QStringLiteral("ctx 6 6 six"),
    QStringLiteral("ctx 7 7 seven"),
    QStringLiteral("del 8 0 eight"),
    QStringLiteral("add 0 8 8"),
    QStringLiteral("ctx 9 9 nine"),
};
const QStringList sideRows = {
    QStringLiteral("file 0 0 list.txt"),
    QStringLiteral("hunk 0 0 four"),
    QStringLiteral("ctx 5 5 five"),
    QStringLiteral("ctx 6 6 six"),
    QStringLiteral("ctx 7 7 seven"),
    QStringLiteral("del 8 0 eight"),
    QStringLiteral("add 0 8 acht"),
    QStringLiteral("ctx 9 9 nine"),
};

// For `log`, --cc makes git print the merge's combined diff, --topo-order keeps the two branches
// from being mixed by date, and ^start leaves out the commit that created the file. Newest comes
// first, hence side, eight, tidy.
INSTANTIATE_TEST_SUITE_P(Output, GitShow,
    ::testing::Values(ShowCase{"MessageBeforeTheFirstFile", {QStringLiteral("show"), QStringLiteral("tidy")}, tidyRows},
        ShowCase{"NextCommitAfterTheLastHunk",
            {QStringLiteral("show"), QStringLiteral("tidy"), QStringLiteral("eight")}, tidyRows + eightRows},
        ShowCase{
            "MergeAfterACommit", {QStringLiteral("show"), QStringLiteral("eight"), QStringLiteral("merge")}, eightRows},
        ShowCase{"MergeAlone", {QStringLiteral("show"), QStringLiteral("merge")}, {}},
        ShowCase{"LogOfTheWholeHistory",
            {QStringLiteral("log"), QStringLiteral("-p"), QStringLiteral("--cc"), QStringLiteral("--topo-order"),
                QStringLiteral("merge"), QStringLiteral("^start")},
            sideRows + eightRows + tidyRows}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GitDiff, LongDiffIsCutAtTheLimit)
{
    write(QStringLiteral("a.txt"), "start\n");
    write(QStringLiteral("b.txt"), "start\n");
    commitAll();
    write(QStringLiteral("a.txt"), numbered(1, 5000));
    write(QStringLiteral("b.txt"), numbered(1, 5));
    const QStringList arguments = {QStringLiteral("diff"), QStringLiteral("HEAD")};

    const QList<DiffLine> all = parsed(arguments, std::numeric_limits<qint64>::max());
    // For each file: its name, one hunk, the deleted "start" and the added lines, 5011 records in
    // all. It must be an ASSERT, as first(cap) below needs at least that many.
    ASSERT_EQ(all.size(), 1 + 1 + 1 + 5000 + 1 + 1 + 1 + 5);
    const QList<DiffLine> capped = parsed(arguments);
    ASSERT_EQ(capped.size(), cap);
    EXPECT_EQ(capped, all.first(cap));
    EXPECT_EQ(row(capped.last()), QStringLiteral("add 0 3997 line 3997"));
}

} // namespace diff_parser_integration_test
} // namespace
