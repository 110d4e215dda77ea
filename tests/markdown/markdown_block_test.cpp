/*
 * Checks how Markdown text is cut into blocks, how tables are split, measured and given column
 * widths, and how parsed texts are cached. Most checks are tables of named cases that compare a
 * result with blocks, cells or widths written out by hand. The table functions are also called
 * directly, because the block cases state only a table's header and rows. Very large inputs and
 * the cache's emptying rule have tests of their own.
 */
#include "markdown/markdown_block.h"
#include "markdown/markdown_cache.h"

#include <gtest/gtest.h>

using Block = MarkdownBlock;

void PrintTo(const MarkdownBlock& block, std::ostream* os)
{
    // Indexed by the numeric value of the kind, so the names must keep the order of Block::Kind. A
    // kind added there without a name here would read the wrong entry or run past the end.
    static const char* const kinds[] = {"heading", "paragraph", "bullet", "code", "image", "table", "quote", "rule"};
    *os << kinds[int(block.kind)] << '(';
    if (block.kind == Block::Kind::Heading)
        *os << block.level << ", ";
    if (block.quoteKind)
        *os << block.quoteKind->toStdString() << ", ";
    *os << testing::PrintToString(block.text.toStdString());
    if (block.kind == Block::Kind::Image)
        *os << ", " << block.address.toStdString() << ", " << block.alt.toStdString();
    if (block.kind == Block::Kind::Table)
        *os << ", header " << block.table.header.join(u'|').toStdString() << ", " << block.table.rows.size() << " rows";
    *os << ')';
}

namespace {
// Its own names, apart from the files compiled with it.
namespace markdown_block_test {

struct Case {
    const char* name;
    QString text;
    QList<Block> blocks;
};

// Without this, GoogleTest would print a failing parameter as raw bytes, as it does for a type it
// has no printer for.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Fills in only the header and rows. Alignments and measured lengths keep their defaults here and
// are checked by the MarkdownTable tests further down.
MarkdownTable table(const QStringList& header, const QList<QStringList>& rows)
{
    MarkdownTable made;
    made.header = header;
    made.rows = rows;
    return made;
}

class MarkdownParse : public testing::TestWithParam<Case> { };

TEST_P(MarkdownParse, CutsTheTextIntoBlocks) { EXPECT_EQ(parseMarkdown(GetParam().text), GetParam().blocks); }

// Several cases pin choices that differ from common Markdown: a fence line with a language closes
// an open block, hyphens under text do not make a heading, and nested items come out flat. A quote
// loses one marker per line before its lines are joined, so two lines a and b, an empty one and c
// give "a b", a blank line and "c"; several empty lines in a row still give one break.
INSTANTIATE_TEST_SUITE_P(Cases, MarkdownParse,
    testing::Values(Case{"CarriageReturnAndLineFeed", "a\r\nb", {Block::paragraph("a b")}},
        Case{"LoneCarriageReturn", "a\rb", {Block::paragraph("a b")}}, Case{"EmptyText", "", {}},
        Case{"IndentedFenceIsText", "  ```\nx", {Block::paragraph("``` x")}},
        Case{"TildesAreText", "~~~", {Block::paragraph("~~~")}},
        Case{"FenceWithLanguageClosesTheBlock", "```\na\n```js\nb", {Block::code("a"), Block::paragraph("b")}},
        Case{"UnclosedFenceRunsToTheEnd", "p\n```\n  a\n\nb", {Block::paragraph("p"), Block::code("  a\n\nb")}},
        Case{"LanguageIsNotKept", "```diff\nlet a = 1\n```", {Block::code("let a = 1")}},
        Case{"HeadingNeedsASpace", "#Title", {Block::paragraph("#Title")}},
        Case{"SevenNumberSignsAreText", "####### x", {Block::paragraph("####### x")}},
        Case{"ClosingNumberSignsStay", "### Title ###", {Block::heading(3, "Title ###")}},
        Case{"ParenthesisNumberContinuesTheItem", "1. one\n2) two", {Block::bullet("one 2) two")}},
        Case{"ParenthesisNumberAloneIsAParagraph", "2) two", {Block::paragraph("2) two")}},
        Case{"SpacedStarsAreABullet", "* * *", {Block::bullet("* *")}},
        Case{"ThreeStarsAreARule", "***", {Block::rule()}},
        Case{"HyphensUnderTextContinueTheParagraph", "text\n---", {Block::paragraph("text ---")}},
        Case{"HyphensAfterABlankAreARule", "text\n\n---", {Block::paragraph("text"), Block::rule()}},
        Case{"LazyContinuation", "- item\nmore", {Block::bullet("item more")}},
        Case{"IndentedLineAfterABlankContinues", "- item\n\n  more", {Block::bullet("item more")}},
        Case{"FlushLineAfterABlankIsAParagraph", "- item\n\nmore", {Block::bullet("item"), Block::paragraph("more")}},
        Case{"NestedItemsAreFlat", "- a\n  - b\n    1. c\n- [ ] d",
            {Block::bullet("a"), Block::bullet("b"), Block::bullet("c"), Block::bullet("[ ] d")}},
        Case{"Table", "| a | b |\n|:--|--:|\n| 1 | 2 |\n\nafter",
            {Block::tableOf(table({"a", "b"}, {{"1", "2"}})), Block::paragraph("after")}},
        Case{"TableEndsAtALineWithoutAPipe", "a|b\n-|-\n1|2\nplain",
            {Block::tableOf(table({"a", "b"}, {{"1", "2"}})), Block::paragraph("plain")}},
        Case{"RowsWithoutDelimiterAreAParagraph", "| a | b |\n| 1 |", {Block::paragraph("| a | b | | 1 |")}},
        Case{"Callout", "> [!WARNING]\n> Mind the gap", {Block::quote("warning", "Mind the gap")}},
        Case{"CalloutInLowerCase", "> [!tip]\n> x", {Block::quote("tip", "x")}},
        Case{"CalloutWithTextOnItsLineIsAPlainQuote", "> [!NOTE] Heads up",
            {Block::quote(std::nullopt, "[!NOTE] Heads up")}},
        Case{"QuoteRunsAreCutAtEmptyLines", "> a\n> b\n>\n> c", {Block::quote(std::nullopt, "a b\n\nc")}},
        Case{"QuoteStripsOneMarker", ">> a\n>\n>\n> b", {Block::quote(std::nullopt, "> a\n\nb")}},
        Case{"EmptyCallout", "> [!NOTE]", {Block::quote("note", "")}},
        Case{"ImageBetweenTextLines", "a\n![alt](img/a.png)\nb",
            {Block::paragraph("a"), Block::image("img/a.png", "alt"), Block::paragraph("b")}},
        Case{"BadgeLineStaysText", "[![ci](https://x.example/badge.png)](https://x.example)",
            {Block::paragraph("[![ci](https://x.example/badge.png)](https://x.example)")}},
        Case{"HtmlIsRewrittenFirst", "<h2>Title</h2>\n<p align=\"center\"><img src=\"logo.png\" alt=\"Logo\"></p>",
            {Block::heading(2, "Title"), Block::image("logo.png", "Logo")}},
        Case{"ScriptAndIframeStayText", "<script>alert(1)</script>\n<iframe src=\"https://x.example\"></iframe>",
            {Block::paragraph("<script>alert(1)</script> <iframe src=\"https://x.example\"></iframe>")}}),
    [](const auto& info) { return std::string(info.param.name); });

struct CellCase {
    const char* name;
    QString row;
    QStringList cells;
};

class TableCells : public testing::TestWithParam<CellCase> { };

TEST_P(TableCells, SplitAtUnescapedPipes) { EXPECT_EQ(MarkdownTable::cells(GetParam().row), GetParam().cells); }

// One unescaped pipe at each end is a border, not a separator. So "a||" loses its last pipe and
// leaves "a|", which is the cell a and an empty one, while the escaped pipe ending "a\|" stays as
// text.
INSTANTIATE_TEST_SUITE_P(Cases, TableCells,
    testing::Values(CellCase{"EscapedPipe", "a \\| b | c", {"a | b", "c"}},
        CellCase{"OtherEscapeStays", "a \\* b", {"a \\* b"}}, CellCase{"LonePipe", "|", {""}},
        CellCase{"TrailingEmptyCell", "a||", {"a", ""}}, CellCase{"EscapedTrailingPipe", "a\\|", {"a|"}},
        CellCase{"OuterPipes", "| x | y |", {"x", "y"}}, CellCase{"TrailingBackslashIsDropped", "a\\", {"a"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MarkdownTable, AlignmentsComeFromTheDelimiterRow)
{
    // Four headers meet only three delimiter cells, so the last column shows the default, left.
    const MarkdownTable made = MarkdownTable::build("a | b | c | d", ":-: | :-- | --:", {});
    EXPECT_EQ(made.align, (QList<Qt::Alignment>{Qt::AlignHCenter, Qt::AlignLeft, Qt::AlignRight, Qt::AlignLeft}));
}

TEST(MarkdownTable, MeasuresThePlainFormOfEveryCell)
{
    // Lengths count what is shown, not the markup: the link counts as "a long label", 12
    // characters with a longest word of 5, and the bold b as 1. The letter ü is one character
    // despite its two bytes in UTF-8, and the third cell has no header, so it adds no column.
    const MarkdownTable made = MarkdownTable::build("name | ü", "---|---",
        {"[a long label](https://x.example) | **b**", "`code` | x | beyond the header is not measured"});
    EXPECT_EQ(made.longest, (QList<int>{12, 1}));
    EXPECT_EQ(made.longestWord, (QList<int>{5, 1}));
}

TEST(MarkdownTable, DelimiterRows)
{
    EXPECT_TRUE(MarkdownTable::isDelimiterRow("|:--|--:|"));
    EXPECT_TRUE(MarkdownTable::isDelimiterRow("  --- | :-: "));
    EXPECT_TRUE(MarkdownTable::isDelimiterRow("---"));
    EXPECT_FALSE(MarkdownTable::isDelimiterRow("| a | b |"));
    // A colon needs at least one hyphen beside it to make a delimiter cell.
    EXPECT_FALSE(MarkdownTable::isDelimiterRow("|:|"));
}

struct WidthCase {
    const char* name;
    QList<int> longest;
    QList<int> longestWord;
    double offered;
    QList<double> widths;
};

class ColumnWidths : public testing::TestWithParam<WidthCase> { };

// Cells of 20 characters with a longest word of 10 give a minimum of 111.5 and an ideal of 193;
// cells of 5 give 70.75 for both. Offered 223, the columns have 40.75 beyond their minimums, and
// all of it goes to the first, the only one still below its ideal. Offered 91.125, half of the
// minimums' sum of 182.25, both shrink by half.
TEST_P(ColumnWidths, AddUpToTheOfferedWidth)
{
    const WidthCase& c = GetParam();
    const QList<double> widths =
        MarkdownTable::columnWidths(int(c.longest.size()), c.longest, c.longestWord, c.offered, 8);
    // Stops the test on a wrong count, since the loop reads both lists by the same index.
    ASSERT_EQ(widths.size(), c.widths.size());
    double sum = 0;
    for (qsizetype i = 0; i < widths.size(); ++i) {
        EXPECT_NEAR(widths.at(i), c.widths.at(i), 1e-9) << "column " << i;
        sum += widths.at(i);
    }
    // With no columns the sum is 0 whatever was offered, so the total is compared only when there
    // is something to share out.
    if (!widths.isEmpty() && c.offered > 0) {
        EXPECT_NEAR(sum, c.offered, 1e-9);
    }
}

// With an M of 8: minimum = min(word, 40) * 8.15 + 30, ideal = max(minimum, min(cell, 60) * 8.15 + 30).
INSTANTIATE_TEST_SUITE_P(Cases, ColumnWidths,
    testing::Values(WidthCase{"NoColumns", {}, {}, 500, {}}, WidthCase{"NoWidth", {20, 5}, {10, 5}, 0, {0, 0}},
        WidthCase{"IdealWhenExactlyOffered", {20, 5}, {10, 5}, 193 + 70.75, {193, 70.75}},
        WidthCase{"RestSharedEqually", {20}, {10}, 293, {293}},
        WidthCase{"BetweenFollowsTheSlack", {20, 5}, {10, 5}, 111.5 + 70.75 + 40.75, {111.5 + 40.75, 70.75}},
        WidthCase{"NarrowScalesTheMinimums", {20, 5}, {10, 5}, 91.125, {55.75, 35.375}},
        WidthCase{"LongCellsCountAsSixty", {100}, {50}, 100, {100}},
        WidthCase{"CapsBeforeSharing", {100, 60}, {50, 40}, 2 * (60 * 8.15 + 30), {60 * 8.15 + 30, 60 * 8.15 + 30}}),
    [](const auto& info) { return std::string(info.param.name); });

// Texts nobody would write, which must still parse quickly and completely.
TEST(MarkdownParse, HostileInputs)
{
    // Only the outermost marker makes a quote; the other 9,999 stay as text, so depth in the input
    // causes no nesting of blocks.
    const QString quotes = QString(10'000, u'>') + QStringLiteral(" deep");
    const QList<Block> nested = parseMarkdown(quotes);
    ASSERT_EQ(nested.size(), 1);
    EXPECT_EQ(nested.first().text, QString(9'999, u'>') + QStringLiteral(" deep"));

    QStringList quoteLines;
    // The depth climbs from 1 to 50 and starts again, yet neighbouring quote lines form one block
    // whatever their depth.
    for (int i = 0; i < 10'000; ++i)
        quoteLines.append(QString(i % 50 + 1, u'>') + QStringLiteral(" q"));
    EXPECT_EQ(parseMarkdown(quoteLines.join(u'\n')).size(), 1);

    // Thirty characters repeated 35,000 times make one line of over a million. It is full of
    // pipes, but no delimiter row follows, so it has to stay a paragraph and lose only its last
    // space.
    const QString line = QStringLiteral("word *emph [link](x) `code` | ").repeated(35'000);
    const QList<Block> single = parseMarkdown(line);
    ASSERT_EQ(single.size(), 1);
    EXPECT_EQ(single.first().text, line.trimmed());

    QStringList header;
    QStringList delimiter;
    for (int i = 0; i < 500; ++i) {
        header.append(QStringLiteral("c%1").arg(i));
        delimiter.append(QStringLiteral("---"));
    }
    // The single row has two cells for 500 columns, and the measured lengths must still cover
    // every header.
    const QList<Block> wide = parseMarkdown(header.join(u'|') + u'\n' + delimiter.join(u'|') + QStringLiteral("\n1|2"));
    ASSERT_EQ(wide.size(), 1);
    EXPECT_EQ(wide.first().table.header.size(), 500);
    EXPECT_EQ(wide.first().table.longest.size(), 500);

    const QList<Block> fence = parseMarkdown(QStringLiteral("```\n") + QStringLiteral("x\n").repeated(1000));
    ASSERT_EQ(fence.size(), 1);
    EXPECT_EQ(fence.first().kind, Block::Kind::Code);
}

TEST(MarkdownCache, ParsesATextOnceAndEmptiesWholeAfterThreeHundredAndOne)
{
    MarkdownCache cache;
    cache.blocks(QStringLiteral("# a"));
    const QList<Block> again = cache.blocks(QStringLiteral("# a"));
    EXPECT_EQ(again, QList<Block>{Block::heading(1, "a")});
    EXPECT_EQ(cache.hits(), 1);
    EXPECT_EQ(cache.misses(), 1);
    // Adds 300 texts to the one already held. The cache may hold 301, and the next new text
    // empties it before being stored, which leaves a size of 1.
    for (int i = 1; i < 301; ++i)
        cache.blocks(QString::number(i));
    EXPECT_EQ(cache.size(), 301);
    cache.blocks(QStringLiteral("one more"));
    EXPECT_EQ(cache.size(), 1);
    cache.blocks(QStringLiteral("# a\r\n"));
    EXPECT_EQ(cache.size(), 2) << "the key is the text before any normalisation";
}

} // namespace markdown_block_test
} // namespace
