/*
 * Feeds agent output lines to a Mission whose agent was never started, and checks what they leave
 * behind: log lines, cost and the state of the run. Cost and run state carry over from one feed to
 * the next on the same mission, so the order of the calls within a test matters. MissionAccess
 * sets up or reads what would otherwise come from a real run. Where standard input matters, a real
 * child process stands in for the agent.
 */
#include "agents/agent.h"
#include "agents/mission.h"
#include "agents/mission_log_lines.h"
#include "support/manual_clock.h"
#include "support/records.h"
#include "support/mission_access.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// Its own names, apart from the files compiled with it.
namespace mission_output_test {

using Kind = Mission::Line::Kind;

using Logged = LoggedLine;

// Nothing here creates this directory; it serves as the prefix that is cut from paths in the log.
const QString worktree = QStringLiteral("/home/dev/missions/octo/parser/quillmore-fix");

std::unique_ptr<Mission> makeMission(const char* agentId, bool planning = false, ModelClock* clock = nullptr)
{
    auto mission = std::make_unique<Mission>(Mission::Options{
        .prompt = QStringLiteral("Fix the header parser"),
        .agent = Agent::find(QLatin1String(agentId)).value(),
        .repo = Records::repo(QStringLiteral("octo/parser")),
        .slug = QStringLiteral("fix"),
        .branch = QStringLiteral("quillmore/fix"),
        .planning = planning,
        .clock = clock,
    });
    MissionAccess(mission).setWorktree(worktree);
    return mission;
}

// Feeds the lines and gives the log lines they added.
QList<Logged> feed(Mission& mission, const QByteArrayList& lines)
{
    // Taken before the lines are handled, so that the slice holds just what this call added, or
    // nothing if no line was logged.
    const qsizetype before = mission.log().size();
    mission.handleOutputLines(lines);
    return loggedLines(mission.log().sliced(before));
}

// The input goes in unquoted and must itself be valid JSON; id and name are not escaped. The three
// values are filled in by one arg call, so a %1 inside the input would stay as it is.
QByteArray toolUse(const QString& id, const QString& name, const QString& inputJson)
{
    return QStringLiteral(
        R"({"type":"assistant","message":{"content":[{"type":"tool_use","id":"%1","name":"%2","input":%3}]}})")
        .arg(id, name, inputJson)
        .toUtf8();
}

// A user message coming back in the output; handling it raises the run's count of taken messages.
const QByteArray echo = R"({"type":"user","message":{"role":"user","content":[{"type":"text","text":"hi"}]}})";

TEST(HandleOutputLine, LogsWhatTheAgentSaysInTheWorktreesTerms)
{
    const std::unique_ptr<Mission> mission = makeMission("claude");
    // Text that is not JSON is logged as the agent's words instead of being dropped, and two text
    // blocks in one message become two lines.
    EXPECT_EQ(
        feed(*mission,
            {"not json", toolUse("t1", "Read", "{\"file_path\":\"" + worktree + "/docs/notes.txt\"}"),
                R"({"type":"assistant","message":{"content":[{"type":"text","text":"One."},{"type":"text","text":"Two."}]}})"}),
        (QList<Logged>{{Kind::agent, "not json"}, {Kind::step, "read docs/notes.txt", QStringLiteral("Read notes.txt")},
            {Kind::agent, "One."}, {Kind::agent, "Two."}}));
    // Tool steps are logged but are not part of what was said.
    EXPECT_EQ(MissionAccess(mission).run().said, (QStringList{"not json", "One.", "Two."}));
    EXPECT_EQ(MissionAccess(mission).run().tools.value(QStringLiteral("t1")), QStringLiteral("Read"));
    const std::unique_ptr<Mission> aider = makeMission("aider");
    // The blank second line adds nothing to what was said.
    feed(*aider, {"Applied edit to a.py", "  "});
    EXPECT_EQ(MissionAccess(aider).run().said, QStringList{"Applied edit to a.py"});
}

TEST(HandleOutputLine, LinesAreStampedWithTheMissionsClock)
{
    // Declared before the mission, which holds a pointer to it and so must be destroyed first.
    ManualClock clock;
    const std::unique_ptr<Mission> mission = makeMission("claude", false, &clock);
    const QDateTime start = clock.now();
    mission->handleOutputLine("first");
    clock.advance(90'000);
    mission->handleOutputLine(R"({"type":"system","model":"opus"})");
    ASSERT_EQ(mission->log().size(), 2);
    EXPECT_EQ(mission->log()[0].at, start);
    EXPECT_EQ(mission->log()[1].at, start.addSecs(90));
}

TEST(HandleOutputLine, OnlyTheFirstInitOfARunIsSeen)
{
    const std::unique_ptr<Mission> mission = makeMission("claude");
    const QString init =
        QStringLiteral(R"({"type":"system","subtype":"init","model":"opus","claude_code_version":"%1"})");
    // Stands for a total left by an earlier run. A first init from 2.1.277 keeps it, while one
    // from 2.1.9 sets it back to zero. Compared as text, 2.1.9 would wrongly count as the later
    // version.
    MissionAccess(mission).reportedCost() = 0.8;
    EXPECT_EQ(feed(*mission, {init.arg("2.1.277").toUtf8()}), (QList<Logged>{{Kind::info, "model opus"}}));
    EXPECT_TRUE(MissionAccess(mission).run().sawInit);
    EXPECT_DOUBLE_EQ(MissionAccess(mission).reportedCost(), 0.8);
    // A second init in the same run only logs its model, whatever its version.
    EXPECT_EQ(feed(*mission, {init.arg("2.1.9").toUtf8()}), (QList<Logged>{{Kind::info, "model opus"}}));
    EXPECT_DOUBLE_EQ(MissionAccess(mission).reportedCost(), 0.8);

    // A new mission, because the first one has already seen its init and would ignore this
    // version.
    const std::unique_ptr<Mission> older = makeMission("claude");
    MissionAccess(older).reportedCost() = 0.8;
    feed(*older, {init.arg("2.1.9").toUtf8()});
    EXPECT_DOUBLE_EQ(MissionAccess(older).reportedCost(), 0);
}

TEST(HandleOutputLine, CostAddsTheIncreaseOfEachReport)
{
    const std::unique_ptr<Mission> mission = makeMission("claude");
    const QString result = QStringLiteral(R"({"type":"result","total_cost_usd":%1})");
    feed(*mission, {result.arg(0.5).toUtf8()});
    EXPECT_DOUBLE_EQ(mission->cost(), 0.5);
    // Reports are running totals, so only 0.8 - 0.5 = 0.30 is new.
    EXPECT_EQ(feed(*mission, {result.arg(0.8).toUtf8()}), (QList<Logged>{{Kind::info, "cost $0.30"}}));
    EXPECT_DOUBLE_EQ(mission->cost(), 0.8);
    // A report lower than the last one starts a new count: all of it is new spending.
    EXPECT_EQ(feed(*mission, {result.arg(0.2).toUtf8()}), (QList<Logged>{{Kind::info, "cost $0.20"}}));
    EXPECT_DOUBLE_EQ(mission->cost(), 1.0);
    EXPECT_DOUBLE_EQ(MissionAccess(mission).reportedCost(), 0.2);

    // With a follow-up the line also gives the overall sum: 0.7 - 0.2 = 0.50 is added to 1.00,
    // making 1.50.
    MissionAccess(mission).setFollowUps({QStringLiteral("and the docs")});
    EXPECT_EQ(feed(*mission, {result.arg(0.7).toUtf8()}),
        (QList<Logged>{{Kind::info, QStringLiteral("cost $0.50 \u00B7 $1.50 in all")}}));
}

TEST(HandleOutputLine, AFigureBelowZeroNeitherLowersTheSpendNorSkewsTheNextReport)
{
    const std::unique_ptr<Mission> mission = makeMission("claude");
    const QString result = QStringLiteral(R"({"type":"result","total_cost_usd":%1})");
    feed(*mission, {result.arg(0.5).toUtf8()});
    // Treated as a new count, -5 would bring the cost to -4.50 and make the next report add 5.80.
    // It is skipped instead, and 0.5 stays the base for the next increase.
    EXPECT_EQ(feed(*mission, {result.arg(-5).toUtf8()}), QList<Logged>{});
    EXPECT_DOUBLE_EQ(mission->cost(), 0.5);
    EXPECT_DOUBLE_EQ(MissionAccess(mission).reportedCost(), 0.5);
    EXPECT_EQ(feed(*mission, {result.arg(0.8).toUtf8()}), (QList<Logged>{{Kind::info, "cost $0.30"}}));
    EXPECT_DOUBLE_EQ(mission->cost(), 0.8);
}

TEST(HandleOutputLine, CapturesThePlanFileOnlyWhilePlanning)
{
    const std::unique_ptr<Mission> mission = makeMission("claude", true);
    // The second write has a number as its content, so it is logged as an ordinary write and the
    // plan captured from the first one stays.
    const QList<Logged> logged = feed(*mission,
        {toolUse("t1", "Write", R"({"file_path":"/home/dev/.claude/plans/fix.md","content":"1. Guard it.\n"})"),
            toolUse("t2", "Write", R"({"file_path":"/home/dev/.claude/plans/other.md","content":7})")});
    ASSERT_EQ(logged.size(), 2);
    EXPECT_EQ(logged[0], (Logged{Kind::step, "wrote the plan"}));
    EXPECT_EQ(logged[1].text, QStringLiteral("write /home/dev/.claude/plans/other.md +0 \u22120"));
    EXPECT_EQ(MissionAccess(mission).run().planFile, QStringLiteral("1. Guard it.\n"));
}

// A child that reads standard input until it is closed, owned by `owner`.
ChildProcess* reader(QObject* owner, bool writableInput)
{
    QString error;
    ChildProcess* child =
        ChildProcess::start({QStringLiteral("/bin/cat"), {}, {}, std::nullopt}, writableInput, error, owner);
    EXPECT_TRUE(child) << error.toStdString();
    return child;
}

// The input closes on a result only once the messages taken have caught up with those sent.
class ResultClosesInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The mission owns the child, so both go together at the end of the test.
        agentInput = reader(mission.get(), true);
        MissionAccess(mission).run().input = agentInput;
    }
    std::unique_ptr<Mission> mission = makeMission("claude");
    ChildProcess* agentInput = nullptr;
};

TEST_F(ResultClosesInput, WhenEveryMessageWasTaken)
{
    MissionAccess(mission).run().sent = 1;
    // The echo has to come first: it brings taken up to sent before the result is handled.
    feed(*mission, {echo, R"({"type":"result"})"});
    EXPECT_EQ(MissionAccess(mission).run().taken, 1);
    EXPECT_FALSE(MissionAccess(mission).run().input);
}

TEST_F(ResultClosesInput, NotWhileAMessageIsUnread)
{
    // One echo leaves taken at 1 of 2, and closing now would end the input with a message still
    // unread.
    MissionAccess(mission).run().sent = 2;
    feed(*mission, {echo, R"({"type":"result"})"});
    EXPECT_EQ(MissionAccess(mission).run().input, agentInput);
}

TEST(StandardInput, WritingWithoutInputWritesNothing)
{
    const std::unique_ptr<Mission> mission = makeMission("claude");
    EXPECT_FALSE(mission->writeUserMessage(QStringLiteral("hello")));
    EXPECT_EQ(MissionAccess(mission).run().sent, 0);
    // Closing is allowed with no input set, and more than once.
    mission->closeInput();
    mission->closeInput();
    EXPECT_FALSE(MissionAccess(mission).run().input);
}

TEST(StandardInput, AWriteThatFailsClosesTheInput)
{
    const std::unique_ptr<Mission> mission = makeMission("claude");
    // A child whose standard input is the null device takes no message.
    MissionAccess(mission).run().input = reader(mission.get(), false);
    EXPECT_FALSE(mission->writeUserMessage(QStringLiteral("hello")));
    // A failed message must not count as sent, or taken could never catch up and a result would
    // not close the input.
    EXPECT_EQ(MissionAccess(mission).run().sent, 0);
    EXPECT_FALSE(MissionAccess(mission).run().input);
}

} // namespace mission_output_test
} // namespace
