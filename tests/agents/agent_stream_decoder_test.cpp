/*
 * Feeds lines of agent output to decodeAgentLine and checks what is logged, said, charged and
 * remembered. Each table row runs its lines in order through one fresh AgentStreamState, so a
 * later line can depend on an earlier one, as a tool result depends on its call. The single tests
 * further down look at the other output fields and at the state itself, changing the context field
 * by field. The pathBelow checks at the end cover how a path loses its folder prefix.
 */
#include "agents/agent_stream_decoder.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <QByteArrayList>

#include <ostream>

namespace {
// Its own names, apart from the files compiled with it.
namespace agent_stream_decoder_test {

using Kind = MissionLine::Kind;
using Shown = AgentStreamLine;

// Has no trailing slash, because cases append both "/docs/notes.txt", which lies inside, and
// "-other/a.txt", a sibling that merely shares the prefix.
const QString worktree = QStringLiteral("/home/dev/missions/octo/parser/quillmore-fix");

// Context of an agent whose lines are tried as JSON events first. Tests that need a cost, a sent
// count or planning set those on the returned copy.
AgentStreamContext streaming()
{
    return {.streamsJSON = true, .agentName = QStringLiteral("Claude Code"), .worktree = worktree};
}

// Context of an agent whose lines stay text even when they are valid JSON.
AgentStreamContext plainText()
{
    return {.streamsJSON = false, .agentName = QStringLiteral("Aider"), .worktree = worktree};
}

// The lines the decoder logs for `lines`, fed in order through one run's state.
QList<Shown> logged(const QByteArrayList& lines, const AgentStreamContext& context, AgentStreamState& state)
{
    // Gathers the log lines alone. Tests that need said, spent, planFile or closeInput call
    // decodeAgentLine themselves.
    QList<Shown> shown;
    for (const QByteArray& line : lines)
        shown += decodeAgentLine(line, context, state).lines;
    return shown;
}

// The input goes in as raw JSON and must be a whole value, while id and name are put between
// quotes unescaped. The three-argument arg() fills all markers in one pass, so a "%1" inside the
// input would stay as it is.
QByteArray toolUse(const QString& id, const QString& name, const QString& inputJson)
{
    return QStringLiteral(
        R"({"type":"assistant","message":{"content":[{"type":"tool_use","id":"%1","name":"%2","input":%3}]}})")
        .arg(id, name, inputJson)
        .toUtf8();
}

// The extra text lands directly behind the content value, so it has to begin with a comma, as in
// ,"is_error":true. Left empty, the item carries no error flag.
QByteArray toolResult(const QString& id, const QString& contentJson, const QString& extra = {})
{
    return QStringLiteral(
        R"({"type":"user","message":{"content":[{"type":"tool_result","tool_use_id":"%1","content":%2%3}]}})")
        .arg(id, contentJson, extra)
        .toUtf8();
}

// A user event that holds text and no tool result. The first one in a run logs nothing but still
// counts in state.taken; a second one logs that the agent read the message.
const QByteArray echo = R"({"type":"user","message":{"role":"user","content":[{"type":"text","text":"hi"}]}})";

// A value nested deeper than the JSON parser follows.
QByteArray deeplyNested()
{
    // The brackets balance, 5000 opened and 5000 closed, so only the depth can make the parse fail
    // and not a syntax error.
    return R"({"type":"assistant","message":)" + QByteArray(5000, '[') + QByteArray(5000, ']') + '}';
}

// ASCII only, so the text has as many UTF-8 bytes as characters, 4 MiB, and twice that in memory
// as UTF-16.
const QString huge = QString(4 * 1024 * 1024, u'x');

// One row of the tables. The expected list is compared whole, so a surplus log line fails the row
// just as a missing one does.
struct LineCase {
    const char* name;
    bool streamsJSON;
    QByteArrayList lines;
    // A third value in an entry is the short summary of a tool step. Entries without it expect no
    // summary.
    QList<Shown> logged;
};

// gtest finds this through the argument's namespace. Without it a failing row would be printed as
// raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class AgentStreamDecoderTable : public ::testing::TestWithParam<LineCase> { };

TEST_P(AgentStreamDecoderTable, LogsWhatTheLinesSay)
{
    // Fresh for each row, so no row sees the tools or echoes of another.
    AgentStreamState state;
    const AgentStreamContext context = GetParam().streamsJSON ? streaming() : plainText();
    EXPECT_EQ(logged(GetParam().lines, context, state), GetParam().logged);
}

// EditCounts counts lines: "x" is one and "a\nb\nc" three, hence +3 −1. A Bash result is cut to
// one line: the one with "error:" if there is one, otherwise "first" of "first\nsecond" when
// flagged as an error. A second result for t2 and one for the unknown t9 log nothing. Blanks
// around a streaming agent's line include the no-break space and the ideographic space, yet a
// trailing \r stays in plain text. The last row expects camel-case keys to work like the
// snake-case ones.
INSTANTIATE_TEST_SUITE_P(Good, AgentStreamDecoderTable,
    ::testing::Values(
        LineCase{"PlainTextFromAStreamingAgent", true, {"  not json at all\t"}, {{"not json at all", Kind::agent}}},
        LineCase{"BlankLinesIgnored", true, {"", " \t ", "\xc2\xa0"}, {}},
        LineCase{"LineBreakIsNotTrimmedFromPlainText", false, {"progress\r"}, {{"progress\r", Kind::agent}}},
        LineCase{"OtherAgentsNeverParseJson", false, {R"({"type":"result","total_cost_usd":1})"},
            {{R"({"type":"result","total_cost_usd":1})", Kind::agent}}},
        LineCase{"UnicodeTextIsDecoded", false, {"caf\xc3\xa9 \xe2\x9c\x93"},
            {{QStringLiteral("caf\u00e9 \u2713"), Kind::agent}}},
        LineCase{"EventWithCarriageReturnStillParses", true, {"{\"type\":\"system\",\"model\":\"opus\"}\r"},
            {{"model opus", Kind::info}}},
        LineCase{"EventBetweenBlanks", true,
            {" \t{\"type\":\"system\",\"model\":\"opus\"}\t",
                "\xc2\xa0{\"type\":\"system\",\"model\":\"haiku\"}\xe3\x80\x80"},
            {{"model opus", Kind::info}, {"model haiku", Kind::info}}},
        LineCase{
            "ModelWithoutSubtype", true, {R"({"type":"system","model":"sonnet"})"}, {{"model sonnet", Kind::info}}},
        LineCase{"AssistantTextSkipsEmptyAndOddItems", true,
            {R"({"type":"assistant","message":{"content":[{"type":"text","text":""},{"type":"thinking","thinking":"hm"},{"type":"text","text":"Done."}]}})"},
            {{"Done.", Kind::agent}}},
        LineCase{"ReadRelativeToTheWorktree", true,
            {toolUse("t1", "Read", "{\"file_path\":\"" + worktree + "/docs/notes.txt\"}")},
            {{"read docs/notes.txt", Kind::step, QStringLiteral("Read notes.txt")}}},
        LineCase{"PathOutsideTheWorktreeStaysAbsolute", true,
            {toolUse("t1", "Read", "{\"file_path\":\"" + worktree + "-other/a.txt\"}")},
            {{"read " + worktree + "-other/a.txt", Kind::step, QStringLiteral("Read a.txt")}}},
        LineCase{"GrepShowsThePathButSummarisesThePattern", true,
            {toolUse("t1", "Grep", "{\"pattern\":\"TODO\",\"path\":\"" + worktree + "/src\"}")},
            {{"grep src", Kind::step, QStringLiteral("Searched for \u201CTODO\u201D")}}},
        LineCase{"EditCounts", true,
            {toolUse("t1", "Edit", R"({"file_path":"/elsewhere/a.c","old_string":"x","new_string":"a\nb\nc"})")},
            {{QStringLiteral("edit /elsewhere/a.c +3 \u22121"), Kind::step, QStringLiteral("Changed a.c")}}},
        LineCase{"MultiEditWithoutEdits", true, {toolUse("t1", "MultiEdit", R"({"file_path":"a.c"})")},
            {{QStringLiteral("multiedit a.c +0 \u22120"), Kind::step, QStringLiteral("Changed a.c")}}},
        LineCase{"UnknownToolHasNoSummary", true, {toolUse("t1", "mcp__db__query", R"({"command":"select 1"})")},
            {{"mcp__db__query select 1", Kind::step}}},
        LineCase{"PlanFileIsAnOrdinaryWriteOutsidePlanning", true,
            {toolUse("t1", "Write", R"({"file_path":"/home/dev/.claude/plans/p.md","content":"1. a"})")},
            {{QStringLiteral("write /home/dev/.claude/plans/p.md +1 \u22120"), Kind::step,
                QStringLiteral("Wrote p.md")}}},
        LineCase{"BashResultShowsTheFailingLine", true,
            {toolUse("t1", "Bash", R"({"command":"make"})"),
                toolResult("t1", R"([{"type":"text","text":"cc a.c"},{"type":"text","text":"a.c:3: error: x"}])")},
            {{"bash make", Kind::step, QStringLiteral("Ran a command")}, {"a.c:3: error: x", Kind::outputError}}},
        LineCase{"BashResultFlaggedAsError", true,
            {toolUse("t1", "Bash", R"({"command":"make"})"),
                toolResult("t1", R"("first\nsecond")", R"(,"is_error":true)")},
            {{"bash make", Kind::step, QStringLiteral("Ran a command")}, {"first", Kind::outputError}}},
        LineCase{"ResultsOfOtherToolsAndRepeatsAddNothing", true,
            {toolUse("t1", "Read", R"({"file_path":"a"})"), toolResult("t1", R"("error: x")"),
                toolUse("t2", "Bash", R"({"command":"ls"})"), toolResult("t2", R"("a")"), toolResult("t2", R"("b")"),
                toolResult("t9", R"("c")")},
            {{"read a", Kind::step, QStringLiteral("Read a")}, {"bash ls", Kind::step, QStringLiteral("Ran a command")},
                {"a", Kind::output}}},
        LineCase{"SecondEchoSaysTheMessageWasRead", true,
            {echo, R"({"type":"user","message":{"content":"plain string echo"}})"},
            {{"Claude Code read your message", Kind::info}}},
        LineCase{"ErrorResultWithText", true,
            {R"({"type":"result","is_error":true,"result":"Credit balance too low"})"},
            {{"Credit balance too low", Kind::error}}},
        LineCase{"CostOfARun", true, {R"({"type":"result","total_cost_usd":0.5})"}, {{"cost $0.50", Kind::info}}},
        LineCase{"KeysSpeltAsStoredFields", true,
            {toolUse("t1", "Bash", R"({"command":"make"})"),
                R"({"type":"user","message":{"content":[{"type":"tool_result","toolUseId":"t1","content":"first\nsecond","isError":true}]}})",
                R"({"type":"result","isError":true,"result":"Stopped","totalCostUsd":0.5})"},
            {{"bash make", Kind::step, QStringLiteral("Ran a command")}, {"first", Kind::outputError},
                {"Stopped", Kind::error}, {"cost $0.50", Kind::info}}}),
    CaseName());

// chopped(3) takes the final "]}}" off the tool call, so the call itself is complete but the event
// around it is not, and the whole line comes out as text. The lone byte C3 would begin a two-byte
// character and becomes one replacement character.
INSTANTIATE_TEST_SUITE_P(Truncated, AgentStreamDecoderTable,
    ::testing::Values(
        // A cut event is not an event: the person sees what came.
        LineCase{"CutEventIsText", true, {R"({"type":"assistant","message":{"content":[{"type":"text","text":"Hal)"},
            {{R"({"type":"assistant","message":{"content":[{"type":"text","text":"Hal)", Kind::agent}}},
        LineCase{"LoneBrace", true, {"{"}, {{"{", Kind::agent}}},
        LineCase{"CutMultiByteCharacter", false, {"caf\xc3"}, {{QStringLiteral("caf\uFFFD"), Kind::agent}}},
        LineCase{"CutToolCallLogsNoStep", true, {toolUse("t1", "Bash", R"({"command":"make"})").chopped(3)},
            {{QString::fromUtf8(toolUse("t1", "Bash", R"({"command":"make"})").chopped(3)), Kind::agent}}}),
    CaseName());

// Two outcomes are kept apart. A line that does not parse to a JSON object is shown as text, with
// each bad byte, such as FF or FE, turned into one replacement character. An object with missing
// or wrongly typed fields is still an event, so it logs less or nothing but never its raw JSON. A
// file_path of 3 does not fall back to the path key beside it. An is_error of "yes" counts as not
// set, so the last output line, "second", is logged as ordinary output.
INSTANTIATE_TEST_SUITE_P(Hostile, AgentStreamDecoderTable,
    ::testing::Values(LineCase{"InvalidUtf8InText", false, {"ok \xff\xfe done"},
                          {{QStringLiteral("ok \uFFFD\uFFFD done"), Kind::agent}}},
        LineCase{"InvalidUtf8InAStreamingAgentsText", true, {"ok \xff"}, {{QStringLiteral("ok \uFFFD"), Kind::agent}}},
        LineCase{"InvalidUtf8InsideAnEventIsNoEvent", true,
            {"{\"type\":\"assistant\",\"message\":{\"content\":[{\"type\":\"text\",\"text\":\"a\xff\"}]}}"},
            {{QStringLiteral(
                  "{\"type\":\"assistant\",\"message\":{\"content\":[{\"type\":\"text\",\"text\":\"a\uFFFD\"}]}}"),
                Kind::agent}}},
        LineCase{"HugeTextLineIsOneLine", false, {huge.toUtf8()}, {{huge, Kind::agent}}},
        LineCase{"HugeEventText", true,
            {R"({"type":"assistant","message":{"content":[{"type":"text","text":")" + huge.toUtf8() + R"("}]}})"},
            {{huge, Kind::agent}}},
        LineCase{
            "NestingBeyondTheParserIsText", true, {deeplyNested()}, {{QString::fromUtf8(deeplyNested()), Kind::agent}}},
        LineCase{"JsonArrayIsText", true, {R"([{"type":"result"}])"}, {{R"([{"type":"result"}])", Kind::agent}}},
        LineCase{
            "BareJsonValueIsText", true, {R"("quoted")", "12"}, {{R"("quoted")", Kind::agent}, {"12", Kind::agent}}},
        LineCase{"UnknownOrWrongKindOfType", true,
            {R"({"type":"stream_event","model":"x"})", R"({"model":"x"})", R"({"type":7})", R"({"type":null})",
                R"({"type":["system"],"model":"x"})"},
            {}},
        LineCase{"ModelThatIsNoText", true, {R"({"type":"system","model":{"name":"opus"}})"}, {}},
        LineCase{"ContentOfTheWrongKind", true,
            {R"({"type":"assistant","message":{"content":"a string"}})", R"({"type":"assistant","message":[]})",
                R"({"type":"assistant","message":null})", R"({"type":"assistant"})"},
            {}},
        LineCase{"ItemsOfTheWrongKindAreSkippedOthersKept", true,
            {R"({"type":"assistant","message":{"content":["x",7,null,{"type":"text","text":5},{"type":"text","text":"ok"}]}})"},
            {{"ok", Kind::agent}}},
        LineCase{"DetailKeyOfTheWrongTypeGivesNoDetail", true,
            {toolUse("t1", "Read", R"({"file_path":3,"path":"/x/y"})")},
            {{"read", Kind::step, QStringLiteral("Read a file")}}},
        LineCase{"NamelessToolWithoutInput", true,
            {R"({"type":"assistant","message":{"content":[{"type":"tool_use","id":"t1","input":"x"}]}})"},
            {{"tool", Kind::step}}},
        LineCase{"BashResultWithANonBooleanFlag", true,
            {toolUse("t1", "Bash", R"({"command":"make"})"),
                toolResult("t1", R"("first\nsecond")", R"(,"is_error":"yes")")},
            {{"bash make", Kind::step, QStringLiteral("Ran a command")}, {"second", Kind::output}}},
        LineCase{"ResultForAToolIdThatIsNoText", true,
            {toolUse("t1", "Bash", R"({"command":"make"})"),
                R"({"type":"user","message":{"content":[{"type":"tool_result","tool_use_id":1,"content":"x"}]}})"},
            {{"bash make", Kind::step, QStringLiteral("Ran a command")}}},
        LineCase{"ErrorResultWithoutText", true, {R"({"type":"result","is_error":true,"result":{}})"},
            {{"the agent reported an error", Kind::error}}},
        LineCase{"CostThatIsNoAmount", true,
            {R"({"type":"result","total_cost_usd":"0.5"})", R"({"type":"result","total_cost_usd":null})",
                R"({"type":"result","total_cost_usd":-1})"},
            {}}),
    CaseName());

// A tool result carries only the id of its call, so state.tools keeps the tool name under that id
// until the result arrives.
TEST(AgentStreamDecoder, ToolCallsAreRememberedUntilTheirResult)
{
    AgentStreamState state;
    // The log lines are ignored here; the call is made for what it leaves in the state.
    logged({toolUse("t1", "Read", R"({"file_path":"a"})"), toolUse("t2", "Bash", R"({"command":"ls"})")}, streaming(),
        state);
    EXPECT_EQ(state.tools.value(QStringLiteral("t1")), QStringLiteral("Read"));
    EXPECT_EQ(state.tools.value(QStringLiteral("t2")), QStringLiteral("Bash"));
    // A Read result logs nothing, yet its entry is dropped all the same. The call t2 has had no
    // result and must stay.
    logged({toolResult("t1", R"("x")")}, streaming(), state);
    EXPECT_FALSE(state.tools.contains(QStringLiteral("t1")));
    EXPECT_TRUE(state.tools.contains(QStringLiteral("t2")));
}

// The said list holds the agent's own words, apart from the log. Tool steps and blank lines add
// nothing to it.
TEST(AgentStreamDecoder, SaysTheTextOfEveryAgent)
{
    AgentStreamState state;
    // A line that is no JSON counts as speech even from a streaming agent.
    EXPECT_EQ(decodeAgentLine("not json", streaming(), state).said, QStringList{"not json"});
    // Two text items in one event stay two entries, in their order, and are not joined.
    EXPECT_EQ(
        decodeAgentLine(
            R"({"type":"assistant","message":{"content":[{"type":"text","text":"One."},{"type":"text","text":"Two."}]}})",
            streaming(), state)
            .said,
        (QStringList{"One.", "Two."}));
    EXPECT_EQ(decodeAgentLine("Applied edit to a.py", plainText(), state).said, QStringList{"Applied edit to a.py"});
    EXPECT_TRUE(decodeAgentLine("  ", plainText(), state).said.isEmpty());
    EXPECT_TRUE(decodeAgentLine(toolUse("t1", "Read", R"({"file_path":"a"})"), streaming(), state).said.isEmpty());
}

// An init event from an old enough version sets reportedCost to 0, so the next cost figure is
// counted from nothing. A newer version leaves reportedCost unset.
TEST(AgentStreamDecoder, OlderAgentVersionsStartTheirReportsAfreshOncePerRun)
{
    const QString init = QStringLiteral(R"({"type":"system","subtype":"init","claude_code_version":"%1"})");
    // The version parts have to be compared as numbers, from left to right. As text, "2.1.9" would
    // sort after "2.1.277", and "2.1.1000" and "10.0.0" before it. 2.0.300 is older although 300
    // exceeds 277, because the middle part decides first.
    const struct {
        const char* version;
        bool resets;
    } cases[] = {{"2.1.9", true}, {"2.0.300", true}, {"1.9.999", true}, {"2.1.277", false}, {"2.2.0", false},
        {"2.1.1000", false}, {"10.0.0", false}};
    for (const auto& c : cases) {
        // Each version needs its own state, since only the first init of a run is looked at.
        AgentStreamState state;
        const AgentStreamOutput out = decodeAgentLine(init.arg(c.version).toUtf8(), streaming(), state);
        // An unset optional never equals 0.0, so this is true only when a zero was really
        // reported.
        EXPECT_EQ(out.reportedCost == 0.0, c.resets) << c.version;
        EXPECT_TRUE(state.sawInit);
    }
    // The newer init comes first and uses up the one chance. The 2.1.9 after it would reset the
    // cost in a fresh run and must not do so here.
    AgentStreamState state;
    decodeAgentLine(init.arg("2.1.277").toUtf8(), streaming(), state);
    EXPECT_EQ(decodeAgentLine(init.arg("2.1.9").toUtf8(), streaming(), state).reportedCost, std::nullopt)
        << "a second init in the same run changes nothing";
}

// The agent reports a running total, so what a run spent is the figure minus the one reported
// before.
TEST(AgentStreamDecoder, CostIsTheIncreaseOverTheLastReport)
{
    // 0.8 after 0.5 means 0.3 was spent. 0.2 after 0.8 is lower than before, so the total has
    // started again from zero and the whole 0.2 counts.
    const struct {
        double reportedBefore;
        double figure;
        double spent;
    } cases[] = {{0, 0.5, 0.5}, {0.5, 0.8, 0.3}, {0.8, 0.2, 0.2}};
    for (const auto& c : cases) {
        AgentStreamState state;
        AgentStreamContext context = streaming();
        context.reportedCost = c.reportedBefore;
        const AgentStreamOutput out = decodeAgentLine(
            QStringLiteral(R"({"type":"result","total_cost_usd":%1})").arg(c.figure).toUtf8(), context, state);
        // The amount spent is a difference, and 0.8 − 0.5 is not exactly 0.3 in binary, so it is
        // compared with a tolerance. The figure passed through below can be compared exactly.
        EXPECT_DOUBLE_EQ(out.spent, c.spent) << c.figure;
        EXPECT_EQ(out.reportedCost, c.figure);
    }
    AgentStreamState state;
    AgentStreamContext context = streaming();
    // With 0.2 reported before, 0.7 means 0.50 for this run. Added to the earlier 1.0 that gives
    // the $1.50 in all.
    context.cost = 1.0;
    context.reportedCost = 0.2;
    context.hasFollowUps = true;
    EXPECT_EQ(decodeAgentLine(R"({"type":"result","total_cost_usd":0.7})", context, state).lines,
        (QList<Shown>{{QStringLiteral("cost $0.50 \u00B7 $1.50 in all"), Kind::info}}));
}

// The input may be closed on a result only when at least as many messages were echoed back as were
// sent. Closing it earlier would cut off a message still waiting to be read.
TEST(AgentStreamDecoder, ResultClosesTheInputOnceEveryMessageWasTaken)
{
    // One echo is decoded each time, so 0 and 1 sent messages are covered, while with 2 one is
    // still open.
    for (const int sent : {0, 1, 2}) {
        AgentStreamState state;
        AgentStreamContext context = streaming();
        context.sent = sent;
        decodeAgentLine(echo, context, state);
        EXPECT_EQ(state.taken, 1);
        EXPECT_EQ(decodeAgentLine(R"({"type":"result"})", context, state).closeInput, sent <= 1) << sent;
    }
}

// While planning, a Write below .claude/plans hands over its content as the plan and logs a fixed
// line in place of the path and counts. The same kind of call is an ordinary step in the table
// above, where planning is not set.
TEST(AgentStreamDecoder, PlanFileWhilePlanning)
{
    AgentStreamState state;
    AgentStreamContext context = streaming();
    context.planning = true;
    const AgentStreamOutput plan = decodeAgentLine(
        toolUse("t1", "Write", R"({"file_path":"/home/dev/.claude/plans/fix.md","content":"1. Guard it.\n"})"), context,
        state);
    // The content arrives unchanged, final newline included.
    EXPECT_EQ(plan.planFile, QStringLiteral("1. Guard it.\n"));
    EXPECT_EQ(plan.lines, (QList<Shown>{{"wrote the plan", Kind::step}}));
    EXPECT_FALSE(state.tools.contains(QStringLiteral("t1"))) << "the plan file is not a call to answer";
    // A content of 7 is no text, so there is no plan to hand over.
    const AgentStreamOutput other = decodeAgentLine(
        toolUse("t2", "Write", R"({"file_path":"/home/dev/.claude/plans/other.md","content":7})"), context, state);
    EXPECT_EQ(other.planFile, std::nullopt);
}

// The prefix is cut only where a slash follows it, and the result is then relative.
TEST(PathBelow, CutsTheFolderOnlyAtAFolderBoundary)
{
    EXPECT_EQ(pathBelow(worktree, worktree + "/src/a.c"), QStringLiteral("src/a.c"));
    EXPECT_EQ(pathBelow(worktree, worktree + "x/a.c"), worktree + "x/a.c");
    // The folder itself comes back whole, as nothing would be left to show after the cut.
    EXPECT_EQ(pathBelow(worktree, worktree), worktree);
    // A slash already at the end of the folder must not make the match look for a second one.
    EXPECT_EQ(pathBelow(worktree + u'/', worktree + "/src/a.c"), QStringLiteral("src/a.c"));
    // An empty folder is a prefix of any path; taken as a match, it would strip the leading slash
    // and make the path look relative.
    EXPECT_EQ(pathBelow(QString(), worktree + "/src/a.c"), worktree + "/src/a.c");
}

} // namespace agent_stream_decoder_test
} // namespace
