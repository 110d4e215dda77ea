/*
 * Checks how a flat list of log lines is folded into the rows a page shows: prompts, groups of
 * steps, single lines and agent replies. Most checks turn the rows into a short string of letters
 * with shape() and then look into single rows by position. MissionLog::rows folds a whole log in
 * one go and serves as the yardstick for MissionLog::Fold, which keeps its state between calls and
 * folds only the last run of a growing log. The summaries of step groups are tested on their own
 * at the end.
 */
#include "missions/mission_log.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace mission_log_test {

using Kind = MissionLine::Kind;

// A new id on each call, so two lines with the same text are still different lines.
MissionLine line(Kind kind, const QString& text)
{
    return MissionLine{QUuid::createUuid(), QDateTime::currentDateTimeUtc(), text, kind, std::nullopt};
}

// Ids show that a row holds these very lines, which equal texts would not prove.
QList<QUuid> ids(const QList<MissionLine>& lines)
{
    QList<QUuid> out;
    for (const MissionLine& l : lines)
        out.append(l.id);
    return out;
}

// One letter per row: p prompt, s steps (o when open), l line, n nested, a said.
QString shape(const QList<MissionLog::Row>& rows)
{
    // Reading the letters by position also gives the index of a row: in "psal" the reply is
    // rows[2].
    QString out;
    for (const MissionLog::Row& row : rows) {
        if (std::holds_alternative<MissionLog::Prompt>(row))
            out += u'p';
        else if (const auto* steps = std::get_if<MissionLog::Steps>(&row))
            out += steps->open ? u'o' : u's';
        else if (const auto* single = std::get_if<MissionLog::Single>(&row))
            out += single->nested ? u'n' : u'l';
        else
            out += u'a';
    }
    return out;
}

// A prompt, then the nine lines of a Claude Code run with a model.
QList<MissionLine> finishedRun()
{
    // The tests address these lines by index: 0 the prompt, 1 the opening line, 2 to 4 steps, 5 a
    // remark between steps, 6 the last step, 7 and 8 the reply, 9 the outcome. A line put in
    // between shifts all that follow.
    return {line(Kind::prompt, QStringLiteral("Fix the login page")),
        line(Kind::step, QStringLiteral("Claude Code started · model opus")),
        line(Kind::step, QStringLiteral("read src/login.ts")), line(Kind::step, QStringLiteral("grep onSubmit")),
        line(Kind::step, QStringLiteral("edit src/login.ts")),
        line(Kind::agent, QStringLiteral("Looking at the handler.")), line(Kind::step, QStringLiteral("bash npm test")),
        line(Kind::agent, QStringLiteral("The form submitted twice.")),
        line(Kind::agent, QStringLiteral("It now ignores the second press.")),
        line(Kind::success, QStringLiteral("finished · 1 file changed"))};
}

TEST(MissionLogTest, RowsFoldRunsAroundPromptsRepliesAndOutcomes)
{
    const auto prompt = [] { return line(Kind::prompt, QStringLiteral("Go")); };
    const auto step = [](const char* text) { return line(Kind::step, QString::fromUtf8(text)); };
    const QList<MissionLine> run = finishedRun();
    const struct {
        const char* name;
        QList<MissionLine> log;
        bool live;
        QString shape;
    } cases[] = {
        {"empty", {}, false, QString()},
        {"only prompts", {prompt(), prompt()}, false, QStringLiteral("pp")},
        {"one step is a line, not a group of one", {step("bash ls"), prompt()}, false, QStringLiteral("lp")},
        {"finished run", run, false, QStringLiteral("psal")},
        {"the same run while live, before its success line", run.mid(0, 9), true, QStringLiteral("pslla")},
        {"live applies to the last run only", run + QList<MissionLine>{prompt(), step("bash ls")}, true,
            QStringLiteral("psalpl")},
        {"an error ends the group before it",
            {step("bash a"), step("bash b"), line(Kind::error, QStringLiteral("boom")), step("bash c"), step("bash d")},
            false, QStringLiteral("sls")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shape(MissionLog::rows(c.log, c.live, {})), c.shape);
    }
}

TEST(MissionLogTest, AFinishedRunGivesItsStepsItsReplyAndItsOutcome)
{
    const QList<MissionLine> log = finishedRun();
    const QList<MissionLog::Row> rows = MissionLog::rows(log, false, {});
    // An ASSERT, because std::get below throws when a row is of another type.
    ASSERT_EQ(shape(rows), QStringLiteral("psal"));
    const auto& steps = std::get<MissionLog::Steps>(rows[1]);
    EXPECT_EQ(ids(steps.lines), ids(log.mid(1, 6)));
    // The group holds six lines but the title says five, since the agent's remark among them is no
    // step.
    EXPECT_EQ(MissionLog::stepsSummary(steps.lines).title, QStringLiteral("5 steps"));
    const auto& said = std::get<MissionLog::Said>(rows[2]);
    EXPECT_EQ(ids(said.lines), ids(log.mid(7, 2)));
    // The name comes from the run's opening line, "Claude Code started · model opus".
    EXPECT_EQ(said.who, QStringLiteral("Claude Code"));
    EXPECT_TRUE(said.answered);
    EXPECT_EQ(std::get<MissionLog::Single>(rows[3]).line.id, log[9].id);

    const QList<MissionLog::Row> live = MissionLog::rows(log.mid(0, 9), true, {});
    EXPECT_EQ(ids(std::get<MissionLog::Steps>(live[1]).lines), ids(log.mid(1, 4)));
    // The same two reply lines, but no success line has followed them yet.
    EXPECT_FALSE(std::get<MissionLog::Said>(live[4]).answered);
}

TEST(MissionLogTest, TheAgentOfARunComesFromItsOpeningLineOrAnEarlierRun)
{
    const QList<MissionLine> log{
        line(Kind::agent, QStringLiteral("before any run")),
        line(Kind::prompt, QStringLiteral("Plan it")),
        line(Kind::step, QStringLiteral("Codex is planning")),
        line(Kind::agent, QStringLiteral("Here is the plan.")),
        line(Kind::success, QStringLiteral("plan ready")),
        line(Kind::prompt, QStringLiteral("Go ahead")),
        line(Kind::agent, QStringLiteral("Done.")),
        line(Kind::error, QStringLiteral("finished · no plan came back")),
    };
    const QList<MissionLog::Row> rows = MissionLog::rows(log, false, {});
    // Row by row: the early remark, the prompt, the opening step, the plan, its success line, the
    // second prompt, the reply, the error line.
    ASSERT_EQ(shape(rows), QStringLiteral("aplalpal"));
    // No opening line came before this one, so there is no name to give.
    EXPECT_EQ(std::get<MissionLog::Said>(rows[0]).who, std::nullopt);
    EXPECT_EQ(std::get<MissionLog::Said>(rows[3]).who, QStringLiteral("Codex"));
    EXPECT_TRUE(std::get<MissionLog::Said>(rows[3]).answered) << "plan ready answers";
    // The second run has no opening line, so the name is carried over from the first.
    EXPECT_EQ(std::get<MissionLog::Said>(rows[6]).who, QStringLiteral("Codex"));
    EXPECT_FALSE(std::get<MissionLog::Said>(rows[6]).answered) << "an error line does not";
}

TEST(MissionLogTest, AnyMemberOpensItsGroupAndGroupIdsStayAsTheGroupGrows)
{
    QList<MissionLine> log;
    for (int i = 0; i < 5; ++i)
        log.append(line(Kind::step, QStringLiteral("read f%1").arg(i)));
    const QString id = MissionLog::rowId(MissionLog::rows(log, false, {}).first());
    // The id is built from the group's first line. Lines added at the end leave it alone, so an id
    // remembered for a group still fits while the run goes on.
    EXPECT_EQ(id, QStringLiteral("steps-") + log.first().id.toString(QUuid::WithoutBraces).toUpper());

    // The opened set names the third line, not the first, and the group still opens: one row for
    // the group and five nested ones.
    const QList<MissionLog::Row> open = MissionLog::rows(log, false, {log[2].id});
    EXPECT_EQ(shape(open), QStringLiteral("onnnnn"));
    EXPECT_NE(MissionLog::rowId(open[0]), MissionLog::rowId(open[1])) << "the nested first line has its own id";

    log.append(line(Kind::step, QStringLiteral("read f5")));
    EXPECT_EQ(MissionLog::rowId(MissionLog::rows(log, false, {}).first()), id);

    log.append(line(Kind::error, QStringLiteral("boom")));
    log.append(line(Kind::step, QStringLiteral("read g")));
    log.append(line(Kind::step, QStringLiteral("read h")));
    const QList<MissionLog::Row> two = MissionLog::rows(log, false, {});
    ASSERT_EQ(shape(two), QStringLiteral("sls"));
    // The error line split the steps, and the second group takes its id from "read g".
    EXPECT_NE(MissionLog::rowId(two[0]), MissionLog::rowId(two[2]));
}

// Every row's id, the reply's author and whether it answered: all a fold decides.
QStringList described(const QList<MissionLog::Row>& rows)
{
    // A reply by Codex without an outcome adds " Codex?" to its row id, an answered one " Codex!",
    // and a reply without a known author has "-" for the name. The shape comes first, so a failure
    // shows the overall difference at once.
    QStringList out;
    for (const MissionLog::Row& row : rows) {
        QString text = MissionLog::rowId(row);
        if (const auto* said = std::get_if<MissionLog::Said>(&row))
            text += u' ' + said->who.value_or(QStringLiteral("-")) + (said->answered ? u'!' : u'?');
        if (const auto* steps = std::get_if<MissionLog::Steps>(&row))
            text += steps->open ? QStringLiteral(" open") : QString();
        out.append(text);
    }
    return QStringList{shape(rows)} + out;
}

TEST(MissionLogTest, AGrowingLogFoldsOnlyItsLastRunAndGivesTheWholeFoldsRows)
{
    QList<MissionLine> whole = finishedRun();
    QList<MissionLine> second = finishedRun();
    // Gives the second run another agent, so a name wrongly kept from the first run would show.
    second[1] = line(Kind::step, QStringLiteral("Codex is planning"));
    whole += second;
    whole += {line(Kind::prompt, QStringLiteral("And the tests")), line(Kind::step, QStringLiteral("read a")),
        line(Kind::step, QStringLiteral("read b")), line(Kind::agent, QStringLiteral("Reading.")),
        line(Kind::step, QStringLiteral("read c")), line(Kind::step, QStringLiteral("read d")),
        line(Kind::step, QStringLiteral("read e"))};

    // One fold serves all the calls, as its kept state is what is tested. Each length is asked for
    // twice, live and not live, so the last run must also fold anew when only that flag changes.
    MissionLog::Fold fold;
    QList<MissionLine> log;
    for (const MissionLine& next : whole) {
        log.append(next);
        for (const bool live : {true, false}) {
            const QList<MissionLog::Row>& rows = fold.rows(log, live, {});
            ASSERT_EQ(described(rows), described(MissionLog::rows(log, live, {}))) << log.size() << " lines";
        }
    }
    // The log now has 27 lines. The last prompt is at index 20, which leaves 21 to 26.
    EXPECT_EQ(fold.foldedByLastCall(), 6) << "only the lines after the last prompt";

    // Opening a group, or a log that is not the one seen grown, folds from the start.
    const QSet<QUuid> opened{whole[2].id};
    // The opened line lies in the first run, whose rows were kept closed, so those rows cannot be
    // used again.
    EXPECT_EQ(described(fold.rows(log, true, opened)), described(MissionLog::rows(log, true, opened)));
    EXPECT_EQ(fold.foldedByLastCall(), log.size());
    // The same texts as the first run but new ids, and shorter than the log seen before. Judging
    // by text alone would take it for the old log.
    const QList<MissionLine> other = finishedRun();
    EXPECT_EQ(described(fold.rows(other, false, opened)), described(MissionLog::rows(other, false, opened)));
    // Takes the remark out of the first run, so the change lies far before the last prompt.
    log.removeAt(5);
    EXPECT_EQ(described(fold.rows(log, false, opened)), described(MissionLog::rows(log, false, opened)));
}

TEST(MissionLogTest, StepSummariesCountToolsByTheirExactName)
{
    const auto steps = [](std::initializer_list<const char*> texts) {
        QList<MissionLine> lines;
        for (const char* text : texts)
            lines.append(line(Kind::step, QString::fromUtf8(text)));
        return lines;
    };
    const struct {
        const char* name;
        QList<MissionLine> lines;
        const char* title;
        const char* detail;
    } cases[] = {
        {"no step lines", {line(Kind::info, "a"), line(Kind::agent, "b"), line(Kind::output, "c")}, "3 lines", ""},
        {"a capital letter counts nothing", steps({"bash ls", "read a", "grep b", "Bash ls"}), "4 steps",
            "1 command · 2 reads"},
        {"one step", steps({"write a.txt"}), "1 step", "1 edit"},
        {"every kind",
            steps({"bash a", "bash b", "bash c", "bash d", "edit x", "multiedit y", "notebookedit z", "glob *",
                "todowrite", "bash\tq"}),
            "10 steps", "5 commands · 3 edits · 1 read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MissionLog::Summary summary = MissionLog::stepsSummary(c.lines);
        EXPECT_EQ(summary.title, QString::fromUtf8(c.title));
        // Read as UTF-8 because the dot between the counts is not ASCII.
        EXPECT_EQ(summary.detail, QString::fromUtf8(c.detail));
    }
}

} // namespace mission_log_test
} // namespace
