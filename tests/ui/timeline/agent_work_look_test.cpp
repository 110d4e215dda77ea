/*
 * Checks the rules that turn a mission's log lines into what the timeline shows, with no widget
 * involved. Lines are built by line() at fixed offsets from one start time and handed to the
 * static functions of AgentWorkLook, which filter, fold, time, mark and colour them. Each test is
 * mostly a table of input and expected values, and SCOPED_TRACE names the row that failed. Colours
 * are compared with Palette entries, so a change of palette does not break the tests.
 */
#include "ui/timeline/agent_work_look.h"

#include "support/qt_printers.h"
#include "ui/kit/palette.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace agent_work_look_test {

using Kind = MissionLine::Kind;
// A fixed UTC time, so that neither the real clock nor the local time zone can change a result.
const QDateTime start = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);

// The id is new on every call, so tests compare texts, kinds and times but never whole lines made
// by separate calls.
MissionLine line(Kind kind, const QString& text, qint64 seconds = 0)
{
    return MissionLine{QUuid::createUuid(), start.addSecs(seconds), text, kind};
}

QStringList texts(const QList<MissionLine>& lines)
{
    QStringList out;
    for (const MissionLine& each : lines)
        out << each.text;
    return out;
}

// The kind alone does not decide. Info and prompt lines are dropped, and so are the steps that
// only report the setup, such as "working copy ready on mission/x". The step "not started yet"
// stays although it contains "started", so a filter must not match that word anywhere in a text.
TEST(AgentWorkLook, OnlyStepsAndOutcomesShowAndTheAgentsWordsOnlyUnfolded)
{
    const QList<MissionLine> lines{line(Kind::info, "fetching main"),
        line(Kind::step, "claude started \u00b7 model Opus"), line(Kind::step, "working copy ready on mission/x"),
        line(Kind::step, "codex is planning"), line(Kind::prompt, "again"), line(Kind::step, "read a.c"),
        line(Kind::agent, "Looking at a.c"), line(Kind::success, "tests pass"), line(Kind::success, "finished in 4s"),
        line(Kind::error, "boom"), line(Kind::output, "ok"), line(Kind::outputError, "bad"),
        line(Kind::step, "not started yet")};
    EXPECT_EQ(texts(AgentWorkLook::visible(lines, false)),
        (QStringList{"read a.c", "tests pass", "boom", "ok", "bad", "not started yet"}));
    // Unfolding adds just the agent's own words, at their place in the order.
    EXPECT_EQ(texts(AgentWorkLook::visible(lines, true)),
        (QStringList{"read a.c", "Looking at a.c", "tests pass", "boom", "ok", "bad", "not started yet"}));
    // The closing success line is left out of both lists above and is fetched through finishedLine
    // instead. A step whose text is "finished" does not count as one.
    EXPECT_EQ(AgentWorkLook::finishedLine(lines)->text, QStringLiteral("finished in 4s"));
    EXPECT_FALSE(AgentWorkLook::finishedLine({line(Kind::step, "finished")}));
}

TEST(AgentWorkLook, FoldedTheNewestSixShowAndTheFoldCountsTheRest)
{
    struct Case {
        const char* name;
        int steps;
        int agentLines;
        bool expanded;
        qsizetype shown;
        qsizetype hidden;
    };
    // Folded, seven steps leave six shown and 7 - 6 = 1 hidden. Unfolded, the agent's lines join
    // in: 7 + 3 = 10. In the third row the twenty agent lines are not counted as hidden, so the
    // fold does not promise more steps than there are.
    const Case cases[] = {
        {"seven folded", 7, 0, false, 6, 1},
        {"seven unfolded, with the agent's words", 7, 3, true, 10, 0},
        {"six and many words folded: nothing to unfold", 6, 20, false, 6, 0},
        {"none", 0, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<MissionLine> lines;
        // Steps and agent lines alternate while both last, so the fold has to pick out the steps
        // and cannot simply take the last six lines.
        for (int i = 0; i < c.steps; ++i) {
            lines << line(Kind::step, QStringLiteral("read %1").arg(i));
            if (i < c.agentLines)
                lines << line(Kind::agent, QStringLiteral("said %1").arg(i));
        }
        // Adds the agent lines left over when they outnumber the steps: with 6 steps and 20 words,
        // these are "said 6" to "said 19".
        for (int i = c.steps; i < c.agentLines; ++i)
            lines << line(Kind::agent, QStringLiteral("said %1").arg(i));
        const AgentWorkLook::Shown shown = AgentWorkLook::shown(lines, c.expanded);
        EXPECT_EQ(shown.lines.size(), c.shown);
        EXPECT_EQ(shown.hidden, c.hidden);
        if (!c.expanded && c.steps == 7) {
            // The steps run from "read 0" to "read 6", so the one folded away has to come from the
            // old end.
            EXPECT_EQ(shown.lines.last().text, QStringLiteral("read 6")) << "the newest stay";
        }
    }
}

TEST(AgentWorkLook, TimesCountStepsAndGrowAnHoursFieldAtAnHour)
{
    struct Case {
        const char* name;
        QList<MissionLine> lines;
        bool ongoing;
        qint64 nowSeconds;
        QString expected;
    };
    // A finished run is timed from its first line to its last and ignores now: 425 s is 7 * 60 +
    // 5, so 07:05 even with now at 9999. A run still going on is timed to now: 3733 - 10 = 3723 s,
    // which is 1:02:03. With now at 5 the difference would be -5 and is held at zero. Output lines
    // move the end time but are not counted as steps.
    const Case cases[] = {
        {"no lines", {}, false, 100, "0 steps \u00b7 00:00"},
        {"one step, to the last line", {line(Kind::step, "a", 0), line(Kind::output, "x", 425)}, false, 9999,
            "1 step \u00b7 07:05"},
        {"just under an hour", {line(Kind::step, "a", 0), line(Kind::step, "b", 3599)}, false, 0,
            "2 steps \u00b7 59:59"},
        {"an hour", {line(Kind::step, "a", 0), line(Kind::output, "b", 3600)}, false, 0, "1 step \u00b7 1:00:00"},
        {"going on: to now", {line(Kind::step, "a", 10)}, true, 3733, "1 step \u00b7 1:02:03"},
        {"a clock behind the first line counts nothing", {line(Kind::step, "a", 10)}, true, 5, "1 step \u00b7 00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            AgentWorkLook::countText(c.lines, AgentWorkLook::elapsed(c.lines, c.ongoing, start.addSecs(c.nowSeconds))),
            c.expected);
    }
}

TEST(AgentWorkLook, TheMarkSettlesWithTheMissionOnlyOnTheLatestRun)
{
    using State = AgentWorkLook::RunState;
    struct Case {
        bool last;
        State state;
        bool spinner;
        QString text;
        QColor colour;
    };
    // The last two rows have last = false and give the same green tick for failed and active: an
    // earlier run does not take on the state the mission is in now. An active latest run shows a
    // spinner and no text.
    const Case cases[] = {
        {true, State::active, true, "", Palette::success},
        {true, State::stopped, false, "\u25a0", Palette::dim},
        {true, State::done, false, "\u2713", Palette::success},
        {true, State::failed, false, "\u2715", Palette::danger},
        {false, State::failed, false, "\u2713", Palette::success},
        {false, State::active, false, "\u2713", Palette::success},
    };
    for (const Case& c : cases) {
        // The state is cast to int so that it can be streamed into the trace message.
        SCOPED_TRACE(testing::Message() << c.last << int(c.state));
        const AgentWorkLook::Mark mark = AgentWorkLook::mark(c.last, c.state);
        EXPECT_EQ(mark.spinner, c.spinner);
        EXPECT_EQ(mark.text, c.text);
        EXPECT_EQ(mark.colour, c.colour);
    }
}

TEST(AgentWorkLook, RowsMarkCommandsEditsAndErrors)
{
    // A stretch of text in one colour; a row is drawn from a list of them in order.
    struct Piece {
        QString text;
        QColor colour;
    };
    using Counts = std::optional<std::pair<qint64, qint64>>;
    struct Case {
        const char* name;
        MissionLine line;
        QString mark;
        QList<Piece> pieces;
        Counts counts;
    };
    // An edit gives up its counts only when a path stands before them and the second number has
    // the minus sign U+2212; otherwise the text stays whole. A step is rebuilt as its verb, a
    // space and the detail, which is why "thinking" ends in a space. In error output a failure
    // marker takes the danger colour and the text around it stays dim; without a marker the whole
    // line is danger, or warn when it tells of a missing approval.
    const Case cases[] = {
        {"a command", line(Kind::step, "bash npm test"), "$", {{"npm test", Palette::text}}, Counts()},
        {"an edit with counts", line(Kind::step, "edit a.txt +3 \u22121"), "\u203a", {{"edit a.txt", Palette::text}},
            std::pair<qint64, qint64>(3, 1)},
        {"a hyphen is no minus", line(Kind::step, "edit a.txt +3 -1"), "\u203a", {{"edit a.txt +3 -1", Palette::text}},
            Counts()},
        {"two words are too few", line(Kind::step, "edit +3 \u22121"), "\u203a", {{"edit +3 \u22121", Palette::text}},
            Counts()},
        {"a step without detail", line(Kind::step, "thinking"), "\u203a", {{"thinking ", Palette::text}}, Counts()},
        {"the agent's first line", line(Kind::agent, "\n\nfirst\nsecond"), "", {{"first", Palette::faint}}, Counts()},
        {"a success", line(Kind::success, "pushed"), "\u2713", {{"pushed", Palette::success}}, Counts()},
        {"output", line(Kind::output, "ok"), "", {{"ok", Palette::dim}}, Counts()},
        {"a test failure", line(Kind::outputError, "x --- FAIL: TestA"), "",
            {{"x ", Palette::dim}, {"--- FAIL", Palette::danger}, {": TestA", Palette::dim}}, Counts()},
        {"an error without markers", line(Kind::outputError, "segfault"), "", {{"segfault", Palette::danger}},
            Counts()},
        {"a refusal", line(Kind::outputError, "error: npm test requires approval"), "",
            {{"error: npm test requires approval", Palette::warn}}, Counts()},
        {"an error line", line(Kind::error, "boom"), "\u2715", {{"boom", Palette::danger}}, Counts()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AgentWorkLook::Row row = AgentWorkLook::row(c.line);
        EXPECT_EQ(row.mark, c.mark);
        // Fatal, because the loop below indexes both lists by the size of the first.
        ASSERT_EQ(row.pieces.size(), c.pieces.size());
        for (qsizetype i = 0; i < row.pieces.size(); ++i) {
            EXPECT_EQ(row.pieces[i].text, c.pieces[i].text);
            EXPECT_EQ(row.pieces[i].colour, c.pieces[i].colour);
        }
        EXPECT_EQ(row.counts, c.counts);
    }
}

TEST(AgentWorkLook, APathShowsItsLastTwoParts)
{
    EXPECT_EQ(AgentWorkLook::shortPath("/home/me/missions/octo/app/mission-fix"), QStringLiteral("app/mission-fix"));
    // A path with one part gives that part without its leading slash.
    EXPECT_EQ(AgentWorkLook::shortPath("/w"), QStringLiteral("w"));
}

} // namespace agent_work_look_test
} // namespace
