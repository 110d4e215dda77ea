/*
 * Checks the rules for showing a shell command's output: which lines a folded card shows, which
 * lines are marked as failures, how the running time reads and what the status says. The functions
 * of ShellBlockLook are called with plain values, so no widget, process or clock is needed.
 */
#include "ui/timeline/shell_block_look.h"

#include "ui/kit/palette.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace shell_block_look_test {

TEST(ShellBlockLook, FoldedTheCardShowsTheNewestEightLinesAndCountsTheRest)
{
    struct Case {
        qsizetype lines;
        bool expanded;
        bool foldable;
        qsizetype firstShown; // also the omitted count
    };
    // Folded, the first line shown is the count less eight: 9 - 8 = 1 and 2000 - 8 = 1992; with
    // eight lines or fewer it is 0. Whether a card can fold depends on the count and not on its
    // present state, so an expanded card can be folded again.
    const Case cases[] = {
        {0, false, false, 0},
        {8, false, false, 0},
        {9, false, true, 1},
        {9, true, true, 0},
        {2000, false, true, 1992},
        {2000, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lines << " lines, expanded " << c.expanded);
        EXPECT_EQ(ShellBlockLook::firstShown(c.lines, c.expanded), c.firstShown);
        EXPECT_EQ(ShellBlockLook::foldable(c.lines), c.foldable);
    }
    EXPECT_EQ(ShellBlockLook::omittedText(1), QStringLiteral("\u2026 1 more lines"));
}

TEST(ShellBlockLook, FailuresAndErrorsAreMarkedCaseSensitively)
{
    // FAIL counts at the start of a line or after "--- ", but not when merely indented. The
    // lower-case "error:" counts inside a line too, while "Error:" does not.
    const std::pair<const char*, bool> cases[] = {
        {"FAIL src/a.test.ts", true},
        {"--- FAIL: TestParse (0.00s)", true},
        {"src/a.c:3:5: error: expected ';'", true},
        {"error:", true},
        {"Failed: 2", false},
        {"  FAIL indented", false},
        {"src/a.c:3:5: warning: unused", false},
        {"Error: capitalised", false},
        {"", false},
    };
    for (const auto& [line, marked] : cases)
        EXPECT_EQ(ShellBlockLook::marked(QString::fromUtf8(line)), marked) << line;
}

TEST(ShellBlockLook, ElapsedTimeIsMinutesAndSecondsWithoutHours)
{
    const QDateTime at = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    // Milliseconds are cut down, not rounded: 7999 is still 00:07. The minutes run on past an
    // hour, so 2 * 3600 + 4 seconds read 120:04. An end before the start gives 00:00.
    const std::pair<qint64, const char*> cases[] = {
        {0, "00:00"},
        {999, "00:00"},
        {7'000, "00:07"},
        {7'999, "00:07"},
        {200'000, "03:20"},
        {(2 * 3600 + 4) * 1000, "120:04"},
        {(125 * 60 + 4) * 1000, "125:04"},
        {-5'000, "00:00"},
    };
    for (const auto& [ms, text] : cases)
        EXPECT_EQ(ShellBlockLook::elapsed(at, at.addMSecs(ms)), QString::fromUtf8(text)) << ms;
}

TEST(ShellBlockLook, TheStatusSaysRunningStoppedTheExitOrATick)
{
    struct Case {
        std::optional<int> exit;
        bool stopped;
        bool running;
        QString text;
        QColor colour;
    };
    // Without an exit code the command is still running, even when a stop has been asked for. Once
    // there is a code, stopped is looked at before its value, so both 15 and 0 read "stopped";
    // after that 0 gives the tick and other codes, negative ones included, are shown as they are.
    const Case cases[] = {
        {std::nullopt, false, true, {}, Palette::dim},
        {std::nullopt, true, true, {}, Palette::dim},
        {15, true, false, "stopped", Palette::dim},
        {0, true, false, "stopped", Palette::dim},
        {2, false, false, "exit 2", Palette::danger},
        {-1, false, false, "exit -1", Palette::danger},
        {0, false, false, "\u2713", Palette::success},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.exit.value_or(999) << (c.stopped ? " stopped" : ""));
        const ShellBlockLook::Status status = ShellBlockLook::status(c.exit, c.stopped);
        EXPECT_EQ(status.running, c.running);
        EXPECT_EQ(status.text, c.text);
        EXPECT_EQ(status.colour, c.colour);
    }
}

} // namespace shell_block_look_test
} // namespace
