/*
 * Checks how the log of a mission is cut into runs, one for the brief and one for each later
 * message, and how a run is summed up in a few words. The tests make log lines, let
 * MissionLog::rows fold them into rows, and pass those to MissionRun::split or
 * MissionRun::summary. The rows of a run are compared by their ids.
 */
#include "missions/mission_run.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace mission_run_test {

QStringList idsOf(const QList<MissionLog::Row>& rows)
{
    QStringList ids;
    for (const MissionLog::Row& row : rows)
        ids.append(MissionLog::rowId(row));
    return ids;
}

using Kind = MissionLine::Kind;

// Fixed and in UTC, so the results depend neither on the current time nor on the machine's time
// zone.
const QDateTime start(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

// Each call draws a new id, so a test that needs the id later has to keep the line, as it does
// with again.
MissionLine line(Kind kind, const QString& text, int second = 0)
{
    return MissionLine{QUuid::createUuid(), start.addSecs(second), text, kind, std::nullopt};
}

QList<MissionLine> steps(int count)
{
    QList<MissionLine> out;
    for (int i = 0; i < count; ++i)
        out.append(line(Kind::step, QStringLiteral("read src/f%1.ts").arg(i)));
    return out;
}

TEST(MissionRunTest, RunsAreCutAtEveryMessageAndTheFirstIsTheBrief)
{
    const MissionLine again = line(Kind::prompt, QStringLiteral("Add a test too"), 40);
    const QList<MissionLine> log = QList<MissionLine>{line(Kind::step, QStringLiteral("Claude Code started"), 1)}
        + steps(3) + QList<MissionLine>{line(Kind::success, QStringLiteral("finished · 1 file changed"), 30), again}
        + steps(2);
    // Steps in a row fold into a group: the five lines before the follow-up come out as two rows.
    const QList<MissionLog::Row> rows = MissionLog::rows(log, false, {});
    const QList<MissionRun> runs = MissionRun::split(rows, QStringLiteral("Fix the login page"), start);

    ASSERT_EQ(runs.size(), 2);
    // The log holds no message for the first run. Its text and time come from the arguments of
    // split, and its id is a fixed word.
    EXPECT_EQ(runs[0].id, QStringLiteral("brief"));
    EXPECT_EQ(runs[0].verb, QStringLiteral("asked"));
    EXPECT_EQ(runs[0].text, QStringLiteral("Fix the login page"));
    EXPECT_EQ(runs[0].at, start);
    // Row 2 is the follow-up itself. It gives the second run its id, text and time and is left out
    // of the rows of both runs, hence mid(0, 2) here and mid(3) below.
    EXPECT_EQ(idsOf(runs[0].rows), idsOf(rows.mid(0, 2)));
    EXPECT_EQ(runs[1].id, again.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(runs[1].verb, QStringLiteral("followed up"));
    EXPECT_EQ(runs[1].text, QStringLiteral("Add a test too"));
    EXPECT_EQ(runs[1].at, again.at);
    EXPECT_EQ(idsOf(runs[1].rows), idsOf(rows.mid(3)));
    for (const MissionRun& run : runs)
        for (const MissionLog::Row& row : run.rows)
            EXPECT_FALSE(std::holds_alternative<MissionLog::Prompt>(row));
}

TEST(MissionRunTest, AnEmptyLogIsOneEmptyBriefRun)
{
    // The brief comes from the arguments, so there is a run even without a single row.
    const QList<MissionRun> runs = MissionRun::split({}, QStringLiteral("Fix it"), start);
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].id, QStringLiteral("brief"));
    EXPECT_TRUE(runs[0].rows.isEmpty());
    EXPECT_EQ(MissionRun::summary(runs[0].rows), QString());
}

TEST(MissionRunTest, SummaryCountsStepsAndTellsTheOutcome)
{
    const MissionLine answer = line(Kind::agent, QStringLiteral("Done."));
    const MissionLine error = line(Kind::error, QStringLiteral("npm test failed"));
    const QList<MissionLine> twelve = steps(12);
    // A summary joins the step count and the outcome with a middle dot and leaves out whichever is
    // missing. In the first case the error splits the steps into 6 and 6, which add up to 12, and
    // failed takes precedence over answered.
    const struct {
        const char* name;
        QList<MissionLine> log;
        // Ids of the groups shown open, each named by its first line. An open group's lines appear
        // as rows of their own too, yet the count stays at 12.
        QSet<QUuid> opened;
        QString summary;
    } cases[] = {
        {"twelve steps, an error and an answer: the failure wins",
            twelve.mid(0, 6) + QList<MissionLine>{error} + twelve.mid(6) + QList<MissionLine>{answer}, {},
            QStringLiteral("12 steps · failed")},
        {"one step alone", steps(1), {}, QStringLiteral("1 step")},
        {"one step and an answer", steps(1) + QList<MissionLine>{answer}, {}, QStringLiteral("1 step · answered")},
        {"an answer only", {answer}, {}, QStringLiteral("answered")},
        {"nothing but info", {line(Kind::info, QStringLiteral("working copy ready"))}, {}, QString()},
        {"an open group's nested lines are not counted twice", twelve, {twelve[0].id}, QStringLiteral("12 steps")},
        {"a group counts its output lines too", steps(2) + QList<MissionLine>{line(Kind::output, QStringLiteral("ok"))},
            {}, QStringLiteral("3 steps")},
        {"an output line alone is no step", {line(Kind::output, QStringLiteral("ok"))}, {}, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MissionRun::summary(MissionLog::rows(c.log, false, c.opened)), c.summary);
    }
}

} // namespace mission_run_test
} // namespace
