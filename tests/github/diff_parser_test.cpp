/*
 * Feeds unified diff texts to parseDiff and compares the records that come back with lists written
 * by hand. The table cases pair a text with the expected records and run through one parameterised
 * test: one group is about numbering and skipped lines, the other about where a file's path comes
 * from. Small builder functions make the expected records, and a printer shows a mismatch in
 * readable form. The tests after the tables build larger texts to check the record limit, and pass
 * the same text both as a temporary and as a kept string to check that records own or share their
 * text correctly.
 */
#include "github/diff_parser.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <QSet>

#include <limits>
#include <ostream>

// Stands outside the namespaces below because GoogleTest looks a printer up by the argument's
// type, and DiffLine is a global type. Control characters are shown as escapes, so a text that
// differs only by a trailing carriage return can be told apart in a failure message.
void PrintTo(const DiffLine& line, std::ostream* os)
{
    QString text = line.text;
    // Backslashes have to be doubled first. Done last, this step would also double the ones the
    // other two replacements put in, and a real tab would look the same as a backslash followed by
    // a t.
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('\r'), QLatin1String("\\r"))
        .replace(QLatin1Char('\t'), QLatin1String("\\t"));
    *os << '{' << line.kind.toStdString() << ' ' << line.oldLine << ' ' << line.newLine << " \"" << text.toStdString()
        << "\"}";
}

namespace {
// Its own names, apart from the files compiled with it.
namespace diff_parser_test {

// The path travels in the text field and both numbers stay 0. The a/ or b/ prefix is expected to
// be gone, except where a header can't be split: "diff --git x y" is expected back as the whole
// line.
DiffLine file(const QString& path) { return {QStringLiteral("file"), 0, 0, path}; }
// Holds just the heading behind the second @@ and not the ranges: "@@ -10,4 +10,5 @@ int
// main(void)" is expected as hunk("int main(void)"). The ranges show only in the numbers of the
// records that follow.
DiffLine hunk(const QString& heading = {}) { return {QStringLiteral("hunk"), 0, 0, heading}; }
// An added line exists on the new side alone, so its old number is 0; del below is the mirror
// image.
DiffLine add(qint64 n, const QString& text) { return {QStringLiteral("add"), 0, n, text}; }
DiffLine del(qint64 o, const QString& text) { return {QStringLiteral("del"), o, 0, text}; }
DiffLine ctx(qint64 o, qint64 n, const QString& text) { return {QStringLiteral("ctx"), o, n, text}; }

// The limit for table cases that set none, and the cut-off in the first limit test. The table
// texts yield far fewer records, so there it cuts nothing.
constexpr qint64 cap = 4000;

// Filled by position in the tables, so the order of the fields matters. The limit comes last
// because it has a default and nearly all cases leave it out.
struct Case {
    const char* name;
    // Read up to its terminating zero, so a case can't hold a zero byte in its diff.
    const char* text; // UTF-8
    QList<DiffLine> expected;
    // Zero and negative limits are both expected to give an empty list, even for a text that holds
    // a full hunk.
    qint64 limit = cap;
};

// Without this GoogleTest would print the parameter as raw bytes, which says nothing about the
// case that failed.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ParseDiff : public ::testing::TestWithParam<Case> { };

TEST_P(ParseDiff, YieldsRecords)
{
    const Case& c = GetParam();
    EXPECT_EQ(parseDiff(QString::fromUtf8(c.text), c.limit), c.expected);
}

// Numbering, counts and the lines that make no record.
INSTANTIATE_TEST_SUITE_P(Lines, ParseDiff,
    ::testing::Values(Case{"EmptyText", "", {}}, Case{"ZeroLimit", "diff --git a/x b/x\n@@ -1 +1 @@\n-a\n+b\n", {}, 0},
        Case{"NegativeLimit", "diff --git a/x b/x\n@@ -1 +1 @@\n-a\n+b\n", {}, -5},
        Case{"NothingRecognised", "hello\nworld\n", {}},
        Case{"Modification",
            "diff --git a/src/main.c b/src/main.c\n"
            "index 1234567..89abcde 100644\n"
            "--- a/src/main.c\n"
            "+++ b/src/main.c\n"
            "@@ -10,4 +10,5 @@ int main(void)\n"
            " keep\n"
            "-old\n"
            "+new one\n"
            "+new two\n"
            " \tindented\n"
            " last\n",
            {file("src/main.c"), hunk("int main(void)"), ctx(10, 10, "keep"), del(11, "old"), add(11, "new one"),
                add(12, "new two"), ctx(12, 13, "\tindented"), ctx(13, 14, "last")}},
        Case{"CountsLeftOutMeanOne", "@@ -12 +12 @@\n-a\n+b\n", {hunk(), del(12, "a"), add(12, "b")}},
        Case{"HeadingTrimmedOfSpacesAndTabsOnly",
            "@@ -1 +1 @@ \t\u00a0 fn() \u2003\t\n@@ -5,0 +6,1 @@\n@@ -9,0 +9,0 @@ line\r\n",
            {hunk("fn()"), hunk(), hunk("line\r")}},
        Case{"HeadingMayHoldAtSigns", "@@ -1,0 +1,0 @@ a @@ b\n", {hunk("a @@ b")}},
        Case{"HeaderFoundAfterLeadingAtSigns", "@@@@ -3,1 +4,1 @@ h\n x\n", {hunk("h"), ctx(3, 4, "x")}},
        Case{"CombinedDiffHeaderEndsTheHunks",
            "@@ -1,2 +1,2 @@\n x\n@@@ -1,2 -1,2 +1,3 @@@\n y\n- a\n -b\n++c\n@@ -7 +7 @@\n-d\n+e\n",
            {hunk(), ctx(1, 1, "x"), hunk(), del(7, "d"), add(7, "e")}},
        Case{"CombinedDiffFileEndsTheHunks",
            "@@ -1 +1 @@\n-x\n+y\ndiff --cc m.txt\nindex 1,2..3\n--- a/m.txt\n+++ b/m.txt\n- a\n -b\n++c\n  d\n",
            {hunk(), del(1, "x"), add(1, "y")}},
        Case{"UnreadableHeaderEndsTheHunks", "@@ -4 +7 @@\n a\n@@ -x +1 @@\n b\n@@ -1, +1 @@\n c\n",
            {hunk(), ctx(4, 7, "a")}},
        Case{"CommitMessageIsNoDiff",
            "commit 0123abcd\nAuthor: A <a@example.net>\n\n    Subject\n\n    - one\n    + two\n      three\n"
            "    @@ -1 +1 @@\n\ndiff --git a/x b/x\n--- a/x\n+++ b/x\n@@ -1 +1 @@\n-a\n+b\n",
            {file("x"), hunk(), del(1, "a"), add(1, "b")}},
        Case{"NextCommitEndsTheHunks",
            "@@ -1 +1 @@\n-a\n+b\ncommit 4567ef01\nAuthor: A <a@example.net>\n\n    - gone\n    + new\n",
            {hunk(), del(1, "a"), add(1, "b")}},
        Case{"NoNewlineMarkerUsesNoCount",
            "@@ -1,2 +1,2 @@\n a\n-b\n\\ No newline at end of file\n+b\n\\ No newline at end of file\n",
            {hunk(), ctx(1, 1, "a"), del(2, "b"), add(2, "b")}},
        Case{"EmptyLineIsContextOnlyInsideHunk", "@@ -1,3 +1,3 @@\n a\n\n c\n\n",
            {hunk(), ctx(1, 1, "a"), ctx(2, 2, ""), ctx(3, 3, "c")}},
        Case{"NumbersRunOnPastCounts", "@@ -1 +1 @@\n-a\n+b\n c\n+d\n\n",
            {hunk(), del(1, "a"), add(1, "b"), ctx(2, 2, "c"), add(3, "d")}},
        Case{"TripleMarkersAreContentInsideHunk",
            "--- not a header\n+++ nor this\n@@ -1,1 +1,1 @@\n---- comment\n+++ plus\n--- after\n",
            {hunk(), del(1, "--- comment"), add(1, "++ plus")}},
        Case{"HeaderWordsSkippedInsideHunk", "@@ -1,2 +1,2 @@\n a\nindex 1..2\nrename to z\nsimilarity index 9%\n b\n",
            {hunk(), ctx(1, 1, "a"), ctx(2, 2, "b")}},
        Case{"CarriageReturnsStayInText",
            "diff --git a/w.txt b/w.txt\r\n--- a/w.txt\r\n+++ b/w.txt\r\n@@ -1,2 +1,2 @@\r\n one\r\n-two\r\n+2\r\n",
            {file("w.txt"), hunk("\r"), ctx(1, 1, "one\r"), del(2, "two\r"), add(2, "2\r")}},
        Case{"TooManyDigits",
            "@@ -99999999999999999999,5 +3,99999999999999999999 @@\n a\n"
            "@@ -9223372036854775807,1 +9223372036854775806 @@\n b\n+c\n+d\n",
            {hunk(), ctx(0, 3, "a"), hunk(), ctx(9223372036854775807, 9223372036854775806, "b"),
                add(9223372036854775807, "c"), add(9223372036854775807, "d")}},
        Case{"NewAndDeletedFiles",
            "diff --git a/new.txt b/new.txt\nnew file mode 100644\nindex 0000000..1111111\n--- /dev/null\n"
            "+++ b/new.txt\n@@ -0,0 +1,3 @@\n+1\n+2\n+3\n"
            "diff --git a/gone.txt b/gone.txt\ndeleted file mode 100644\nindex 2222222..0000000\n--- a/gone.txt\n"
            "+++ /dev/null\n@@ -1,2 +0,0 @@\n-1\n-2\n",
            {file("new.txt"), hunk(), add(1, "1"), add(2, "2"), add(3, "3"), file("gone.txt"), hunk(), del(1, "1"),
                del(2, "2")}}),
    CaseName());

// Where a file record's path comes from.
INSTANTIATE_TEST_SUITE_P(Paths, ParseDiff,
    ::testing::Values(Case{"PureRenameFromRenameTo",
                          "diff --git a/old name.txt b/new name.txt\nsimilarity index 100%\nrename from old name.txt\n"
                          "rename to new name.txt\n",
                          {file("new name.txt")}},
        Case{"RenameWithChangesFromPlusLine",
            "diff --git a/a.txt b/dir b/c.txt\nsimilarity index 80%\nrename from a.txt\nrename to dir b/c.txt\n"
            "index 1..2 100644\n--- a/a.txt\n+++ b/dir b/c.txt\t\n@@ -1 +1 @@\n-x\n+y\n",
            {file("dir b/c.txt"), hunk(), del(1, "x"), add(1, "y")}},
        Case{"PathWithSpacesEndsAtTab",
            "diff --git a/my file.txt b/my file.txt\n--- a/my file.txt\t\n+++ b/my file.txt\t\n",
            {file("my file.txt")}},
        Case{"OtherProgramsDateAfterTab",
            "diff --git a/x.c b/x.c\n--- a/x.c\t2024-01-01 10:00:00\n+++ b/x.c\t2024-01-02 10:00:00\n", {file("x.c")}},
        Case{"QuotedWithEscapes",
            "diff --git \"a/t\\tq\\\"b\\\\s\\303\\251.txt\" \"b/t\\tq\\\"b\\\\s\\303\\251.txt\"\n"
            "--- \"a/t\\tq\\\"b\\\\s\\303\\251.txt\"\n+++ \"b/t\\tq\\\"b\\\\s\\303\\251.txt\"\n",
            {file("t\tq\"b\\s\u00e9.txt")}},
        Case{"QuotedRawUtf8", "diff --git \"a/caf\u00e9\\tx\" \"b/caf\u00e9\\tx\"\n+++ \"b/caf\u00e9\\tx\"\n",
            {file("caf\u00e9\tx")}},
        Case{"DeletionFromMinusLine",
            "diff --git a/a b/c b/a b/c\ndeleted file mode 100644\n--- a/a b/c\n+++ /dev/null\n", {file("a b/c")}},
        Case{"BinaryFromHeaderWithBInside",
            "diff --git a/x b/y.png b/x b/y.png\nindex 1..2 100644\nBinary files a/x b/y.png and b/x b/y.png differ\n",
            {file("x b/y.png")}},
        Case{"ModeOnlyFromQuotedHeader",
            "diff --git \"a/tab\\there\" \"b/tab\\there\"\nold mode 100644\nnew mode 100755\n", {file("tab\there")}},
        Case{"HeaderWithOnlySecondNameQuoted",
            "diff --git a/plain \"b/quo\\\"ted\"\nnew file mode 100644\nBinary files /dev/null and \"b/quo\\\"ted\" differ\n",
            {file("quo\"ted")}},
        Case{"HeaderOfRenameWithoutOtherLines", "diff --git a/one b/two\n", {file("two")}},
        Case{"HeaderWithoutPrefixesIsWholeLine", "diff --git x y\n", {file("diff --git x y")}},
        Case{"BrokenQuotesReadPlainly", "diff --git a/x b/x\n+++ \"b/open\n", {file("\"b/open")}},
        Case{"CopyTo",
            "diff --git a/src.c b/dst dir/c.c\nsimilarity index 100%\ncopy from src.c\ncopy to \"dst dir/\\303\\274.c\"\n",
            {file("dst dir/\u00fc.c")}},
        Case{"PathLinesAfterHunkChangeNothing",
            "diff --git a/x b/x\n--- a/x\n+++ b/x\n@@ -1 +1 @@\n-a\n+b\nrename to other\n",
            {file("x"), hunk(), del(1, "a"), add(1, "b")}}),
    CaseName());

// Makes linesPerFile + 2 records for each file: one for the file, one for the hunk and one for
// each added line. The limit tests work out their expected sizes from this.
QString numberedDiff(int files, int linesPerFile)
{
    QString text;
    for (int f = 0; f < files; ++f) {
        // The " b/" inside the name makes the diff --git line ambiguous to split, and the spaces
        // are why the --- and +++ lines end in a tab.
        const QString path = QStringLiteral("dir b/file %1.txt").arg(f);
        // The first arg fills all four places of %1 and the second fills %2. This works in two
        // steps because the path holds no percent sign that the second could take for a place of
        // its own.
        text += QStringLiteral("diff --git a/%1 b/%1\nindex 1..2 100644\n--- a/%1\t\n+++ b/%1\t\n@@ -1,0 +1,%2 @@\n")
                    .arg(path)
                    .arg(linesPerFile);
        for (int i = 1; i <= linesPerFile; ++i)
            text += QStringLiteral("+line %1\n").arg(i);
    }
    return text;
}

TEST(ParseDiffLimit, KeepsExactlyTheFirstRecords)
{
    const QString text = numberedDiff(3, 2500);
    // The largest limit stands for no limit and gives the full list that the capped one is
    // measured against.
    const QList<DiffLine> all = parseDiff(text, std::numeric_limits<qint64>::max());
    // Has to stop the test on failure, since first(cap) below needs a list of at least cap
    // records.
    ASSERT_EQ(all.size(), 3 * 2502);

    const QList<DiffLine> capped = parseDiff(text, cap);
    EXPECT_EQ(capped, all.first(cap));
    // The first file takes 2502 of the 4000 records, which leaves 1498 for the second: its file
    // record, its hunk and 1496 added lines.
    EXPECT_EQ(capped.last(), add(1496, QStringLiteral("line 1496")));
}

TEST(ParseDiffLimit, LastFileRecordStillGetsItsPath)
{
    // The header alone would name "r": the rename's two paths both hold " b/".
    const QString text = QStringLiteral("@@ -1 +1 @@\n-a\ndiff --git a/p b/q b/p b/r\nsimilarity index 90%\n"
                                        "rename from p b/q\nrename to p b/r\nindex 1..2 100644\n--- a/p b/q\t\n"
                                        "+++ b/p b/r\t\n@@ -1 +1 @@\n-x\n+y\n");
    // The file record is the third and last one allowed, but the lines that settle its path come
    // after the header. Parsing therefore can't stop as soon as the limit is reached; it has to
    // read on to the rename or +++ line without adding records.
    EXPECT_EQ(
        parseDiff(text, 3), (QList<DiffLine>{hunk(), del(1, QStringLiteral("a")), file(QStringLiteral("p b/r"))}));
}

// Line texts share the parsed text instead of copying it: they must stay
// whole after the text, the records and each other are gone, end in the zero
// Qt promises, and never change a string the caller still holds.
TEST(ParseDiffTexts, OutliveTheirTextAndEachOther)
{
    const QString source =
        QStringLiteral("diff --git a/f b/f\n--- a/f\n+++ b/f\n@@ -1,2 +1,2 @@\n-old\n+new\r\n same\n");
    const QList<DiffLine> expected = {file(QStringLiteral("f")), hunk(), del(1, QStringLiteral("old")),
        add(1, QStringLiteral("new\r")), ctx(2, 2, QStringLiteral("same"))};
    // The first pass gives the string away, the second keeps it, and both must give the same
    // records.
    for (const bool handedOver : {true, false}) {
        SCOPED_TRACE(handedOver ? "handed over" : "kept by the caller");
        QString text = source;
        // A QStringLiteral lives in static memory, which never goes away. Detaching gives the text
        // a buffer of its own on the heap, so that a record left pointing into released memory can
        // show up.
        text.detach();
        QList<DiffLine> lines = handedOver ? parseDiff(std::move(text), cap) : parseDiff(text, cap);
        ASSERT_EQ(lines, expected);
        if (!handedOver) {
            // Checked only for the kept string, as a string that was moved from has no promised
            // content.
            EXPECT_EQ(text, source);
        }
        // Drops the test's own hold on the buffer; from here on only the records can keep it
        // alive.
        text = QString();
        for (const DiffLine& line : lines)
            EXPECT_EQ(line.text.utf16()[line.text.size()], 0) << line.text.toStdString();

        // In the source, "new\r" is directly followed by a line break, a space and "same", six
        // characters in all. Appending the six of "+grown" in place would overwrite "same"
        // exactly, so the append has to move to a buffer of its own.
        QString added = lines[3].text;
        const QString context = lines[4].text;
        // Releases the records, so the two strings taken out must hold their text by themselves.
        lines.clear();
        added.append(QStringLiteral("+grown"));
        EXPECT_EQ(added, QStringLiteral("new\r+grown"));
        EXPECT_EQ(context, QStringLiteral("same"));
    }
}

TEST(ParseDiffTexts, LongTextKeptByTheCallerReadsAsWhenHandedOver)
{
    // Long enough to be copied in several pieces, cut at a line in the middle of one.
    const QString text = numberedDiff(3, 6000);
    // Built from pointer and length to get a deep copy. A plain copy would share its buffer with
    // text, and the parser would not be the sole owner of what it is handed.
    const QList<DiffLine> handedOver =
        parseDiff(QString(text.constData(), text.size()), std::numeric_limits<qint64>::max());
    ASSERT_EQ(handedOver.size(), 3 * 6002);
    EXPECT_EQ(parseDiff(QStringView(text), std::numeric_limits<qint64>::max()), handedOver);
    // The cut falls inside the second file: 6002 records come from the first, then a file record,
    // a hunk and 2996 added lines.
    EXPECT_EQ(parseDiff(text, 9000), handedOver.first(9000));
    // Compared with a freshly built text, because a copy made earlier could share the buffer and
    // change along with it.
    EXPECT_EQ(text, numberedDiff(3, 6000));
}

TEST(DiffLineValue, EqualityAndHashCoverEveryField)
{
    const DiffLine base = ctx(1, 2, QStringLiteral("x"));
    // The last three differ from base in one field each: old number, new number, text. The first
    // differs in kind, and with it in the old number, which is 0 for an added line.
    const QList<DiffLine> others = {add(2, QStringLiteral("x")), ctx(9, 2, QStringLiteral("x")),
        ctx(1, 9, QStringLiteral("x")), ctx(1, 2, QStringLiteral("y"))};
    // Two equal values made separately must collapse into one, which takes equal hashes as well as
    // equality.
    QSet<DiffLine> set{base, ctx(1, 2, QStringLiteral("x"))};
    EXPECT_EQ(set.size(), 1);
    for (const DiffLine& other : others) {
        EXPECT_NE(base, other);
        set.insert(other);
    }
    // Base and the four others, none taken for a duplicate of another.
    EXPECT_EQ(set.size(), 5);
    // The builder makes the kind from the string "ctx", so this ties that spelling to the
    // constant.
    EXPECT_EQ(base.kind, DiffKind::ctx);
}

} // namespace diff_parser_test
} // namespace
