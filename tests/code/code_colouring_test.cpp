// The colouring of one code line: which runs a line falls into and their
// colours, for plain ASCII and for other scripts, and the line cache that is
// emptied whole when it grows past its limit.

#include "code/code_colouring.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {
namespace code_colouring_test {

using T = CodeToken;

// A run with its text copied out, so that expected runs can be written as words and colours
// instead of positions. The defaulted comparison is what lets whole lists be compared.
struct Piece {
    QString text;
    CodeToken token;
    friend bool operator==(const Piece&, const Piece&) = default;
};

// GoogleTest finds this by the type's namespace, so it must stay beside Piece for a failed check
// to print readable runs.
void PrintTo(const Piece& run, std::ostream* out)
{
    // Indexed by the token's numeric value, so the order must follow that of CodeToken.
    static const char* names[] = {"plain", "keyword", "number", "string", "comment"};
    *out << names[int(run.token)] << "\"" << run.text.toStdString() << "\"";
}

// A run holds only its place in the line, so its text has to be read through the line that owns
// it.
QList<Piece> runsOf(const ColouredLine& line)
{
    QList<Piece> runs;
    for (const CodeRun& run : line.runs)
        runs.append(Piece{line.textOf(run).toString(), run.token});
    return runs;
}

// One-letter builders for the five tokens, which keep the long table of expected runs readable.
Piece p(const QString& text) { return {text, T::plain}; }
Piece k(const QString& text) { return {text, T::keyword}; }
Piece n(const QString& text) { return {text, T::number}; }
Piece s(const QString& text) { return {text, T::string}; }
Piece c(const QString& text) { return {text, T::comment}; }

struct Case {
    // Goes through caseName to become part of the test's name, and GoogleTest needs those names to
    // be unique within the suite.
    const char* name;
    QString line;
    QList<Piece> runs;
};

// Prints the name alone, which is enough to find the case in the table.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class Tokenize : public testing::TestWithParam<Case> { };

TEST_P(Tokenize, GivesTheRuns)
{
    const Case& given = GetParam();
    const ColouredLine coloured = tokenizeCodeLine(given.line);
    // Compares texts and colours. The loop below checks the positions, which Piece does not carry.
    EXPECT_EQ(runsOf(coloured), given.runs);
    QString joined;
    qsizetype at = 0;
    for (const CodeRun& run : coloured.runs) {
        // Each run must start where the one before it ended, the first at 0. Together with the
        // joined text this proves that the runs cover the line with no gap, overlap or lost
        // character.
        EXPECT_EQ(run.start, at);
        at = run.end();
        joined += coloured.textOf(run);
    }
    EXPECT_EQ(joined, given.line);
}

// Spaces are not merged: each is a plain run of its own, so two leading spaces are expected as two
// of these.
const QString sp = QStringLiteral(" ");

// A hash opens a comment only at the start or after spaces alone; a tab before it makes it plain.
// Two slashes open one anywhere outside a string, even in a web address. A quote runs to its
// unescaped partner or to the line's end, so the apostrophe in "don't stop" colours the rest as a
// string. A number takes digits, underscores and dots and stops at a letter: "0x1F" is the number
// 0 and the plain word x1F. Combining marks stay with their character, so a quote carrying one
// opens no string.
INSTANTIATE_TEST_SUITE_P(Lines, Tokenize,
    testing::Values(Case{"empty", QString(), {}},
        Case{"slash comment after code", QStringLiteral("x = 1 // note"),
            {p("x"), p(sp), p("="), p(sp), n("1"), p(sp), c("// note")}},
        Case{"lone slash", QStringLiteral("a / b/"), {p("a"), p(sp), p("/"), p(sp), p("b"), p("/")}},
        Case{"hash first", QStringLiteral("#include \"x.h\" // y"), {c("#include \"x.h\" // y")}},
        Case{"spaces then hash", QStringLiteral("  # note"), {p(sp), p(sp), c("# note")}},
        Case{"tab then hash", QStringLiteral("\t# 1"), {p("\t"), p("#"), p(sp), n("1")}},
        Case{"space and tab then hash", QStringLiteral(" \t# x"), {p(sp), p("\t"), p("#"), p(sp), p("x")}},
        Case{"hash after code", QStringLiteral("a # b"), {p("a"), p(sp), p("#"), p(sp), p("b")}},
        Case{"second hash of a comment line", QStringLiteral("# a # b"), {c("# a # b")}},
        Case{"hash inside a word", QStringLiteral("x#y"), {p("x"), p("#"), p("y")}},
        Case{"escaped quote", QStringLiteral(R"(s = "a\"b" + c)"),
            {p("s"), p(sp), p("="), p(sp), s(R"("a\"b")"), p(sp), p("+"), p(sp), p("c")}},
        Case{"escaped backslash closes", QStringLiteral(R"("a\\" x)"), {s(R"("a\\")"), p(sp), p("x")}},
        Case{"unclosed quote", QStringLiteral("f(\"abc, 1)"), {p("f"), p("("), s("\"abc, 1)")}},
        Case{"backslash last", QStringLiteral("\"ab\\"), {s("\"ab\\")}},
        Case{"other quotes", QStringLiteral("'a\"' `b`"), {s("'a\"'"), p(sp), s("`b`")}},
        Case{"quote in a comment", QStringLiteral("x // it's"), {p("x"), p(sp), c("// it's")}},
        Case{"slashes in a string", QStringLiteral("\"a//b\" c"), {s("\"a//b\""), p(sp), p("c")}},
        Case{"digits joined", QStringLiteral("1_000.50"), {n("1_000.50")}},
        Case{"exponent", QStringLiteral("3.14e10"), {n("3.14"), p("e10")}},
        Case{"hexadecimal", QStringLiteral("0x1F"), {n("0"), p("x1F")}},
        Case{"letter then digits", QStringLiteral("abc123"), {p("abc123")}},
        Case{"digits then letters", QStringLiteral("123abc"), {n("123"), p("abc")}},
        Case{"underscore word", QStringLiteral("_tmp_1"), {p("_tmp_1")}},
        Case{"keywords", QStringLiteral("private return nil"), {k("private"), p(sp), k("return"), p(sp), k("nil")}},
        Case{"keyword case and prefix", QStringLiteral("Private _private privateX"),
            {p("Private"), p(sp), p("_private"), p(sp), p("privateX")}},
        Case{"web address", QStringLiteral("see https://example.com/x"),
            {p("see"), p(sp), p("https"), p(":"), c("//example.com/x")}},
        Case{"apostrophe", QStringLiteral("don't stop"), {p("don"), s("'t stop")}},
        Case{"apostrophes paired", QStringLiteral("it's Bob's"), {p("it"), s("'s Bob'"), p("s")}},
        Case{"arabic-indic digits", QStringLiteral("x = \u0663\u0664.5"),
            {p("x"), p(sp), p("="), p(sp), n("\u0663\u0664.5")}},
        Case{"fraction", QStringLiteral("\u00BD"), {n("\u00BD")}},
        Case{"letters of other scripts", QStringLiteral("caf\u00E9 \u03BB\u65E5\u672C"),
            {p("caf\u00E9"), p(sp), p("\u03BB\u65E5\u672C")}},
        Case{"combining mark stays in its word", QStringLiteral("e\u0301x = 1"),
            {p("e\u0301x"), p(sp), p("="), p(sp), n("1")}},
        Case{"quote with a mark is no quote", QStringLiteral("\"\u0301a"), {p("\"\u0301"), p("a")}},
        Case{"emoji", QStringLiteral("a\U0001F600b"), {p("a"), p("\U0001F600"), p("b")}},
        Case{"carriage return", QStringLiteral("end\r"), {p("end"), p("\r")}}),
    [](const testing::TestParamInfo<Case>& info) { return caseName(info.param.name); });

TEST(TokenColours, AreTheFixedOnesAndNoneForPlain)
{
    // These exact values are fixed on purpose here, so a change of palette has to change this test
    // too. Plain text gives no colour at all, which a caller must handle.
    EXPECT_EQ(codeTokenColour(T::keyword), QColor(255, 122, 178));
    EXPECT_EQ(codeTokenColour(T::number), QColor(217, 201, 124));
    EXPECT_EQ(codeTokenColour(T::string), QColor(252, 106, 93));
    EXPECT_EQ(codeTokenColour(T::comment), QColor(142, 142, 147));
    EXPECT_EQ(codeTokenColour(T::plain), std::nullopt);
}

// The number makes each line distinct, so each one takes its own place in the cache.
QString filler(int i) { return QStringLiteral("cache filler %1").arg(i); }

// The cache is shared by the whole program, so the test first brings it to a known state and then
// follows the order of use step by step. One line leaves for each new one that enters a full
// cache.
TEST(CodeLineCache, EachNewLinePastTheLimitEvictsTheLeastRecentlyUsedOne)
{
    // Whatever other tests left is pushed out by a full cache of fillers, in order.
    for (int i = 1; i <= codeLineCacheLimit; ++i)
        highlightedCodeLine(filler(i));
    // The steps below count on a full cache with filler 1 as its oldest line, so the test stops
    // here if that does not hold.
    ASSERT_EQ(codeLineCache().size(), codeLineCacheLimit);
    ASSERT_TRUE(codeLineCache().contains(filler(1)));

    const QString kept = QStringLiteral("return nil");
    EXPECT_EQ(runsOf(highlightedCodeLine(kept)), (QList<Piece>{k("return"), p(sp), k("nil")}));
    // Adding the new line to a full cache pushed out filler 1, the oldest. Filler 2 is now next in
    // turn.
    EXPECT_FALSE(codeLineCache().contains(filler(1)));

    // A line looked up again is the most recent, so the one after it goes next.
    EXPECT_EQ(runsOf(highlightedCodeLine(filler(2))), runsOf(tokenizeCodeLine(filler(2))));
    const QString fresh = QStringLiteral("x = 42");
    // The lookup of filler 2 moved it to the recent end, which left filler 3 as the oldest. This
    // new line therefore pushes out 3 and not 2.
    EXPECT_EQ(runsOf(highlightedCodeLine(fresh)), (QList<Piece>{p("x"), p(sp), p("="), p(sp), n("42")}));
    EXPECT_EQ(codeLineCache().size(), codeLineCacheLimit);
    EXPECT_TRUE(codeLineCache().contains(filler(2)));
    EXPECT_FALSE(codeLineCache().contains(filler(3)));
    // Only one line had to go, so the neighbour of the evicted one is still held.
    EXPECT_TRUE(codeLineCache().contains(filler(4)));
    EXPECT_TRUE(codeLineCache().contains(kept));
    EXPECT_TRUE(codeLineCache().contains(fresh));

    // What the cache gives back is what a fresh colouring gives.
    for (const QString& line : {kept, fresh, filler(4), filler(codeLineCacheLimit)})
        EXPECT_EQ(runsOf(highlightedCodeLine(line)), runsOf(tokenizeCodeLine(line))) << line.toStdString();
    // The four lines looked up in the loop were already held, so nothing was added and the size
    // stays at the limit.
    EXPECT_EQ(codeLineCache().size(), codeLineCacheLimit);
}

} // namespace code_colouring_test
} // namespace
