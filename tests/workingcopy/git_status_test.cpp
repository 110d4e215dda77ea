/*
 * Feeds hand-written porcelain v2 records to parseGitStatus and compares the branch fields and the
 * two sorted lists of changes with expected values. A file's first status letter goes to the
 * staged list and its second to the unstaged one, so one record can yield two changes. Malformed
 * records are dropped one at a time without spoiling their neighbours.
 */
#include "workingcopy/git_status.h"

#include <gtest/gtest.h>

namespace {
namespace git_status_test {

using Kind = GitChange::Kind;

// Records joined by NUL, as `status --porcelain=v2 -z` writes them.
QString records(std::initializer_list<const char*> parts)
{
    QString out;
    // The NUL ends each record, the last one included. It is added here because inside a C string
    // it would cut the text short.
    for (const char* part : parts)
        out += QString::fromUtf8(part) + QChar(u'\0');
    return out;
}

// This and unstaged() build expected values that differ only in the last field, the side of the
// change.
GitChange staged(const char* path, Kind kind, std::optional<QString> from = std::nullopt)
{
    return {QString::fromUtf8(path), std::move(from), kind, true};
}

GitChange unstaged(const char* path, Kind kind, std::optional<QString> from = std::nullopt)
{
    return {QString::fromUtf8(path), std::move(from), kind, false};
}

// The same id that the header records below spell out, since a literal there can't be joined with
// this pointer.
const char* sha = "0123456789abcdef0123456789abcdef01234567";

TEST(GitStatusParse, ReadsTheBranchHeaders)
{
    const GitStatus status = parseGitStatus(records({"# branch.oid 0123456789abcdef0123456789abcdef01234567",
        "# branch.head feature/x", "# branch.upstream origin/feature/x", "# branch.ab +3 -1", "# stash 2"}));
    EXPECT_EQ(status.head, QString::fromUtf8(sha));
    EXPECT_EQ(status.branch, u"feature/x");
    EXPECT_EQ(status.upstream, u"origin/feature/x");
    EXPECT_EQ(status.ahead, 3);
    EXPECT_EQ(status.behind, 1);
}

TEST(GitStatusParse, NewRepositoryDetachedHeadAndNoUpstream)
{
    // Before the first commit git writes "(initial)" in place of an id; that must become no head
    // at all, not a head with that text.
    const GitStatus unborn = parseGitStatus(records({"# branch.oid (initial)", "# branch.head main"}));
    EXPECT_EQ(unborn.head, std::nullopt);
    EXPECT_EQ(unborn.branch, u"main");
    EXPECT_EQ(unborn.upstream, std::nullopt);
    EXPECT_EQ(unborn.ahead, 0);

    const GitStatus detached =
        parseGitStatus(records({"# branch.oid 0123456789abcdef0123456789abcdef01234567", "# branch.head (detached)"}));
    EXPECT_EQ(detached.branch, std::nullopt);
    // The label cuts the id to its first seven digits; without an id it shows a question mark.
    EXPECT_EQ(branchLabel(detached), u"detached at 0123456");
    EXPECT_EQ(branchLabel(GitStatus{}), u"detached at ?");
    EXPECT_EQ(branchLabel(unborn), u"main");
}

TEST(GitStatusParse, BadCountsAndShortHeadersAreSkipped)
{
    const GitStatus status = parseGitStatus(records({"# branch.ab +x -2", "# branch.head", "# branch.upstream"}));
    // The two counts are read apart: "+x" leaves ahead at 0 while "-2" still counts.
    EXPECT_EQ(status.ahead, 0);
    EXPECT_EQ(status.behind, 2);
    EXPECT_EQ(status.branch, std::nullopt);
    EXPECT_EQ(status.upstream, std::nullopt);
    // A header with three counts is dropped whole, so ahead is 0 and not 1.
    EXPECT_EQ(parseGitStatus(records({"# branch.ab +1 -2 -3"})).ahead, 0);
}

TEST(GitStatusParse, OrdinaryChangesOnEachSide)
{
    // In the letter pair a dot means no change on that side: "MM" gives an entry in both lists,
    // ".D" only an unstaged one. A letter with no meaning here (".U") and a record with too few
    // fields give none. The path starts after eight fields, so the blank in "both sides.txt"
    // belongs to it.
    const GitStatus status = parseGitStatus(records({
        "1 MM N... 100644 100644 100644 aaa bbb both sides.txt",
        "1 .D N... 100644 100644 000000 aaa aaa gone.txt",
        "1 A. N... 000000 100644 100644 000 bbb new.txt",
        "1 T. N... 100644 120000 120000 aaa bbb link",
        "1 .U N... 100644 100644 100644 aaa bbb odd-letter",
        "1 M. too few",
    }));
    EXPECT_EQ(status.staged,
        (QList<GitChange>{staged("both sides.txt", Kind::modified), staged("link", Kind::typeChanged),
            staged("new.txt", Kind::added)}));
    EXPECT_EQ(status.unstaged,
        (QList<GitChange>{unstaged("both sides.txt", Kind::modified), unstaged("gone.txt", Kind::deleted)}));
}

TEST(GitStatusParse, RenameCarriesItsFormerPathWhichIsNoRecordOfItsOwn)
{
    // The record after a "2" is the former path and must be consumed with it; the untracked file
    // at the end shows that reading resumes at the right place. The score, R100 or C75, is one
    // more field, so here nine come before the path.
    const GitStatus status = parseGitStatus(records({
        "2 R. N... 100644 100644 100644 aaa aaa R100 new name.txt",
        "old name.txt",
        "2 .C N... 100644 100644 100644 aaa aaa C75 copy.txt",
        "orig.txt",
        "? untracked.txt",
    }));
    EXPECT_EQ(status.staged, (QList<GitChange>{staged("new name.txt", Kind::renamed, QStringLiteral("old name.txt"))}));
    EXPECT_EQ(status.unstaged,
        (QList<GitChange>{unstaged("copy.txt", Kind::copied, QStringLiteral("orig.txt")),
            unstaged("untracked.txt", Kind::untracked)}));
}

TEST(GitStatusParse, RenameAtTheVeryEndHasNoFormerPath)
{
    // There is no next record to take, so the change is kept with no former path.
    const GitStatus status = parseGitStatus(records({"2 R. N... 100644 100644 100644 aaa aaa R100 last.txt"}));
    EXPECT_EQ(status.staged, (QList<GitChange>{staged("last.txt", Kind::renamed)}));
}

TEST(GitStatusParse, ConflictsComeFirstAndAreCounted)
{
    // The conflict is neither first in the input nor in the alphabet, so only its kind can put it
    // first. A "u" record has ten fields before the path: four modes and three ids.
    const GitStatus status = parseGitStatus(records({
        "? a.txt",
        "u UU N... 100644 100644 100644 100644 aaa bbb ccc z conflict.txt",
        "1 .M N... 100644 100644 100644 aaa bbb b.txt",
    }));
    EXPECT_TRUE(status.staged.isEmpty());
    EXPECT_EQ(status.unstaged,
        (QList<GitChange>{unstaged("z conflict.txt", Kind::conflicted), unstaged("a.txt", Kind::untracked),
            unstaged("b.txt", Kind::modified)}));
    EXPECT_EQ(status.conflicts(), 1);
}

TEST(GitStatusParse, APathThatBeginsWithABlankKeepsIt)
{
    // git writes one blank after the last field, then the path as it is.
    const GitStatus status = parseGitStatus(records({
        "1 .M N... 100644 100644 100644 aaa bbb  lead.txt",
        "2 R. N... 100644 100644 100644 aaa aaa R100  moved.txt",
        " old.txt",
        "u UU N... 100644 100644 100644 100644 aaa bbb ccc  both.txt",
        "?  new.txt",
    }));
    // Splitting that swallowed runs of blanks would turn " moved.txt" into "moved.txt", which
    // names another file.
    EXPECT_EQ(status.staged, (QList<GitChange>{staged(" moved.txt", Kind::renamed, QStringLiteral(" old.txt"))}));
    EXPECT_EQ(status.unstaged,
        (QList<GitChange>{unstaged(" both.txt", Kind::conflicted), unstaged(" lead.txt", Kind::modified),
            unstaged(" new.txt", Kind::untracked)}));
}

TEST(GitStatusParse, SortsAsAFileManagerDoes)
{
    const GitStatus status = parseGitStatus(records({"? file10", "? B.txt", "? file9", "? a.txt"}));
    QStringList paths;
    for (const GitChange& change : status.unstaged)
        paths.append(change.path);
    // Case is ignored, so B follows a, and digits compare as numbers: 9 comes before 10, where
    // plain text order would put file10 first.
    EXPECT_EQ(paths,
        (QStringList{
            QStringLiteral("a.txt"), QStringLiteral("B.txt"), QStringLiteral("file9"), QStringLiteral("file10")}));
}

// The side is part of the id, so a file changed both in the index and in the folder has two
// distinct ids. The kind is not.
TEST(GitChangeId, SideAndPath)
{
    EXPECT_EQ(staged("a b", Kind::added).id(), u"s:a b");
    EXPECT_EQ(unstaged("a b", Kind::added).id(), u"w:a b");
}

}
}
