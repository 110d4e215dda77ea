/*
 * Feeds byte chunks to LineSplitter, cut at awkward places, and checks what feed, finish and
 * buffer give back. A line comes out without its line feed once that byte has arrived; what
 * follows the last line feed stays in the buffer from one feed to the next until finish hands it
 * over. Bytes are neither decoded nor trimmed, so carriage returns and invalid UTF-8 come through
 * as they were.
 */
#include "process/line_splitter.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <QList>

namespace {
// Its own names, apart from the files compiled with it.
namespace line_splitter_test {

struct SplitCase {
    const char* name;
    QList<QByteArray> chunks;
    // The lines returned after each chunk, in order.
    QList<QByteArrayList> lines;
    QByteArray bufferAfter;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class LineSplitterTable : public ::testing::TestWithParam<SplitCase> { };

TEST_P(LineSplitterTable, CutsAtLineFeedsAndKeepsTheTail)
{
    const SplitCase& c = GetParam();
    LineSplitter splitter;
    // The loop below indexes lines by chunk, so a row with fewer entries than chunks has to stop
    // here.
    ASSERT_EQ(c.chunks.size(), c.lines.size());
    // The same splitter takes every chunk, so a tail carries over: "a\nb" returns "a" and holds
    // "b", then "\n" completes "b" and leaves the buffer empty.
    for (qsizetype i = 0; i < c.chunks.size(); ++i)
        EXPECT_EQ(splitter.feed(c.chunks[i]), c.lines[i]) << "after chunk " << i;
    EXPECT_EQ(splitter.buffer(), c.bufferAfter);
}

INSTANTIATE_TEST_SUITE_P(Chunks, LineSplitterTable,
    ::testing::Values(SplitCase{"TailWaitsForItsLineFeed", {"a\nb", "\n"}, {{"a"}, {"b"}}, ""},
        SplitCase{"CarriageReturnIsKept", {"x\r\n"}, {{"x\r"}}, ""},
        SplitCase{"TwoLineFeedsGiveAnEmptyLine", {"a\n\nb\n"}, {{"a", "", "b"}}, ""},
        SplitCase{"EmptyChunkChangesNothing", {"half", ""}, {{}, {}}, "half"},
        SplitCase{"LineOverManyChunks", {"{\"ty", "pe\":", "1}\nnext"}, {{}, {}, {"{\"type\":1}"}}, "next"},
        SplitCase{"ManyLinesInOneChunk", {"1\n2\n3\n4\n"}, {{"1", "2", "3", "4"}}, ""},
        SplitCase{"LineFeedAlone", {"\n"}, {{""}}, ""},
        SplitCase{"InvalidUtf8IsLeftAsItCame", {"ok \xff\n"}, {{"ok \xff"}}, ""},
        SplitCase{"MultiByteCharacterCutBetweenChunks", {"caf\xc3", "\xa9\n"}, {{}, {"caf\xc3\xa9"}}, ""}),
    CaseName());

TEST(LineSplitter, FinishHandsOverTheUnfinishedTailOnce)
{
    LineSplitter splitter;
    EXPECT_EQ(splitter.feed("one\n{\"type\":\"result\"}"), QByteArrayList{"one"});
    EXPECT_EQ(splitter.finish(), QByteArray("{\"type\":\"result\"}"));
    // The first finish emptied the buffer. nullopt says that no tail is left, which an empty line
    // could not say.
    EXPECT_EQ(splitter.finish(), std::nullopt);
    EXPECT_TRUE(splitter.buffer().isEmpty());
}

TEST(LineSplitter, FinishGivesNothingAfterAFinalLineFeed)
{
    LineSplitter splitter;
    splitter.feed("done\n");
    EXPECT_EQ(splitter.finish(), std::nullopt);
}

} // namespace line_splitter_test
} // namespace
