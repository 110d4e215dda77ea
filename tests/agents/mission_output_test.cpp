#include "agents/agent.h"
#include "agents/mission.h"
#include "agents/mission_log_lines.h"
#include "support/case_name.h"
#include "support/records.h"
#include "support/mission_access.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <memory>

namespace {

using Kind = Mission::Line::Kind;

using Logged = LoggedLine;

const QString worktree = QStringLiteral("/home/dev/missions/octo/parser/quillmore-fix");

std::unique_ptr<Mission> makeMission(const char* agentId, bool planning = false)
{
    auto mission = std::make_unique<Mission>(Mission::Options{
        .prompt = QStringLiteral("Fix the header parser"),
        .agent = Agent::find(QLatin1String(agentId)).value(),
        .repo = Records::repo(QStringLiteral("octo/parser")),
        .slug = QStringLiteral("fix"),
        .branch = QStringLiteral("quillmore/fix"),
        .planning = planning,
    });
    MissionAccess(mission).setWorktree(worktree);
    return mission;
}

// Feeds the lines and gives the log lines they added.
QList<Logged> feed(Mission& mission, const QStringList& lines)
{
    const qsizetype before = mission.log().size();
    for (const QString& line : lines)
        mission.handleClaudeLine(line);
    return loggedLines(mission.log().sliced(before));
}

QString toolUse(const QString& id, const QString& name, const QString& inputJson)
{
    return QStringLiteral(R"({"type":"assistant","message":{"content":[{"type":"tool_use","id":"%1","name":"%2","input":%3}]}})")
        .arg(id, name, inputJson);
}

QString toolResult(const QString& id, const QString& contentJson, const QString& extra = {})
{
    return QStringLiteral(R"({"type":"user","message":{"content":[{"type":"tool_result","tool_use_id":"%1","content":%2%3}]}})")
        .arg(id, contentJson, extra);
}

const QString echo = QStringLiteral(R"({"type":"user","message":{"role":"user","content":[{"type":"text","text":"hi"}]}})");

struct LineCase {
    const char* name;
    const char* agent;
    QStringList lines;
    QList<Logged> logged;
};

void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.name;
}

class HandleClaudeLineTable : public ::testing::TestWithParam<LineCase> {};

TEST_P(HandleClaudeLineTable, LogsWhatTheLinesSay)
{
    const std::unique_ptr<Mission> mission = makeMission(GetParam().agent);
    EXPECT_EQ(feed(*mission, GetParam().lines), GetParam().logged);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, HandleClaudeLineTable,
    ::testing::Values(
        LineCase{"PlainTextFromAStreamingAgent", "claude", {"  not json at all\t"}, {{Kind::agent, "not json at all"}}},
        LineCase{"JsonArrayIsText", "claude", {R"([{"type":"result"}])"}, {{Kind::agent, R"([{"type":"result"}])"}}},
        LineCase{"BlankLinesIgnored", "claude", {"", " \t ", QStringLiteral("\u00a0")}, {}},
        LineCase{"LineBreakIsNotTrimmedFromPlainText", "codex", {"progress\r"}, {{Kind::agent, "progress\r"}}},
        LineCase{"OtherAgentsNeverParseJson", "codex", {R"({"type":"result","total_cost_usd":1})"},
                 {{Kind::agent, R"({"type":"result","total_cost_usd":1})"}}},
        LineCase{"EventWithCarriageReturnStillParses", "claude", {"{\"type\":\"system\",\"model\":\"opus\"}\r"},
                 {{Kind::info, "model opus"}}},
        LineCase{"UnknownOrMissingTypeIgnored", "claude",
                 {R"({"type":"stream_event","model":"x"})", R"({"model":"x"})", R"({"type":7})"}, {}},
        LineCase{"ModelWithoutSubtype", "claude", {R"({"type":"system","model":"sonnet"})"},
                 {{Kind::info, "model sonnet"}}},
        LineCase{"AssistantTextSkipsEmptyAndOddItems", "claude",
                 {R"({"type":"assistant","message":{"content":[{"type":"text","text":""},{"type":"thinking","thinking":"hm"},{"type":"text","text":"Done."}]}})",
                  R"({"type":"assistant","message":{"content":"a string"}})", R"({"type":"assistant","message":[]})"},
                 {{Kind::agent, "Done."}}},
        LineCase{"ReadRelativeToTheWorktree", "claude", {toolUse("t1", "Read", "{\"file_path\":\"" + worktree + "/docs/notes.txt\"}")},
                 {{Kind::step, "read docs/notes.txt", QStringLiteral("Read notes.txt")}}},
        LineCase{"PathOutsideTheWorktreeStaysAbsolute", "claude",
                 {toolUse("t1", "Read", "{\"file_path\":\"" + worktree + "-other/a.txt\"}")},
                 {{Kind::step, "read " + worktree + "-other/a.txt", QStringLiteral("Read a.txt")}}},
        LineCase{"DetailKeyOfTheWrongTypeGivesNoDetail", "claude", {toolUse("t1", "Read", R"({"file_path":3,"path":"/x/y"})")},
                 {{Kind::step, "read", QStringLiteral("Read a file")}}},
        LineCase{"GrepShowsThePathButSummarisesThePattern", "claude",
                 {toolUse("t1", "Grep", "{\"pattern\":\"TODO\",\"path\":\"" + worktree + "/src\"}")},
                 {{Kind::step, "grep src", QStringLiteral("Searched for \u201CTODO\u201D")}}},
        LineCase{"EditCounts", "claude",
                 {toolUse("t1", "Edit", R"({"file_path":"/elsewhere/a.c","old_string":"x","new_string":"a\nb\nc"})")},
                 {{Kind::step, QStringLiteral("edit /elsewhere/a.c +3 \u22121"), QStringLiteral("Changed a.c +3 \u22121")}}},
        LineCase{"MultiEditWithoutEdits", "claude", {toolUse("t1", "MultiEdit", R"({"file_path":"a.c"})")},
                 {{Kind::step, QStringLiteral("multiedit a.c +0 \u22120"), QStringLiteral("Changed a.c +0 \u22120")}}},
        LineCase{"UnknownToolHasNoSummary", "claude", {toolUse("t1", "mcp__db__query", R"({"command":"select 1"})")},
                 {{Kind::step, "mcp__db__query select 1"}}},
        LineCase{"NamelessToolWithoutInput", "claude",
                 {R"({"type":"assistant","message":{"content":[{"type":"tool_use","id":"t1","input":"x"}]}})"},
                 {{Kind::step, "tool"}}},
        LineCase{"PlanFileIsAnOrdinaryWriteOutsidePlanning", "claude",
                 {toolUse("t1", "Write", R"({"file_path":"/home/dev/.claude/plans/p.md","content":"1. a"})")},
                 {{Kind::step, QStringLiteral("write /home/dev/.claude/plans/p.md +1 \u22120"),
                   QStringLiteral("Wrote p.md +1 \u22120")}}},
        LineCase{"BashResultShowsTheFailingLine", "claude",
                 {toolUse("t1", "Bash", R"({"command":"make"})"),
                  toolResult("t1", R"([{"type":"text","text":"cc a.c"},{"type":"text","text":"a.c:3: error: x"}])")},
                 {{Kind::step, "bash make", QStringLiteral("Ran a command")}, {Kind::outputError, "a.c:3: error: x"}}},
        LineCase{"BashResultFlaggedAsError", "claude",
                 {toolUse("t1", "Bash", R"({"command":"make"})"), toolResult("t1", R"("first\nsecond")", R"(,"is_error":true)")},
                 {{Kind::step, "bash make", QStringLiteral("Ran a command")}, {Kind::outputError, "first"}}},
        LineCase{"BashResultWithANonBooleanFlag", "claude",
                 {toolUse("t1", "Bash", R"({"command":"make"})"), toolResult("t1", R"("first\nsecond")", R"(,"is_error":"yes")")},
                 {{Kind::step, "bash make", QStringLiteral("Ran a command")}, {Kind::output, "second"}}},
        LineCase{"ResultsOfOtherToolsAndRepeatsAddNothing", "claude",
                 {toolUse("t1", "Read", R"({"file_path":"a"})"), toolResult("t1", R"("error: x")"),
                  toolUse("t2", "Bash", R"({"command":"ls"})"), toolResult("t2", R"("a")"), toolResult("t2", R"("b")"),
                  toolResult("t9", R"("c")")},
                 {{Kind::step, "read a", QStringLiteral("Read a")},
                  {Kind::step, "bash ls", QStringLiteral("Ran a command")},
                  {Kind::output, "a"}}},
        LineCase{"SecondEchoSaysTheMessageWasRead", "claude",
                 {echo, R"({"type":"user","message":{"content":"plain string echo"}})"},
                 {{Kind::info, "Claude Code read your message"}}},
        LineCase{"ErrorResultWithText", "claude", {R"({"type":"result","is_error":true,"result":"Credit balance too low"})"},
                 {{Kind::error, "Credit balance too low"}}},
        LineCase{"ErrorResultWithoutText", "claude", {R"({"type":"result","is_error":true,"result":{}})"},
                 {{Kind::error, "the agent reported an error"}}},
        LineCase{"CostOfARun", "claude", {R"({"type":"result","total_cost_usd":0.5})"}, {{Kind::info, "cost $0.50"}}},
        LineCase{"CostAsTextIsIgnored", "claude", {R"({"type":"result","total_cost_usd":"0.5"})"}, {}}),
    CaseName());

TEST(HandleClaudeLine, ToolCallsAreRememberedUntilTheirResult)
{
    const std::unique_ptr<Mission> mission = makeMission("claude");
    feed(*mission, {toolUse("t1", "Read", R"({"file_path":"a"})"), toolUse("t2", "Bash", R"({"command":"ls"})")});
    EXPECT_EQ(MissionAccess(mission).run().tools.value(QStringLiteral("t1")), QStringLiteral("Read"));
    EXPECT_EQ(MissionAccess(mission).run().tools.value(QStringLiteral("t2")), QStringLiteral("Bash"));
    feed(*mission, {toolResult("t1", R"("x")")});
    EXPECT_FALSE(MissionAccess(mission).run().tools.contains(QStringLiteral("t1")));
    EXPECT_TRUE(MissionAccess(mission).run().tools.contains(QStringLiteral("t2")));
}

TEST(HandleClaudeLine, TextIsSaidByEveryAgent)
{
    const std::unique_ptr<Mission> claude = makeMission("claude");
    feed(*claude, {"not json",
                   R"({"type":"assistant","message":{"content":[{"type":"text","text":"One."},{"type":"text","text":"Two."}]}})"});
    EXPECT_EQ(MissionAccess(claude).run().said, (QStringList{"not json", "One.", "Two."}));
    const std::unique_ptr<Mission> aider = makeMission("aider");
    feed(*aider, {"Applied edit to a.py", "  "});
    EXPECT_EQ(MissionAccess(aider).run().said, QStringList{"Applied edit to a.py"});
}

TEST(HandleClaudeLine, OnlyTheFirstInitOfARunIsSeen)
{
    const std::unique_ptr<Mission> mission = makeMission("claude");
    const QString init = QStringLiteral(R"({"type":"system","subtype":"init","model":"opus","claude_code_version":"%1"})");
    MissionAccess(mission).reportedCost() = 0.8;
    EXPECT_EQ(feed(*mission, {init.arg("2.1.277")}), (QList<Logged>{{Kind::info, "model opus"}}));
    EXPECT_TRUE(MissionAccess(mission).run().sawInit);
    EXPECT_DOUBLE_EQ(MissionAccess(mission).reportedCost(), 0.8);
    // A second init in the same run only logs its model, whatever its version.
    EXPECT_EQ(feed(*mission, {init.arg("2.1.9")}), (QList<Logged>{{Kind::info, "model opus"}}));
    EXPECT_DOUBLE_EQ(MissionAccess(mission).reportedCost(), 0.8);
}

TEST(HandleClaudeLine, OlderAgentVersionsStartTheirReportsAfresh)
{
    const struct {
        const char* version;
        bool resets;
    } cases[] = {{"2.1.9", true}, {"2.0.300", true}, {"1.9.999", true}, {"2.1.277", false},
                 {"2.2.0", false}, {"2.1.1000", false}, {"10.0.0", false}};
    for (const auto& c : cases) {
        const std::unique_ptr<Mission> mission = makeMission("claude");
        MissionAccess(mission).reportedCost() = 0.8;
        feed(*mission, {QStringLiteral(R"({"type":"system","subtype":"init","claude_code_version":"%1"})").arg(c.version)});
        EXPECT_EQ(MissionAccess(mission).reportedCost() == 0, c.resets) << c.version;
    }
}

TEST(HandleClaudeLine, CostAddsTheIncreaseOfEachReport)
{
    const std::unique_ptr<Mission> mission = makeMission("claude");
    const QString result = QStringLiteral(R"({"type":"result","total_cost_usd":%1})");
    feed(*mission, {result.arg(0.5)});
    EXPECT_DOUBLE_EQ(mission->cost(), 0.5);
    EXPECT_EQ(feed(*mission, {result.arg(0.8)}), (QList<Logged>{{Kind::info, "cost $0.30"}}));
    EXPECT_DOUBLE_EQ(mission->cost(), 0.8);
    // A report lower than the last one starts a new count: all of it is new spending.
    EXPECT_EQ(feed(*mission, {result.arg(0.2)}), (QList<Logged>{{Kind::info, "cost $0.20"}}));
    EXPECT_DOUBLE_EQ(mission->cost(), 1.0);
    EXPECT_DOUBLE_EQ(MissionAccess(mission).reportedCost(), 0.2);

    MissionAccess(mission).setFollowUps({QStringLiteral("and the docs")});
    EXPECT_EQ(feed(*mission, {result.arg(0.7)}), (QList<Logged>{{Kind::info, QStringLiteral("cost $0.50 \u00B7 $1.50 in all")}}));
}

TEST(HandleClaudeLine, AFigureBelowZeroNeitherLowersTheSpendNorSkewsTheNextReport)
{
    const std::unique_ptr<Mission> mission = makeMission("claude");
    const QString result = QStringLiteral(R"({"type":"result","total_cost_usd":%1})");
    feed(*mission, {result.arg(0.5)});
    EXPECT_EQ(feed(*mission, {result.arg(-5)}), QList<Logged>{});
    EXPECT_DOUBLE_EQ(mission->cost(), 0.5);
    EXPECT_DOUBLE_EQ(MissionAccess(mission).reportedCost(), 0.5);
    EXPECT_EQ(feed(*mission, {result.arg(0.8)}), (QList<Logged>{{Kind::info, "cost $0.30"}}));
    EXPECT_DOUBLE_EQ(mission->cost(), 0.8);
}

TEST(HandleClaudeLine, CapturesThePlanFileOnlyWhilePlanning)
{
    const std::unique_ptr<Mission> mission = makeMission("claude", true);
    const QList<Logged> logged = feed(
        *mission, {toolUse("t1", "Write", R"({"file_path":"/home/dev/.claude/plans/fix.md","content":"1. Guard it.\n"})"),
                   toolUse("t2", "Write", R"({"file_path":"/home/dev/.claude/plans/other.md","content":7})")});
    ASSERT_EQ(logged.size(), 2);
    EXPECT_EQ(logged[0], (Logged{Kind::step, "wrote the plan"}));
    EXPECT_EQ(logged[1].text, QStringLiteral("write /home/dev/.claude/plans/other.md +0 \u22120"));
    EXPECT_EQ(MissionAccess(mission).run().planFile, QStringLiteral("1. Guard it.\n"));
    EXPECT_FALSE(MissionAccess(mission).run().tools.contains(QStringLiteral("t1"))) << "the plan file is not a call to answer";
}

// Standard input as a process object that never started: closing it is harmless.
class ResultClosesInput : public ::testing::Test {
protected:
    void SetUp() override { MissionAccess(mission).run().input = &agentInput; }
    std::unique_ptr<Mission> mission = makeMission("claude");
    QProcess agentInput;
};

TEST_F(ResultClosesInput, WhenEveryMessageWasTaken)
{
    MissionAccess(mission).run().sent = 1;
    feed(*mission, {echo, R"({"type":"result"})"});
    EXPECT_EQ(MissionAccess(mission).run().taken, 1);
    EXPECT_FALSE(MissionAccess(mission).run().input);
}

TEST_F(ResultClosesInput, NotWhileAMessageIsUnread)
{
    MissionAccess(mission).run().sent = 2;
    feed(*mission, {echo, R"({"type":"result"})"});
    EXPECT_EQ(MissionAccess(mission).run().input, &agentInput);
}

TEST(StandardInput, WritingWithoutInputWritesNothing)
{
    const std::unique_ptr<Mission> mission = makeMission("claude");
    EXPECT_FALSE(mission->writeUserMessage(QStringLiteral("hello")));
    EXPECT_EQ(MissionAccess(mission).run().sent, 0);
    mission->closeInput();
    mission->closeInput();
    EXPECT_FALSE(MissionAccess(mission).run().input);
}

TEST(StandardInput, AWriteThatFailsClosesTheInput)
{
    const std::unique_ptr<Mission> mission = makeMission("claude");
    QProcess notRunning;
    MissionAccess(mission).run().input = &notRunning;
    EXPECT_FALSE(mission->writeUserMessage(QStringLiteral("hello")));
    EXPECT_EQ(MissionAccess(mission).run().sent, 0);
    EXPECT_FALSE(MissionAccess(mission).run().input);
}

TEST(RelativePath, CutsTheWorktreeOnlyAtAFolderBoundary)
{
    const std::unique_ptr<Mission> mission = makeMission("claude");
    EXPECT_EQ(mission->relativePath(worktree + "/src/a.c"), QStringLiteral("src/a.c"));
    EXPECT_EQ(mission->relativePath(worktree + "x/a.c"), worktree + "x/a.c");
    EXPECT_EQ(mission->relativePath(worktree), worktree);
    MissionAccess(mission).setWorktree(worktree + u'/');
    EXPECT_EQ(mission->relativePath(worktree + "/src/a.c"), QStringLiteral("src/a.c"));
    MissionAccess(mission).setWorktree(std::nullopt);
    EXPECT_EQ(mission->relativePath(worktree + "/src/a.c"), worktree + "/src/a.c");
}

} // namespace
