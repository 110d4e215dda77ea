/*
 * Checks where the diff's layout puts headers, hunks, rows and note areas, without a widget. `lay`
 * turns input lines into a model and hands it, with a fold state and fixed metrics, to
 * DiffLayout::build; the tests then compare tops, heights and item ranges with sums worked out by
 * hand. A layout does not follow later changes of the state, so a test that folds files builds
 * again. Note heights are the exception: they can be set in place, and the result must equal a
 * whole new build.
 */
#include "ui/diff/diff_layout.h"

#include "ui/diff/reviewed_diff.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <tuple>

namespace {
// Its own names, apart from the files compiled with it.
namespace diff_layout_test {

using ReviewedDiff::filesOf;

DiffLine file(const QString& path) { return ReviewedDiff::fileLine(path); }

// A context row is addressed by its number on the RIGHT side, and the scroll test expects no LEFT
// address for it.
DiffLine ctx(qint64 number, const QString& text = QStringLiteral("x")) { return ReviewedDiff::context(number, text); }

DiffLine hunk() { return DiffLine{QStringLiteral("hunk"), 0, 0, QStringLiteral("@@ -1,3 +1,3 @@")}; }

// A deleted line has an old number and zero for the new one, so its anchor lies on the LEFT side.
DiffLine del(qint64 number) { return DiffLine{QStringLiteral("del"), number, 0, QStringLiteral("old")}; }

// Fixed sizes keep the sums independent of the fonts on the machine. One line of code takes 17
// plus 7 of padding, which is the 24 that recurs below, and the gutter of 35.2 is what two digits
// need: 2 * 7.6 + 20.
DiffMetrics fixedMetrics()
{
    DiffMetrics m;
    m.lineHeight = 17;
    m.charWidth = 8;
    m.gutter = 35.2;
    return m;
}

// Model and state stay beside the layout made from them, so a test can look up rows in the model
// or change the state and build once more.
struct Laid {
    DiffViewModel model;
    DiffViewState state;
    DiffLayout layout;
};

// `reveal` maps a block to the share of it that a moving fold shows, from 0 to 1; a block without
// an entry is at rest. Without `notes`, no row has a note area.
Laid lay(const QList<DiffLine>& lines, bool rowsFirst, DiffLayout::NoteHeight notes = {},
    QHash<int, double> reveal = {}, double width = 800)
{
    Laid laid;
    laid.model = DiffViewModel::build({lines, {}, {}, {}});
    laid.layout = DiffLayout::build({&laid.model, &laid.state, rowsFirst, width, fixedMetrics(), reveal, notes});
    return laid;
}

TEST(DiffLayout, TheIndexStandsAboveFourFilesOrMoreInTheFormOfThePresentation)
{
    EXPECT_FALSE(lay(filesOf(3, 2), false).layout.hasIndex());
    const Laid panel = lay(filesOf(4, 2), false);
    ASSERT_TRUE(panel.layout.hasIndex());
    EXPECT_EQ(panel.layout.items().first().kind, DiffLayoutItem::Kind::index);
    // With 26 for each of the four files this makes 34 + 104 + 8 + 12 = 158, where the compact
    // strip below takes 44.
    EXPECT_EQ(panel.layout.items().first().height, 34 + 4 * 26 + 8 + 12);
    const Laid strip = lay(filesOf(4, 2), true);
    EXPECT_EQ(strip.layout.items().first().height, 32 + 12);

    // Stray lines before the first file form a block that does not count.
    QList<DiffLine> stray{ctx(1)};
    // Four blocks now, but only three of them have a path, so the limit of four files is not
    // reached.
    stray.append(filesOf(3, 2));
    const Laid three = lay(stray, false);
    EXPECT_EQ(three.layout.namedBlockCount(), 3);
    EXPECT_FALSE(three.layout.hasIndex());
}

// Two limits apart from each other: more than 120 rows in the whole diff make notes lazy, and more
// than 300 rows in one file make that file's rows lazy too. Each is tested at the limit and just
// past it.
TEST(DiffLayout, SwitchesToLazyNotesPast120ShownRowsAndPast300RowsAFile)
{
    struct Case {
        const char* name;
        QList<DiffLine> lines;
        bool rowsFirst;
        bool lazy;
    };
    // Two files of 65 rows make 130, over the limit together though neither is alone.
    const QList<Case> cases{
        {"one file of 120 rows", filesOf(1, 120), false, false},
        {"one file of 121 rows", filesOf(1, 121), false, true},
        // Folded by default in the compact presentation, yet every row counts there.
        {"two folded files of 65 rows, compact", filesOf(2, 65), true, true},
        {"two files of 65 rows, full", filesOf(2, 65), false, true},
    };
    for (const Case& c : cases) {
        const Laid laid = lay(c.lines, c.rowsFirst);
        EXPECT_EQ(laid.layout.lazy(), c.lazy) << c.name;
    }

    // Folding both files in the full presentation lays everything out directly.
    Laid folded = lay(filesOf(2, 65), false);
    // `toggled` names files whose fold differs from the default. Files are open by default in the
    // full presentation, so naming both folds both.
    folded.state.toggled = {QStringLiteral("f0.c"), QStringLiteral("f1.c")};
    folded.layout = DiffLayout::build({&folded.model, &folded.state, false, 800, fixedMetrics(), {}, {}});
    EXPECT_EQ(folded.layout.visibleRowCount(), 0);
    EXPECT_FALSE(folded.layout.lazy());

    // 300 rows are still laid out directly; the 301st makes the file lazy, for its rows and its
    // notes alike.
    const Laid exact = lay(filesOf(1, 300), false);
    EXPECT_FALSE(exact.layout.lazyRows(0));
    const Laid over = lay(filesOf(1, 301), false);
    EXPECT_TRUE(over.layout.lazyRows(0));
    EXPECT_TRUE(over.layout.lazyNotes(0));
}

// A folded file is one item 40 high, without the gap of 12 that follows an open one. The open file
// adds up to 40 + 24 + 48 + 12 = 124: header, hunk, two rows and gap.
TEST(DiffLayout, AFoldedFileShowsItsHeaderOnlyAndAnOpenOneItsRowsAndAGap)
{
    // The lock file folds by default; the other stays open.
    QList<DiffLine> lines{
        file(QStringLiteral("yarn.lock")), hunk(), ctx(1), file(QStringLiteral("a.c")), hunk(), ctx(1), del(2)};
    const Laid laid = lay(lines, false);
    const QList<DiffLayoutBlock>& blocks = laid.layout.blocks();
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_TRUE(blocks[0].folded);
    EXPECT_EQ(blocks[0].endItem - blocks[0].firstItem, 1);
    EXPECT_EQ(blocks[0].bottom - blocks[0].top, 40);
    EXPECT_FALSE(blocks[1].folded);
    EXPECT_EQ(blocks[1].endItem - blocks[1].firstItem, 4);
    const double row = 17 + 7;
    EXPECT_EQ(blocks[1].bottom - blocks[1].top, 40 + 24 + 2 * row + 12);
    // Two files have no index, and nothing follows the last block, so the total height is simply
    // its bottom.
    EXPECT_EQ(laid.layout.height(), blocks[1].bottom);
}

TEST(DiffLayout, ScrollIdentifiersNameFilesRowsAndHunks)
{
    QList<DiffLine> lines{ctx(1), file(QStringLiteral("a.c")), hunk(), ctx(4), del(5), hunk(), ctx(9)};
    const Laid laid = lay(lines, false);
    const DiffLayout& layout = laid.layout;
    const double row = 17 + 7;
    // The block of stray lines has no header and answers to "file:" alone.
    EXPECT_EQ(layout.topOf(QStringLiteral("file:")), 0.0);
    EXPECT_EQ(layout.topOf(QStringLiteral("line:#RIGHT#1")), 0.0);
    const double a = row + 12;
    EXPECT_EQ(layout.topOf(QStringLiteral("file:a.c")), a);
    EXPECT_EQ(layout.topOf(QStringLiteral("hunk:a.c#0")), a + 40);
    EXPECT_EQ(layout.topOf(QStringLiteral("line:a.c#RIGHT#4")), a + 40 + 24);
    EXPECT_EQ(layout.topOf(QStringLiteral("line:a.c#LEFT#5")), a + 40 + 24 + row);
    // A hunk is named by its row within the file, counted from zero and including the lines: hunk,
    // 4, 5, hunk, so the second one is row 3 and not 1.
    EXPECT_EQ(layout.topOf(QStringLiteral("hunk:a.c#3")), a + 40 + 24 + 2 * row);
    // In turn: an unknown file, a context line asked for on the LEFT, a row that is no hunk, a row
    // that is no number, a hunk without a file, and an unknown prefix. They must give no position
    // instead of a wrong one.
    for (const char* missing : {"file:b.c", "line:a.c#LEFT#4", "hunk:a.c#1", "hunk:a.c#x", "hunk:", "elsewhere"})
        EXPECT_EQ(layout.topOf(QString::fromLatin1(missing)), std::nullopt) << missing;
}

TEST(DiffLayout, LongLinesWrapByCharacterAndAMegabyteLineIsCutBeforeLayout)
{
    // 800 wide: the code starts at 35.2 + 10 + 16 and keeps 16 free at its end.
    const int perLine = int((800 - 35.2 - 26 - 16) / 8);
    QList<DiffLine> lines{file(QStringLiteral("a.c")), ctx(1, QString(perLine, u'a')),
        ctx(2, QString(perLine + 1, u'a')), ctx(3, QString(1 << 20, u'x')), ctx(4, QStringLiteral("\t\tx"))};
    const Laid laid = lay(lines, false);
    const QList<DiffLayoutItem>& items = laid.layout.items();
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(laid.layout.charsPerLine(), perLine);
    // Exactly 90 characters still fit on one line, and the 91st starts a second.
    EXPECT_EQ(items[1].height, 17 + 7);
    EXPECT_EQ(items[2].height, 2 * 17 + 7);
    // The megabyte is cut to 2,000 characters and an ellipsis before it is measured, so the row
    // has 23 lines of at most 90 and is 23 * 17 + 7 = 398 high.
    EXPECT_EQ(items[3].height, std::ceil(double(maxShownChars + 1) / perLine) * 17 + 7);
    // A tab becomes four spaces, so two tabs give eight.
    EXPECT_EQ(shownCode(QStringLiteral("\t\tx")), QString(8, u' ') + u'x');
    EXPECT_TRUE(shownCode(QString(1 << 20, u'x')).endsWith(QChar(0x2026)));
    // The cut never leaves half of a character that takes two code units.
    const QString cut = shownCode(QString(maxShownChars - 1, u'x') + QStringLiteral("👍👍"));
    // The limit falls between the two code units of the first emoji. The cut drops that emoji
    // whole, so the text is one unit shorter than the limit allows.
    EXPECT_EQ(cut, QString(maxShownChars - 1, u'x') + QChar(0x2026));
}

// Columns as a terminal counts them: CJK and emoji two, everything else one.
int terminalColumns(QStringView cluster)
{
    // Only the first code point of the cluster counts, after surrogate pairs are joined, so a
    // combining mark adds no width to its letter. An empty cluster gives 0 and counts as one
    // column.
    const char32_t first = cluster.toUcs4().value(0);
    return (first >= 0x4E00 && first <= 0x9FFF) || first >= 0x1F300 ? 2 : 1;
}

// `perLine` is in columns but `starts` holds offsets in UTF-16 code units, so the two differ for
// emoji and for combining marks.
struct WrapCase {
    const char* name;
    QString code;
    int perLine;
    QList<qsizetype> starts;
};

class CodeWrapping : public ::testing::TestWithParam<WrapCase> { };

TEST_P(CodeWrapping, LinesHoldColumnsAndNeverSplitACharacter)
{
    EXPECT_EQ(codeLineStarts(GetParam().code, GetParam().perLine, terminalColumns), GetParam().starts);
}

// In the emoji case, "a" takes one of two columns and the next emoji needs two, so it moves to a
// new line; the starts 1, 3 and 5 are two units apart. In the case with a mark, four units fill
// three columns. A character wider than the line is still placed, so wrapping always moves
// forward.
INSTANTIATE_TEST_SUITE_P(Cases, CodeWrapping,
    ::testing::Values(WrapCase{"plain text by its length", QStringLiteral("abcdefghij"), 4, {0, 4, 8}},
        WrapCase{"wide characters take two columns", QStringLiteral("漢字漢字漢"), 4, {0, 2, 4}},
        WrapCase{"an emoji is never split from its other half", QStringLiteral("a👍👍b"), 2, {0, 1, 3, 5}},
        WrapCase{"a mark stays with its letter", QStringLiteral("abe\u0301cd"), 3, {0, 4}},
        WrapCase{"a character wider than a line stands alone", QStringLiteral("漢漢"), 1, {0, 1}},
        WrapCase{"an empty line is one line", QString(), 5, {0}}),
    [](const ::testing::TestParamInfo<WrapCase>& info) {
        // GoogleTest takes only letters, digits and underscores in these names, so the words are
        // joined with capitals: "plain text by its length" becomes PlainTextByItsLength.
        QString name;
        for (const QString& word : QString::fromLatin1(info.param.name).split(u' '))
            name += word.left(1).toUpper() + word.mid(1);
        return name.toStdString();
    });

// Here the metrics come from a real font, unlike in the other tests, and each wrapped piece is
// measured to see that it fits.
TEST(DiffLayout, WideCharactersWrapInsideTheRowAtTheCodeFontsWidths)
{
    const DiffMetrics metrics = DiffMetrics::measure(9);
    const int perLine = 20;
    const QString code = QStringLiteral("let 名前 = \"漢字と😀絵文字😀\"; // 説明文はここに続きます😀😀😀");
    const QList<qsizetype> starts = metrics.lineStarts(code, perLine);
    ASSERT_GT(starts.size(), 1);
    const QFontMetricsF font(metrics.code);
    for (qsizetype i = 0; i < starts.size(); ++i) {
        const qsizetype end = i + 1 < starts.size() ? starts[i + 1] : code.size();
        const QString piece = code.mid(starts[i], end - starts[i]);
        // Half a column of slack is allowed, since the real width of a wide character need not be
        // exactly two columns.
        EXPECT_LE(font.horizontalAdvance(piece), (perLine + 0.5) * metrics.charWidth) << piece.toStdString();
        // A piece that began with a low surrogate would mean that an emoji was cut in two.
        EXPECT_FALSE(piece.front().isLowSurrogate()) << piece.toStdString();
    }
}

TEST(DiffLayout, ANoteAreaTakesItsHeightUnderItsRow)
{
    QList<DiffLine> lines{file(QStringLiteral("a.c")), ctx(1), ctx(2), ctx(3)};
    // The layout asks for a height by anchor and offers the full width of 800, not just the width
    // of the code. Zero means that the row has no note.
    const DiffLayout::NoteHeight notes = [](const QString& anchor, int, double width) {
        EXPECT_EQ(width, 800);
        return anchor == QLatin1String("a.c#RIGHT#2") ? 50.0 : 0.0;
    };
    const Laid laid = lay(lines, false, notes);
    const QList<DiffLayoutItem>& items = laid.layout.items();
    EXPECT_EQ(items[1].note, 0);
    EXPECT_EQ(items[2].note, 50);
    EXPECT_EQ(items[2].height, 24 + 50);
    EXPECT_EQ(items[3].top, items[2].top + 74);
    // The row's code ends 24 below its top and the note at 74, so 70 lies in the note and still
    // belongs to item 2.
    EXPECT_EQ(laid.layout.itemAt(items[2].top + 70), 2);
    // The range is half open, and items that only touch its edges stay out, so just item 2 is
    // left.
    EXPECT_EQ(laid.layout.range(items[1].bottom(), items[3].top), std::pair(2, 3));
}

// A note area's new height, set in place, leaves every item and file where a
// whole build with that height puts them.
struct NoteCase {
    const char* name;
    QList<DiffLine> lines;
    bool rowsFirst;
    QString anchor;
    double before;
    double after;
};

class NoteInPlace : public ::testing::TestWithParam<NoteCase> { };

TEST_P(NoteInPlace, MovesTheRowsBelowAsAWholeBuildPutsThem)
{
    const NoteCase& c = GetParam();
    // Makes the callback for a given height of the tested note. It is used twice, with `before`
    // for the layout to be changed and with `after` for the one it must match.
    const auto heights = [&](double note) -> DiffLayout::NoteHeight {
        return [&c, note](const QString& anchor, int, double) {
            if (anchor == c.anchor)
                return note;
            // Other notes stay as they were, above and below.
            return anchor.endsWith(QLatin1String("#RIGHT#3")) ? 40.0 : 0.0;
        };
    };
    Laid laid = lay(c.lines, c.rowsFirst, heights(c.before));
    // A folded file has no line items, so the note's row could not be found in it. Such a case
    // must fail here and not further on.
    for (DiffLayoutBlock block : laid.layout.blocks())
        ASSERT_FALSE(block.folded) << c.name;
    // Drops the last two parts of the anchor, the side and the number, so "f0.c#RIGHT#2" gives
    // "f0.c".
    const QString path = c.anchor.section(u'#', 0, -3);
    const int block = laid.model.block(path)->id;
    const int item =
        laid.layout.find(DiffLayoutItem::Kind::line, block, int(laid.model.rowAnchors[block].indexOf(c.anchor)));
    ASSERT_GE(item, 0) << c.name;
    ASSERT_TRUE(laid.layout.setNote(item, c.after)) << c.name;
    const Laid whole = lay(c.lines, c.rowsFirst, heights(c.after));

    ASSERT_EQ(laid.layout.items().size(), whole.layout.items().size()) << c.name;
    for (int i = 0; i < whole.layout.items().size(); ++i) {
        const DiffLayoutItem& got = laid.layout.items()[i];
        const DiffLayoutItem& want = whole.layout.items()[i];
        // Exact comparison of the doubles is fine here: the heights are whole numbers, so shifting
        // the tops and adding them up anew give the same values.
        EXPECT_EQ(std::tuple(got.kind, got.block, got.row, got.top, got.height, got.note),
            std::tuple(want.kind, want.block, want.row, want.top, want.height, want.note))
            << c.name << ", item " << i;
    }
    for (int b = 0; b < whole.layout.blocks().size(); ++b) {
        EXPECT_EQ(laid.layout.blocks()[b].top, whole.layout.blocks()[b].top) << c.name << ", file " << b;
        EXPECT_EQ(laid.layout.blocks()[b].bottom, whole.layout.blocks()[b].bottom) << c.name << ", file " << b;
    }
    EXPECT_EQ(laid.layout.height(), whole.layout.height()) << c.name;
    EXPECT_EQ(laid.layout.range(0, laid.layout.height()), whole.layout.range(0, whole.layout.height())) << c.name;
}

// The cases place the note in the first, a middle and the last file, under an index, and in a file
// with a second hunk below it. One sets 40 where 40 already stands: setNote must still return true
// and move nothing.
INSTANTIATE_TEST_SUITE_P(Cases, NoteInPlace,
    ::testing::Values(NoteCase{"a note opens in the first file", filesOf(5, 6), false, "f0.c#RIGHT#2", 0, 130},
        NoteCase{"a note closes in a middle file", filesOf(5, 6), false, "f2.c#RIGHT#5", 90, 0},
        NoteCase{"a note grows on the last row", filesOf(5, 6), false, "f4.c#RIGHT#6", 60, 172},
        NoteCase{"a note shrinks under the index", filesOf(4, 6), false, "f1.c#RIGHT#1", 200, 48},
        NoteCase{"a note already holding another's height", filesOf(2, 4), false, "f0.c#RIGHT#3", 40, 40},
        NoteCase{"a note among hunks and stray rows",
            QList<DiffLine>{ReviewedDiff::context(1), ReviewedDiff::fileLine(QStringLiteral("a.c")),
                DiffLine{QStringLiteral("hunk"), 0, 0, QStringLiteral("@@ -1,3 +1,3 @@")}, ReviewedDiff::context(2),
                ReviewedDiff::context(3), DiffLine{QStringLiteral("hunk"), 0, 0, QStringLiteral("@@ -9 +9 @@")},
                ReviewedDiff::context(9)},
            false, "a.c#RIGHT#2", 0, 75}),
    [](const ::testing::TestParamInfo<NoteCase>& info) {
        QString name;
        // Commas and apostrophes are dropped as well, since they may not appear in a test name:
        // "another's" becomes Anothers.
        for (const QString& word : QString::fromLatin1(info.param.name).split(u' '))
            name += word.left(1).toUpper() + word.mid(1).remove(u',').remove(u'\'');
        return name.toStdString();
    });

// When setNote refuses, it returns false and must leave the layout as it was, so the heights are
// compared after the refusals.
TEST(DiffLayout, ANoteIsSetInPlaceOnlyUnderALineOfAFileNoFoldMoves)
{
    const QList<DiffLine> lines{file(QStringLiteral("a.c")), hunk(), ctx(1), ctx(2)};
    Laid open = lay(lines, false);
    const DiffLayout before = open.layout;
    EXPECT_FALSE(open.layout.setNote(0, 50)) << "a header";
    EXPECT_FALSE(open.layout.setNote(1, 50)) << "a hunk";
    EXPECT_FALSE(open.layout.setNote(int(open.layout.items().size()), 50)) << "past the items";
    EXPECT_EQ(open.layout.height(), before.height());

    Laid moving = lay(lines, false, {}, {{0, 0.5}});
    const double height = moving.layout.height();
    // Item 2 is a line and would be accepted in a file at rest, so the refusal comes from the
    // half-open fold alone.
    EXPECT_FALSE(moving.layout.setNote(2, 50)) << "a file whose fold moves";
    EXPECT_EQ(moving.layout.height(), height);
}

TEST(DiffLayout, AFoldInMotionShowsItsShareOfTheRows)
{
    const QList<DiffLine> lines = filesOf(1, 10);
    const Laid half = lay(lines, false, {}, {{0, 0.5}});
    const double rows = 10 * 24;
    // Half of 240 is 120 and half of the gap is 6, so the block ends at 40 + 120 + 6 = 166. The
    // header keeps its full height.
    EXPECT_EQ(half.layout.blocks()[0].bottom, 40 + rows / 2 + 12 * 0.5);
    // Rows that start below the cut are not there to paint.
    EXPECT_EQ(half.layout.blocks()[0].endItem, 1 + 5);
    const Laid closed = lay(lines, false, {}, {{0, 0.0}});
    // At a share of zero the gap is gone too, so the end of the motion matches a file folded at
    // rest.
    EXPECT_EQ(closed.layout.height(), 40);
}

// There is room for two digits even when the largest number is 0, which keeps short files aligned.
// The second argument multiplies the digits but not the fixed 20: three digits in two columns need
// 45.6 + 20 = 65.6.
TEST(DiffLayout, TheGutterFitsTheLargestNumberOfTheDiff)
{
    EXPECT_EQ(diffGutterWidth(0, 1), 2 * 7.6 + 20);
    EXPECT_EQ(diffGutterWidth(99, 1), 2 * 7.6 + 20);
    EXPECT_EQ(diffGutterWidth(12345, 1), 5 * 7.6 + 20);
    EXPECT_EQ(diffGutterWidth(100, 2), 3 * 7.6 * 2 + 20);
    EXPECT_EQ(largestLineNumber({file(QStringLiteral("a")), del(712), ctx(40)}), 712);
    EXPECT_EQ(largestLineNumber({}), 0);
}

} // namespace diff_layout_test
} // namespace
