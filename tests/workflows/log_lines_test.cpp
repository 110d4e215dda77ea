/*
 * Checks how raw CI log text becomes readable lines. cleanLogLine handles one line: its timestamp,
 * colour sequences and command marks. splitLogLines gives the cleaned lines of a whole text
 * without its end-group lines, and cleanCheckLog picks a window of limited length: around a
 * failure line if there is one, else around an error mark, else at the end of the log. The
 * background versions give such results to a coroutine on the GUI thread. Longer logs are made of
 * numbered lines, so an expected window reads as a range of indexes.
 */
#include "workflows/log_background.h"
#include "workflows/log_lines.h"

#include "support/task_wait.h"

#include <QThread>

#include <gtest/gtest.h>

namespace {
namespace log_lines_test {

const QString stamp = QStringLiteral("2024-05-01T12:34:56.1234567Z ");

struct LineCase {
    const char* name;
    QString line;
    QString cleaned;
};

class CleanLogLine : public testing::TestWithParam<LineCase> { };

TEST_P(CleanLogLine, CleansOneLine) { EXPECT_EQ(cleanLogLine(GetParam().line), GetParam().cleaned); }

// The order of the steps shows in the cases: colours go before the command mark is looked for, so
// a coloured ##[group] still becomes ▸. The timestamp must start the line, is removed once and
// takes one space with it, so three spaces leave two. A command counts only at the start and in
// exact case. The escape and "bold" are separate literals because b is a hex digit and would be
// read as part of the escape.
INSTANTIATE_TEST_SUITE_P(Table, CleanLogLine,
    testing::Values(LineCase{"group_after_timestamp", stamp + QStringLiteral("##[group]Run actions/checkout@v4"),
                        QStringLiteral("▸ Run actions/checkout@v4")},
        LineCase{"error_mark", stamp + QStringLiteral("##[error]Process completed with exit code 1."),
            QStringLiteral("✕ Process completed with exit code 1.")},
        LineCase{"warning_mark", QStringLiteral("##[warning]Node 16 is deprecated"),
            QStringLiteral("! Node 16 is deprecated")},
        LineCase{
            "endgroup_stays_for_the_callers", stamp + QStringLiteral("##[endgroup]"), QStringLiteral("##[endgroup]")},
        LineCase{"command_not_at_start_stays", QStringLiteral(" ##[error]x"), QStringLiteral(" ##[error]x")},
        LineCase{"timestamp_without_space", QStringLiteral("2024-05-01T12:34:56.5Zok"), QStringLiteral("ok")},
        LineCase{"timestamp_inside_stays", QStringLiteral("at 2024-05-01T12:34:56Z done"),
            QStringLiteral("at 2024-05-01T12:34:56Z done")},
        LineCase{"timestamp_alone", QStringLiteral("2024-05-01T1Z"), QString()},
        LineCase{"timestamp_needs_a_time", QStringLiteral("2024-05-01TZ x"), QStringLiteral("2024-05-01TZ x")},
        LineCase{
            "timestamp_needs_its_z", QStringLiteral("2024-05-01T10:00:00 x"), QStringLiteral("2024-05-01T10:00:00 x")},
        LineCase{"timestamp_digits_are_ascii", QStringLiteral("２024-05-01T10:00Z x"),
            QStringLiteral("２024-05-01T10:00Z x")},
        LineCase{"timestamp_takes_one_space", QStringLiteral("2024-05-01T10:00Z   x"), QStringLiteral("  x")},
        LineCase{"only_first_timestamp", stamp + stamp.trimmed(), stamp.trimmed()},
        LineCase{"colours_removed_and_joined", QStringLiteral("\x1b[31mred\x1b[0m and \x1b[1;32mgreen\x1b[m!"),
            QStringLiteral("red and green!")},
        LineCase{"colour_then_command_is_marked", QStringLiteral("\x1b[36m##[group]Setup"), QStringLiteral("▸ Setup")},
        LineCase{"escape_at_the_end", QStringLiteral("done\x1b[0"), QStringLiteral("done\x1b[0")},
        LineCase{"escape_then_sequence", QStringLiteral("\x1b\x1b[1mbold"),
            QStringLiteral("\x1b"
                           "bold")},
        LineCase{"sequence_with_other_letter", QStringLiteral("a\x1b[2Kb\x1b[10;20Hc"), QStringLiteral("abc")},
        LineCase{"bare_escape_stays", QStringLiteral("a\x1b]0;title"), QStringLiteral("a\x1b]0;title")},
        LineCase{"carriage_returns_removed", QStringLiteral("50%\r100%\r"), QStringLiteral("50%100%")},
        LineCase{"command_is_case_sensitive", QStringLiteral("##[Error]x"), QStringLiteral("##[Error]x")}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(SplitLogLines, DropsEndGroupsAndTrailingBlankLinesOnly)
{
    // Only an end-group mark that starts its line is dropped; the one behind an extra space stays.
    // Blank lines at the start and in the middle stay too, so the ten pieces between line breaks
    // become six lines.
    const QString log = stamp + QStringLiteral("\n") + stamp + QStringLiteral("##[group]Build\n") + stamp
        + QStringLiteral("make all\n") + stamp + QStringLiteral("##[endgroup]\n") + stamp
        + QStringLiteral(" ##[endgroup]\n") + stamp + QStringLiteral("\n") + stamp + QStringLiteral("done\n")
        + QStringLiteral(" \t\n\n");
    EXPECT_EQ(splitLogLines(log),
        (QStringList{QString(), QStringLiteral("▸ Build"), QStringLiteral("make all"), QStringLiteral(" ##[endgroup]"),
            QString(), QStringLiteral("done")}));
}

TEST(SplitLogLines, EmptyAndBlankTextsGiveNoLines)
{
    EXPECT_TRUE(splitLogLines(QString()).isEmpty());
    EXPECT_TRUE(splitLogLines(QStringLiteral("\n \n\t\n\u3000")).isEmpty());
    EXPECT_EQ(splitLogLines(QStringLiteral("\n\nx")), (QStringList{QString(), QString(), QStringLiteral("x")}));
}

TEST(SplitLogLines, LineEndsAndByteOrderMarksDoNotChangeTheLines)
{
    const QStringList expected{QStringLiteral("one"), QString(), QStringLiteral("two"), QStringLiteral("three")};
    EXPECT_EQ(splitLogLines(QStringLiteral("one\n\ntwo\nthree\n")), expected);
    EXPECT_EQ(splitLogLines(QStringLiteral("one\r\n\r\ntwo\r\nthree\r\n")), expected);
    // A lone CR ends a line here, while cleanLogLine, given a single line, just deletes it.
    EXPECT_EQ(splitLogLines(QStringLiteral("one\r\rtwo\rthree\r")), expected);
    EXPECT_EQ(splitLogLines(QStringLiteral("\uFEFFone\n\ntw\uFEFFo\r\nthree")), expected);
    // A mark between CR and LF still leaves one line end.
    EXPECT_EQ(splitLogLines(QStringLiteral("a\r\uFEFF\nb")), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

struct FailureCase {
    const char* name;
    QString line;
    bool failure;
};

class IsFailureLine : public testing::TestWithParam<FailureCase> { };

TEST_P(IsFailureLine, Recognises) { EXPECT_EQ(isFailureLine(GetParam().line), GetParam().failure); }

// Spaces and tabs before the text are ignored, a line break isn't. The banner needs both the word
// FAILURES and at least three equals signs. A runner's ✕ line doesn't count for its mark alone,
// only when it also holds something like a TypeScript error.
INSTANTIATE_TEST_SUITE_P(Table, IsFailureLine,
    testing::Values(FailureCase{"go_fail_indented", QStringLiteral("\t  --- FAIL: TestX (0.01s)"), true},
        FailureCase{"go_panic", QStringLiteral("panic: runtime error"), true},
        FailureCase{"panic_without_space", QStringLiteral("panic:x"), false},
        FailureCase{"pytest_banner", QStringLiteral("=== FAILURES ==="), true},
        FailureCase{"pytest_wide_banner", QStringLiteral("========== FAILURES =========="), true},
        FailureCase{"equals_without_failures", QStringLiteral("==== passed ===="), false},
        FailureCase{"failures_without_equals", QStringLiteral("== FAILURES =="), false},
        FailureCase{"pytest_failed", QStringLiteral("FAILED tests/test_a.py::test_b"), true},
        FailureCase{"jest", QStringLiteral("● Suite › case"), true},
        FailureCase{"rust", QStringLiteral("error[E0308]: mismatched types"), true},
        FailureCase{"typescript_anywhere", QStringLiteral("src/a.ts(3,1): error TS2304: x"), true},
        FailureCase{"runner_error_alone", QStringLiteral("✕ Process completed with exit code 1."), false},
        FailureCase{"runner_error_with_typescript", QStringLiteral("✕ src/a.ts(1,1): error TS1005"), true},
        FailureCase{"npm", QStringLiteral("npm ERR! code ELIFECYCLE"), true},
        FailureCase{"case_matters", QStringLiteral("failed something"), false},
        FailureCase{"line_break_is_not_trimmed", QStringLiteral("\n--- FAIL: x"), false}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// Lines "l0" … "l<count-1>", with `extra` put in at their indexes.
QString numberedLog(int count, const QList<std::pair<int, QString>>& extra = {})
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(stamp + QStringLiteral("l%1").arg(i));
    // Replaces lines and adds none, so the other numbers keep matching their indexes. An index
    // must be below count.
    for (const auto& [at, line] : extra)
        lines[at] = stamp + line;
    return lines.join(u'\n');
}

QStringList numbered(int from, int to)
{
    QStringList lines;
    for (int i = from; i < to; ++i)
        lines.append(QStringLiteral("l%1").arg(i));
    return lines;
}

TEST(CleanCheckLog, FailureWindowStartsTwoLinesBefore)
{
    const QString fail = QStringLiteral("--- FAIL: TestA");
    // With a limit of 40 and the failure at 50, the window runs from 48 to 87: two lines before,
    // the failure, 37 after. The first failure decides; the one at 120 falls outside.
    QStringList expected = numbered(48, 50);
    expected.append(fail);
    expected.append(numbered(51, 88));
    EXPECT_EQ(cleanCheckLog(numberedLog(200, {{50, fail}, {120, QStringLiteral("--- FAIL: TestB")}}), 40), expected);

    // At the very start the window is clipped, not shifted.
    QStringList atStart{fail};
    // From index 0 the window would begin at -2, so it loses those two lines and holds 38, ending
    // at l37. With the failure at 1 it loses one and holds 39.
    atStart.append(numbered(1, 38));
    EXPECT_EQ(cleanCheckLog(numberedLog(200, {{0, fail}}), 40), atStart);
    EXPECT_EQ(cleanCheckLog(numberedLog(200, {{1, fail}}), 40).size(), 39);
}

TEST(CleanCheckLog, ErrorWindowEndsThreeLinesAfter)
{
    const QString error = QStringLiteral("##[error]Process completed with exit code 2.");
    // The window ends at 103, three past the error at 100, and reaches back to 64: 36 + 1 + 3 = 40
    // lines.
    QStringList expected = numbered(64, 100);
    expected.append(QStringLiteral("✕ Process completed with exit code 2."));
    expected.append(numbered(101, 104));
    EXPECT_EQ(cleanCheckLog(numberedLog(200, {{100, error}}), 40), expected);
    // Near the start it holds fewer lines.
    EXPECT_EQ(cleanCheckLog(numberedLog(200, {{5, error}}), 40).size(), 9);
    // A failure line wins over an earlier error line.
    EXPECT_EQ(cleanCheckLog(numberedLog(200, {{5, error}, {150, QStringLiteral("panic: boom")}}), 40).first(),
        QStringLiteral("l148"));
}

TEST(CleanCheckLog, WithoutMarksTakesTheLastLinesLessBlankEnds)
{
    EXPECT_EQ(cleanCheckLog(numberedLog(100), 40), numbered(60, 100));
    EXPECT_EQ(cleanCheckLog(numberedLog(10), 40), numbered(0, 10));
    const QString padded =
        numberedLog(50, {{10, QString()}, {11, QStringLiteral("  ")}, {48, QString()}, {49, QString()}});
    // The last 40 lines are taken first, 10 to 49, and only then do the blank ends go, which
    // leaves 12 to 47. Earlier lines don't move in to fill the gap.
    EXPECT_EQ(cleanCheckLog(padded, 40), numbered(12, 48));
}

TEST(CleanCheckLog, NeverShowsThePostJobPart)
{
    // The log is cut at the cleanup line before marks are searched; otherwise the failure at 40
    // would set the window and the error at 45 would fall inside it.
    const QString after = numberedLog(60,
        {{30, QStringLiteral("Post job cleanup.")}, {40, QStringLiteral("--- FAIL: TestLate")},
            {45, QStringLiteral("##[error]late")}});
    EXPECT_EQ(cleanCheckLog(after, 40), numbered(0, 30));
    const QString postStep = numberedLog(60, {{20, QStringLiteral("##[group]Post Run actions/checkout@v4")}});
    EXPECT_EQ(cleanCheckLog(postStep, 10), numbered(10, 20));
}

TEST(CleanCheckLog, EndGroupsGoAfterTheWindowIsChosen)
{
    QStringList only(5, stamp + QStringLiteral("##[endgroup]"));
    EXPECT_TRUE(cleanCheckLog(only.join(u'\n'), 40).isEmpty());
    // The end-group lines count toward the window, then leave it.
    const QString log = numberedLog(10, {{7, QStringLiteral("##[endgroup]")}, {8, QStringLiteral("##[endgroup]")}});
    // The window of 4 covers indexes 6 to 9. Removing the two end-group lines leaves two, and
    // nothing is pulled in to replace them.
    EXPECT_EQ(cleanCheckLog(log, 4), (QStringList{QStringLiteral("l6"), QStringLiteral("l9")}));
    EXPECT_TRUE(cleanCheckLog(QString(), 40).isEmpty());
}

// Awaits the cleaning and notes the thread it resumed on.
QCoro::Task<std::pair<QStringList, QThread*>> splitAndNoteThread(QString log)
{
    QStringList lines = co_await splitLogLinesInBackground(std::move(log));
    // Read after the co_await, so it names the thread the coroutine was resumed on, not the one
    // that did the splitting.
    co_return std::pair(lines, QThread::currentThread());
}

TEST(LogBackground, CleansOffTheGuiThreadAndResumesOnIt)
{
    const QString log = numberedLog(3, {{1, QStringLiteral("##[group]G")}});
    const auto [lines, thread] = finish(splitAndNoteThread(log));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("l0"), QStringLiteral("▸ G"), QStringLiteral("l2")}));
    EXPECT_EQ(thread, qApp->thread());
    // No failure or error mark here, so a limit of 1 leaves just the last line.
    EXPECT_EQ(finish(cleanCheckLogInBackground(log, 1)), QStringList{QStringLiteral("l2")});
}

}
}
