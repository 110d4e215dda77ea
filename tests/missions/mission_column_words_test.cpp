/*
 * Pins the short phrases about a mission's state, its speaker, its runs and its missing changes.
 * The functions take plain values and return finished text, so the tests need no model or mission
 * and can compare whole strings.
 */
#include "missions/mission_column_words.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace mission_column_words_test {

using namespace MissionColumnWords;

// The parts are joined with a middle dot, and one with nothing to say is left out. A cost of
// exactly 0 is dropped, while 0.004 is shown and rounds to $0.00. Once a file has changed both
// line counts appear, even a 0, with a true minus sign and not a hyphen.
TEST(MissionColumnWordsTest, StateLineCounts)
{
    const struct {
        qsizetype files;
        int added;
        int removed;
        double cost;
        QString status;
        QString text;
    } cases[] = {
        {0, 0, 0, 0, QStringLiteral("stopped"), QStringLiteral("no changes")},
        {0, 0, 0, 0.5, QStringLiteral("failed"), QStringLiteral("no changes · $0.50")},
        // The status word says it already.
        {0, 0, 0, 0, QStringLiteral("no changes"), QString()},
        {0, 0, 0, 0.5, QStringLiteral("no changes"), QStringLiteral("$0.50")},
        {1, 12, 3, 0, QStringLiteral("ready to review"), QStringLiteral("1 file changed · +12 −3")},
        {4, 7, 0, 0.004, QStringLiteral("up to date"), QStringLiteral("4 files changed · +7 −0 · $0.00")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stateCounts(c.files, c.added, c.removed, c.cost, c.status), c.text);
}

// When the first name is missing or equals the second, the third argument is the answer. A
// different first name is used itself, in lower case.
TEST(MissionColumnWordsTest, WhoAReplyIsFrom)
{
    EXPECT_EQ(speaker(QStringLiteral("Claude Code"), QStringLiteral("Claude Code"), QStringLiteral("claude")),
        QStringLiteral("claude"));
    EXPECT_EQ(speaker(QStringLiteral("Gemini CLI"), QStringLiteral("Claude Code"), QStringLiteral("claude")),
        QStringLiteral("gemini cli"));
    EXPECT_EQ(speaker(std::nullopt, QStringLiteral("Codex"), QStringLiteral("codex")), QStringLiteral("codex"));
}

TEST(MissionColumnWordsTest, RunsAndEmptyChanges)
{
    EXPECT_EQ(runCount(1), QStringLiteral("1 run"));
    EXPECT_EQ(runCount(2), QStringLiteral("2 runs"));
    // The second flag alone does not bring up the planning sentence: that takes both flags, as in
    // the next case.
    EXPECT_EQ(noChanges(false, true, QStringLiteral("Codex")), QStringLiteral("No changes."));
    EXPECT_EQ(
        noChanges(true, true, QStringLiteral("Codex")), QStringLiteral("Codex is only planning: nothing changes yet."));
    EXPECT_EQ(noChanges(true, false, QStringLiteral("Codex")),
        QStringLiteral("Nothing has changed yet. Files show up here as Codex changes them."));
    // Changed files recorded without a diff to show: named, never "No changes."
    EXPECT_EQ(noChanges(false, false, QStringLiteral("Codex"), {QStringLiteral("src/a.ts"), QStringLiteral("b.md")}),
        QStringLiteral("The diff of 2 changed files can't be read here:\nsrc/a.ts\nb.md"));
    EXPECT_EQ(noChanges(false, false, QStringLiteral("Codex"), {QStringLiteral("b.md")}),
        QStringLiteral("The diff of 1 changed file can't be read here:\nb.md"));
    // With the first flag set, the recorded file is not named: the waiting sentence wins over the
    // list.
    EXPECT_EQ(noChanges(true, false, QStringLiteral("Codex"), {QStringLiteral("b.md")}),
        QStringLiteral("Nothing has changed yet. Files show up here as Codex changes them."));
}

} // namespace mission_column_words_test
} // namespace
