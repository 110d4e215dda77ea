/*
 * Checks how a mission's log and a list of shell commands become one time-ordered list of entries.
 * Missions and commands are built at fixed offsets from one start time, passed through
 * missionEntries or shellEntry and merged by agentEntries. Generated ids differ on each execution,
 * so small helpers first turn entries into stable strings, which are then compared with tables of
 * expected ones. A mission's start time and log are set through MissionAccess before its entries
 * are read, because both decide the times that come out.
 */
#include "pulls/timeline/agent_entries.h"

#include "agents/mission.h"
#include "process/shell_run.h"
#include "support/mission_access.h"
#include "support/qt_printers.h"
#include "support/records.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace agent_entries_test {

// A fixed UTC instant, so the offsets below give the same times in any time zone. Commands and
// asked entries count from it in milliseconds, log lines in seconds.
const QDateTime start = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);

AgentEntry asked(const QString& id, qint64 ms)
{
    return AgentEntry{.id = id, .at = start.addMSecs(ms), .kind = AgentEntry::Kind::asked};
}

// Replaces the id of a command's entry by its position in runs, since the real id holds a
// generated UUID. The match is by pointer, so an entry whose run is not in the list keeps its own
// id, as mission entries do here.
QStringList ids(const QList<AgentEntry>& entries, const QList<ShellRun*>& runs)
{
    QStringList out;
    for (const AgentEntry& entry : entries) {
        QString id = entry.id;
        for (qsizetype i = 0; i < runs.size(); ++i) {
            if (entry.run == runs[i])
                id = QStringLiteral("run%1").arg(i);
        }
        out << id;
    }
    return out;
}

TEST(AgentEntries, CommandsAndMissionEntriesFollowTimeWithCommandsFirstOnATie)
{
    // Parent of the commands: Qt deletes them with it at the end of the test. Entries are matched
    // to commands by pointer, so it has to outlive the comparisons.
    QObject owner;
    // Started in this order, but the clock went back before the second.
    const QList<ShellRun*> runs{new ShellRun("make", "/w", start.addMSecs(5000), &owner),
        new ShellRun("ls", "/w", start.addMSecs(1000), &owner),
        new ShellRun("pwd", "/w", start.addMSecs(3000), &owner)};
    const QList<AgentEntry> mission{asked("ask-0", 1000), asked("work-0", 1001), asked("ask-1", 4000)};
    struct Case {
        const char* name;
        QList<ShellRun*> runs;
        // No value and an empty list are different inputs. Without a mission the commands stay in
        // the order given; with one, even an empty one, everything is sorted by time.
        std::optional<QList<AgentEntry>> mission;
        QStringList expected;
    };
    // In the mixed case run1 and ask-0 both stand at 1000 ms and the command wins the tie. Then
    // come work-0 at 1001, run2 at 3000, ask-1 at 4000 and run0 at 5000, although run0 was given
    // first.
    const Case cases[] = {
        {"nothing at all", {}, std::nullopt, {}},
        {"commands alone keep their order", runs, std::nullopt, {"run0", "run1", "run2"}},
        {"a mission with nothing to show still orders the commands", runs, QList<AgentEntry>{},
            {"run1", "run2", "run0"}},
        {"mixed by time, a command first at the same instant", runs, mission,
            {"run1", "ask-0", "work-0", "run2", "ask-1", "run0"}},
        {"the mission alone", {}, mission, {"ask-0", "work-0", "ask-1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The names come from the full list of runs and not from the case's own, so "run1" means
        // the same command in every row.
        EXPECT_EQ(ids(agentEntries(c.runs, c.mission), runs), c.expected);
    }
}

TEST(AgentEntries, ACommandsEntryIsNamedAfterItsRunInUpperCase)
{
    QObject owner;
    auto* run = new ShellRun("ls", "/w", start, &owner);
    const AgentEntry entry = shellEntry(run);
    EXPECT_EQ(entry.kind, AgentEntry::Kind::shell);
    // The UUID is put in upper case without braces, while the "shell-" prefix stays in lower case.
    // Changing the case of either part would change the entry's id.
    EXPECT_EQ(entry.id, QStringLiteral("shell-") + run->id().toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(entry.at, start);
}

using Kind = MissionLine::Kind;

// The UUID is new on each call, so expectations can rest on the text, kind and time of a line but
// not on its id. The offset is in seconds, whereas the entries are described in milliseconds: 5
// here reads 5000 there.
MissionLine line(Kind kind, const QString& text, qint64 seconds)
{
    return MissionLine{QUuid::createUuid(), start.addSecs(seconds), text, kind};
}

// One entry in a form a table can hold: kind letter, id's tail, time in
// milliseconds after the start, text (or the work lines' texts) and "last".
QString describe(const AgentEntry& entry, const QString& missionId)
{
    // Indexed by the number behind entry.kind, so the words must stand in the order of the enum's
    // values. A kind added in the middle of the enum would shift the names after it.
    static const char* kinds[] = {"asked", "work", "answer", "shell"};
    QString text = entry.text;
    // A work entry is shown by its log lines, so their texts take the place of entry.text. The
    // brackets keep a run without lines visible as "[]".
    if (entry.kind == AgentEntry::Kind::work) {
        QStringList lines;
        for (const MissionLine& each : entry.lines)
            lines << each.text;
        text = u'[' + lines.join(u',') + u']';
    }
    // The mission's UUID is cut down to "M", which turns an id such as "ask-<uuid>-0" into
    // "ask-M-0". Text and the "last" mark go into a single arg call, so a percent marker inside
    // the text is not taken for a placeholder.
    return QStringLiteral("%1 %2 %3 %4%5")
        .arg(QString::fromLatin1(kinds[int(entry.kind)]), QString(entry.id).replace(missionId, QStringLiteral("M")))
        .arg(start.msecsTo(entry.at))
        .arg(text, entry.last ? QStringLiteral(" last") : QString());
}

// A prompt line closes the current run and opens the next, whose number ends the entry ids. The
// question takes the time of the run's first line, the work comes 1 ms later so that it sorts
// after the question, and the answer takes the time of the first line of the agent's closing
// block.
TEST(AgentEntries, AMissionsLogIsCutIntoRunsEachAskedWorkedAndAnswered)
{
    struct Case {
        const char* name;
        QString prompt;
        // Number of the pull request the mission targets, or no value for a mission without a
        // target. The first run is hidden only if the prompt is the working copy label of this
        // very number.
        std::optional<qint64> pr;
        QList<MissionLine> log;
        QStringList expected;
    };
    // In the third case "Looking" is followed by a step, so it stays among the work lines. "All
    // good" is the later block and becomes the answer, although a success line follows it. The
    // mark "last" goes to the work and answer of the final run, never to its question.
    const Case cases[] = {
        {"an empty log: the prompt at the start and an empty run", "Fix the login", std::nullopt, {},
            {"asked ask-M-0 0 Fix the login", "work work-M-0 1 [] last"}},
        {"steps, then the agent's closing words", "Fix the login", std::nullopt,
            {line(Kind::step, "claude started", 5), line(Kind::step, "edit a.c +1 \u22121", 6),
                line(Kind::agent, "Done.", 7), line(Kind::agent, "Tests pass.", 8)},
            {"asked ask-M-0 5000 Fix the login", "work work-M-0 5001 [claude started,edit a.c +1 \u22121] last",
                "answer answer-M-0 7000 Done.\n\nTests pass. last"}},
        {"lines after the agent's words stay with the steps; only the later block answers", "Go", std::nullopt,
            {line(Kind::agent, "Looking", 1), line(Kind::step, "bash make", 2), line(Kind::agent, "All good", 3),
                line(Kind::success, "finished in 3s", 4)},
            {"asked ask-M-0 1000 Go", "work work-M-0 1001 [Looking,bash make,finished in 3s] last",
                "answer answer-M-0 3000 All good last"}},
        {"a log that begins with a prompt line", "Go", std::nullopt,
            {line(Kind::prompt, "And the docs", 10), line(Kind::step, "edit README", 11)},
            {"asked ask-M-0 10000 Go", "work work-M-0 10001 []", "asked ask-M-1 10000 And the docs",
                "work work-M-1 10001 [edit README] last"}},
        {"a working copy's first run hides until an agent starts in it", "Working copy for pull request #7", 7,
            {line(Kind::step, "working copy ready on x", 1), line(Kind::prompt, "Now fix it", 20),
                line(Kind::step, "claude started \u00b7 model opus", 21)},
            {"asked ask-M-1 20000 Now fix it", "work work-M-1 20001 [claude started \u00b7 model opus] last"}},
        {"once an agent started there, the first run shows", "Working copy for pull request #7", 7,
            {line(Kind::step, "codex is planning", 1)},
            {"asked ask-M-0 1000 Working copy for pull request #7", "work work-M-0 1001 [codex is planning] last"}},
        {"a working copy's prompt on another pull request is an ordinary run", "Working copy for pull request #8", 7,
            {}, {"asked ask-M-0 0 Working copy for pull request #8", "work work-M-0 1 [] last"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so the mission of one case is deleted before the next one is
        // built.
        QObject owner;
        auto* mission = new Mission(
            Mission::Options{.prompt = c.prompt,
                .agent = Records::agent("claude"),
                .repo = Records::repo("octo/app"),
                .slug = "s",
                .branch = "b",
                .target = c.pr ? std::optional(MissionTarget{"head", *c.pr, "", std::nullopt}) : std::nullopt},
            &owner);
        // This time shows only where the log is empty: the question then stands at 0. With log
        // lines, the first of them sets the time.
        MissionAccess(mission).setStartedAt(start);
        MissionAccess(mission).setLog(c.log);
        const QString id = mission->id().toString(QUuid::WithoutBraces).toUpper();
        QStringList described;
        for (const AgentEntry& entry : missionEntries(*mission)) {
            described << describe(entry, id);
            // The name comes from the mission's agent and not from the log: it is still "claude"
            // in the case whose line says "codex is planning".
            EXPECT_EQ(entry.agent, QStringLiteral("claude"));
        }
        EXPECT_EQ(described, c.expected);
    }
}

// The first run gives a question at 1000 ms and work at 1001, the second a question at 4000, work
// at 4001 and an answer at 6000. The commands at 1000 and 3000 therefore land before the first
// question and between the two runs.
TEST(AgentEntries, AMissionsRunsAndCommandsInterleaveByTime)
{
    QObject owner;
    auto* mission = new Mission(Mission::Options{.prompt = "Go",
                                    .agent = Records::agent("claude"),
                                    .repo = Records::repo("octo/app"),
                                    .slug = "s",
                                    .branch = "b"},
        &owner);
    MissionAccess(mission).setStartedAt(start);
    MissionAccess(mission).setLog(
        {line(Kind::step, "bash ls", 1), line(Kind::prompt, "again", 4), line(Kind::agent, "ok", 6)});
    // The command started with the first run's question comes before it.
    auto* early = new ShellRun("make", "/w", start.addSecs(1), &owner);
    auto* between = new ShellRun("ls", "/w", start.addSecs(3), &owner);
    // The commands are handed over latest first, so the expected order can come only from sorting
    // by time.
    const QList<AgentEntry> entries = agentEntries({between, early}, missionEntries(*mission));
    QStringList ids;
    // Commands are named by pointer. For the others the part before the first dash is enough,
    // which drops the UUID and the run number: both questions read "ask".
    for (const AgentEntry& entry : entries)
        ids << (entry.run == early     ? QStringLiteral("early")
                : entry.run == between ? QStringLiteral("between")
                                       : entry.id.section(u'-', 0, 0));
    EXPECT_EQ(ids, (QStringList{"early", "ask", "work", "between", "ask", "work", "answer"}));
}

} // namespace agent_entries_test
} // namespace
