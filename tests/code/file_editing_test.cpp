// What the editor derives from its text and path: the change summary, the
// new branch's name, a pull request's title and body, and the commit form.

#include "code/edit_commit_form.h"
#include "code/file_editing.h"

#include <gtest/gtest.h>

namespace {
namespace file_editing_test {

TEST(EditChangeSummary, CountsTheLargerOfInsertedAndRemovedLines)
{
    struct Case {
        const char* name;
        QString before;
        QString after;
        QString summary;
    };
    // The larger side is taken over the whole text, not for each edit: the moved line is removed
    // once and inserted once, which gives 1, not 2. In "three lines become two", b, c and d go and
    // x and y come, so the larger is 3. Line endings count as part of the comparison, hence the 1
    // for a final newline.
    const Case cases[] = {
        {"unchanged", "a\nb\n", "a\nb\n", "no changes yet"},
        {"one character of one line", "alpha\nbeta\ngamma\n", "alpha\nbeta!\ngamma\n", "1 line changed"},
        {"a final newline added", "alpha\nbeta", "alpha\nbeta\n", "1 line changed"},
        {"three lines become two", "a\nb\nc\nd\ne\n", "a\nx\ny\ne\n", "3 lines changed"},
        {"CRLF line changed", "one\r\ntwo\r\nthree\r\n", "one\r\ntwo!\r\nthree\r\n", "1 line changed"},
        {"CRLF line added", "one\r\ntwo\r\n", "one\r\nnew\r\ntwo\r\n", "1 line changed"},
        {"a line moved down", "a\nb\nc\nd\n", "b\nc\na\nd\n", "1 line changed"},
        {"two separate edits", "1\n2\n3\n4\n5\n6\n", "1\nX\n3\n4\nY\n6\n", "2 lines changed"},
        {"repeated lines", "x\nx\nx\n", "x\nx\n", "1 line changed"},
        {"empty file filled", "", "a\nb", "2 lines changed"},
        {"everything removed", "a\nb\nc", "", "3 lines changed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(editChangeSummary(c.before, c.after), c.summary);
    }
}

TEST(EditChangeSummary, AWholeNewFileStaysQuick)
{
    // A large pasted text, no line in common: the search must not blow up.
    QString before, after;
    // Each line differs from every line on the other side, so 3000 are removed and 3000 inserted.
    // That leaves the search no match to shorten its work.
    for (int i = 0; i < 3000; ++i) {
        before += QStringLiteral("old %1\n").arg(i);
        after += QStringLiteral("new %1\n").arg(i);
    }
    EXPECT_EQ(changedLineCount(before, after), 3000);
}

TEST(EditBranchName, SlugsTheFileNameAfterThePrefix)
{
    struct Case {
        const char* name;
        QString prefix;
        QString path;
        // Passed in so that the result is fixed. Its hex digits end the name, cut after the first
        // four: 0x1234567 gives 1234. Short numbers are not padded, so 0xab gives ab and zero
        // gives 0.
        quint32 draw;
        QString branch;
    };
    // The last piece of the path is lowercased and split at anything that is neither letter nor
    // digit, and three words at most are kept: very.long.file.name.js becomes very-long-file. If
    // no word is left the slug is "file", and an empty prefix becomes "edit". The prefix itself
    // keeps its case and its dots.
    const Case cases[] = {
        {"spaces and dots", "user1", "docs/Read Me.md", 0xabcdef12, "user1-read-me-md-abcd"},
        {"three words at most", "user1", "a/b/very.long.file.name.js", 0x1234567, "user1-very-long-file-1234"},
        {"punctuation only", "user1", "--", 0xffff0000, "user1-file-ffff"},
        {"no user", "", "src/main.cpp", 0x9999, "edit-main-cpp-9999"},
        {"small number", "user1", "a.txt", 0xab, "user1-a-txt-ab"},
        {"zero", "user1", "a.txt", 0, "user1-a-txt-0"},
        {"no path", "user1", "/", 0x5000, "user1-file-5000"},
        {"letters of other scripts kept", "u", "Ünïcode_名前.txt", 0x1000, "u-ünïcode-名前-txt-1000"},
        {"prefix used unchanged", "Some.User", "x", 0x1000, "Some.User-x-1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(editBranchName(c.prefix, c.path, c.draw), c.branch);
    }
}

TEST(EditBranchName, DrawsFourHexDigitsAtMost)
{
    // Without a draw argument the function picks its own number, so only the shape of the ending
    // can be checked.
    const QString name = editBranchName(QStringLiteral("user1"), QStringLiteral("docs/Read Me.md"));
    EXPECT_TRUE(name.startsWith(QStringLiteral("user1-read-me-md-"))) << name.toStdString();
    const QString hex = name.mid(QStringLiteral("user1-read-me-md-").size());
    // A small draw has fewer than four digits because nothing is padded, so one digit is a valid
    // ending.
    EXPECT_GE(hex.size(), 1);
    EXPECT_LE(hex.size(), 4);
    bool isHex = false;
    hex.toUInt(&isHex, 16);
    EXPECT_TRUE(isHex) << hex.toStdString();
}

TEST(EditFileName, IsTheLastPieceOfThePath)
{
    EXPECT_EQ(editFileName(QStringLiteral("docs/guide/intro.md")), "intro.md");
    // A slash at the end is ignored instead of giving an empty name, and a path of slashes alone
    // comes back as it is.
    EXPECT_EQ(editFileName(QStringLiteral("docs/guide/")), "guide");
    EXPECT_EQ(editFileName(QStringLiteral("README")), "README");
    EXPECT_EQ(editFileName(QStringLiteral("/")), "/");
}

TEST(PullTitleAndBody, SplitAtTheFirstLineFeed)
{
    // The rest after the first line feed is trimmed at both ends, so the blank line, the indent
    // and the final line feed all go.
    EXPECT_EQ(pullTitleAndBody(QStringLiteral("Fix typo\n\n    the detail\n")),
        std::make_pair(QStringLiteral("Fix typo"), QStringLiteral("the detail")));
    EXPECT_EQ(pullTitleAndBody(QStringLiteral("Fix typo")), std::make_pair(QStringLiteral("Fix typo"), QString()));
}

TEST(EditCommitForm, StartsWithTheFileAndFollowsTheChoice)
{
    EditCommitForm form(QStringLiteral("intro.md"));
    EXPECT_EQ(form.message(), "Update intro.md");
    EXPECT_FALSE(form.newBranch());
    EXPECT_EQ(form.confirmLabel(), "commit");
    EXPECT_TRUE(form.canCommit());

    // Counts from here on. The second setNewBranch(true) changes nothing and must stay silent,
    // which leaves one signal for the two calls.
    QSignalSpy switched(&form, &EditCommitForm::newBranchChanged);
    form.setNewBranch(true);
    form.setNewBranch(true);
    EXPECT_EQ(switched.size(), 1);
    EXPECT_EQ(form.confirmLabel(), "open pull request");

    // A message of nothing but white space blocks the commit. The one after it passes, and
    // trimmedMessage() is what drops its surrounding blanks and line feeds.
    form.setMessage(QStringLiteral("  \n\t \n"));
    EXPECT_FALSE(form.canCommit());
    form.setMessage(QStringLiteral("\n  Fix typo \n"));
    EXPECT_TRUE(form.canCommit());
    EXPECT_EQ(form.trimmedMessage(), "Fix typo");
}

} // namespace file_editing_test
} // namespace
