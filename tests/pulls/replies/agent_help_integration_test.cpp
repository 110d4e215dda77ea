// The conversation's agent for real: fake agents on real git hand comments
// to missions, refuse what they must, and try refused commands again once
// the person allowed them.

#include "support/managed_policy.h"
#include "support/model_mission_fixture.h"

#include "agents/allowed_commands.h"
#include "missions/mission_list.h"
#include "model/overlays.h"
#include "platform/defaults.h"
#include "agenthelp/agent_help.h"
#include "process/shell_run.h"
#include "pulls/timeline/agent_approval.h"
#include "pulls/timeline/agent_entries.h"
#include "pulls/timeline/agent_texts.h"
#include "support/mission_access.h"
#include "ui/kit/styled_button.h"
#include "ui/timeline/agent_work_block.h"
#include "ui/timeline/approval_row.h"

#include <QApplication>

namespace {
// Its own names, apart from the files compiled with it.
namespace agent_help_integration_test {

// A claude session that ran a command the repository does not allow yet.
const QByteArray refusedSession = R"({"type":"system","subtype":"init","model":"opus","session_id":"s1"}
{"type":"assistant","message":{"role":"assistant","content":[{"type":"tool_use","id":"t1","name":"Bash","input":{"command":"npm test -- --watch"}}]}}
{"type":"user","message":{"role":"user","content":[{"type":"tool_result","tool_use_id":"t1","content":"This command requires approval","is_error":true}]}}
{"type":"assistant","message":{"role":"assistant","content":[{"type":"text","text":"I could not run the tests."}]}}
{"type":"result","subtype":"success","is_error":false,"total_cost_usd":0.01,"result":"I could not run the tests."}
)";

// The same session id with a tool result that is no error, so nothing in this run waits for
// approval. It replaces the refused session before the retry.
const QByteArray passingSession = R"({"type":"system","subtype":"init","model":"opus","session_id":"s1"}
{"type":"assistant","message":{"role":"assistant","content":[{"type":"tool_use","id":"t1","name":"Bash","input":{"command":"npm test"}}]}}
{"type":"user","message":{"role":"user","content":[{"type":"tool_result","tool_use_id":"t1","content":"12 passing"}]}}
{"type":"assistant","message":{"role":"assistant","content":[{"type":"text","text":"The tests pass."}]}}
{"type":"result","subtype":"success","is_error":false,"total_cost_usd":0.01,"result":"The tests pass."}
)";

// Ties the mission fixture to the conversation's agent. The helpers all speak of pull request 7 in
// octo/site, so whatever one of them sends, another can find again.
class AgentHelpTest : public ModelMissionFixture {
protected:
    AgentHelpTest()
    {
        // The policy is set through a free function and not held by the fixture, so each test
        // begins by clearing it.
        setManagedPolicy({});
        // Two agents that differ in one respect the tests need: crush runs commands without
        // asking, and is therefore refused text from other people. Claude is the default, and a
        // test switches to crush where that matters.
        model.missions().setAgents(
            {Agent::find(QStringLiteral("claude")).value(), Agent::find(QStringLiteral("crush")).value()});
        model.missions().setAgentID(QStringLiteral("claude"));
        // A mission is appended once per finished run, so the same pointer can be in the list
        // several times. runEnds() counts on that.
        QObject::connect(
            &model.missions(), &MissionList::missionEnded, [this](Mission* mission) { ended.append(mission); });
    }
    // Clears the policy here as well, because a failed assertion leaves the test body early and
    // would skip any cleanup written there.
    ~AgentHelpTest() override { setManagedPolicy({}); }

    AgentHelp& help() { return model.agentHelp(); }
    static Conversation pull() { return Records::pull(QStringLiteral("octo/site"), 7); }
    static GHRepo site() { return Records::repo(QStringLiteral("octo/site")); }
    // The head names the repository the pull request comes from. Left out, the target names none.
    static MissionTarget target(std::optional<QString> head = std::nullopt)
    {
        return MissionTarget{QStringLiteral("main"), 7, pull().url, head};
    }

    // Hands alice's comment made at `at` to the conversation's agent.
    bool sendComment(const QString& body, const QString& at, std::optional<MissionTarget> to = target())
    {
        // The key joins author and time, as in "alice@2026-01-01T10:00:00Z". Two sends with the
        // same time are therefore the same comment, whatever their body says. The second "alice"
        // names whose text the agent is being given.
        return help().sendToAgent(workOnCommentPrompt(QStringLiteral("alice"), body, 7, true), site(), pull(), to,
            QStringLiteral("me"), AgentHelp::Comment{commentKey(QStringLiteral("alice"), at), QStringLiteral("alice")});
    }

    // Builds an equal target afresh on each call. Tests call it after a send or a command has made
    // the mission, and then keep the pointer through its later runs.
    Mission* conversationMission() { return help().missionFor(QStringLiteral("octo/site"), target(), 7); }

    // No toast reads as an empty string, so a missing message fails the comparison and not the
    // access.
    QString toast() { return model.overlays().toast().value_or(QString()); }

    // Until the mission's `count`th run has ended.
    bool runEnds(Mission* mission, qsizetype count = 1)
    {
        // Counts the finished runs of this mission alone, and "at least" lets a run that ended
        // before the call satisfy it at once. A follow-up needs a count of 2, since 1 is already
        // met by the first run.
        return waitUntil([&] { return ended.count(mission) >= count; }, 30000);
    }
};

TEST_F(AgentHelpTest, ACommentStartsAMissionAndALaterOneFollowsItUp)
{
    addAgent();
    ASSERT_TRUE(sendComment(QStringLiteral("Rename the flag."), QStringLiteral("2026-01-01T10:00:00Z")));
    Mission* mission = conversationMission();
    ASSERT_NE(mission, nullptr);
    EXPECT_EQ(mission->sentComments(), QStringList{QStringLiteral("alice@2026-01-01T10:00:00Z")});
    EXPECT_EQ(mission->untrusted(), QStringLiteral("alice")) << "the comment is outside text";
    // The first run has to be over before the next send, so that the second comment reaches a
    // finished mission and starts a run of its own.
    ASSERT_TRUE(runEnds(mission)) << logOf(mission);
    ASSERT_TRUE(mission->status().is(Status::done)) << logOf(mission);

    // A comment's follow-up does the work, whatever the repository's plan-first setting.
    Defaults::shared().set(QStringLiteral("missionPlanFirst.octo/site"), true);
    ASSERT_TRUE(sendComment(QStringLiteral("And the docs, please."), QStringLiteral("2026-01-01T11:00:00Z")));
    EXPECT_EQ(model.missions().missions().size(), 1) << "the same mission takes it";
    // Looked at straight after the send, while the follow-up is fresh. The plan and the agent's
    // input are checked once that run has ended, so plan-first is ruled out at the start, in the
    // result and in what the agent was told.
    EXPECT_FALSE(mission->planning());
    ASSERT_TRUE(runEnds(mission, 2)) << logOf(mission);
    Defaults::shared().remove(QStringLiteral("missionPlanFirst.octo/site"));
    EXPECT_FALSE(mission->plan()) << logOf(mission);
    EXPECT_FALSE(stdinOf().contains("Plan only")) << stdinOf().toStdString();
    EXPECT_EQ(mission->sentComments(),
        (QStringList{QStringLiteral("alice@2026-01-01T10:00:00Z"), QStringLiteral("alice@2026-01-01T11:00:00Z")}));

    // The conversation shows both asks, each with its own run.
    QStringList asked;
    // The entries also hold the work of each run, so only the asks are collected. Both labels read
    // alike because they name the comment's author and not its time; two of them show that the
    // asks were not merged.
    for (const AgentEntry& entry : missionEntries(*mission)) {
        if (entry.kind == AgentEntry::Kind::asked)
            asked << askedLabel(entry.text, entry.agent).label;
    }
    EXPECT_EQ(
        asked, (QStringList{"asked claude to work on alice's comment", "asked claude to work on alice's comment"}));
}

TEST_F(AgentHelpTest, TheSameCommentSentTwiceToARunningMissionIsRecordedOnce)
{
    addStubbornAgent(QStringLiteral("claude"));
    ASSERT_TRUE(sendComment(QStringLiteral("Rename the flag."), QStringLiteral("2026-01-01T10:00:00Z")));
    Mission* mission = conversationMission();
    // The second send must arrive while the agent is still at work. After the run had ended it
    // would test a follow-up instead.
    ASSERT_TRUE(waitUntil([&] { return mission->status().is(Status::running); }, 30000)) << logOf(mission);
    // The same author and time give the same key. The send is still accepted, but the list keeps
    // one entry.
    ASSERT_TRUE(sendComment(QStringLiteral("Rename the flag."), QStringLiteral("2026-01-01T10:00:00Z")));
    EXPECT_EQ(mission->sentComments(), QStringList{QStringLiteral("alice@2026-01-01T10:00:00Z")});
}

TEST_F(AgentHelpTest, ARefusedSendRecordsNothing)
{
    addAgent();
    // A finished mission of the pull request that spent its cap.
    ASSERT_TRUE(help().sendToAgent(QStringLiteral("Fix the login"), site(), pull(), target(), QStringLiteral("me")));
    Mission* mission = conversationMission();
    ASSERT_TRUE(runEnds(mission)) << logOf(mission);
    // The log length is the baseline. A refused send must not add to it, not even a prompt.
    const qsizetype runs = mission->log().size();

    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::optional<MissionTarget> to;
        QString toast;
    };
    // Each row switches on one reason to refuse and leaves the others off, so the toast shows
    // which check spoke. For the cap, the finished run's $0.42 lies above the 0.3 set here.
    const Case cases[] = {
        {"the spending cap", [&] { Defaults::shared().set(QStringLiteral("missionCap"), 0.3); }, target(),
            "This pull request's agent has spent $0.42 of its $0 cap. Raise it in Settings \u203a Missions."},
        {"the organisation's switch",
            [&] {
                setManagedPolicy({{QStringLiteral("DisableMissions"), true}});
            },
            target(), "Your organization turned off missions in Quillmore."},
        {"an agent that runs commands without asking", [&] { model.missions().setAgentID(QStringLiteral("crush")); },
            target(),
            "Crush runs commands without asking, so Quillmore doesn't send it text from alice. "
            "Pick Claude Code or Codex in Settings \u203a Missions."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        // Removes the previous row's message, which could otherwise be mistaken for this one's.
        model.overlays().dismissToast();
        EXPECT_FALSE(sendComment(QStringLiteral("Rename it"), QStringLiteral("2026-01-02T10:00:00Z"), c.to));
        EXPECT_EQ(toast(), c.toast);
        // Recording comes after the checks. If it came first, the comment would count as sent
        // although no agent had seen it, and the mission would carry alice's name for text it does
        // not hold.
        EXPECT_TRUE(mission->sentComments().isEmpty());
        EXPECT_EQ(mission->untrusted(), std::nullopt);
        EXPECT_EQ(mission->log().size(), runs) << "nothing ran";
        // All three settings are put back after each row, whichever one it changed, so that no row
        // is refused for the reason of the one before.
        Defaults::shared().remove(QStringLiteral("missionCap"));
        setManagedPolicy({});
        model.missions().setAgentID(QStringLiteral("claude"));
    }
    // A refusal must not start a second mission either.
    EXPECT_EQ(model.missions().missions().size(), 1);
}

TEST_F(AgentHelpTest, AnotherPersonsForkIsOutsideTextForAnAgentThatRunsCommandsWithoutAsking)
{
    model.missions().setAgentID(QStringLiteral("crush"));
    struct Case {
        const char* name;
        std::optional<QString> head;
        bool sent;
    };
    // No comment is sent here; the fork alone makes the text an outsider's. The part before the
    // slash is held against the user, "me", so "me/site" passes and "alice/site" does not. A
    // deleted fork has no owner to match and is refused.
    const Case cases[] = {
        {"someone else's fork", QString("alice/site"), false},
        {"a deleted fork", QString("a deleted fork"), false},
        {"the user's own fork", QString("me/site"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.overlays().dismissToast();
        // Starts each row with an empty list, so that whether it is empty afterwards tells if this
        // row made a mission.
        model.missions().setMissions({});
        addAgent({.name = QStringLiteral("crush"), .standardOutput = "done\n"});
        EXPECT_EQ(
            help().sendToAgent(QStringLiteral("Fix it"), site(), pull(), target(c.head), QStringLiteral("me")), c.sent);
        EXPECT_EQ(model.missions().missions().isEmpty(), !c.sent);
        if (!c.sent) {
            EXPECT_EQ(toast(),
                QStringLiteral("Crush runs commands without asking, so Quillmore doesn't send it text from ") + *c.head
                    + QStringLiteral(". Pick Claude Code or Codex in Settings \u203a Missions."));
        }
        // Waits out a run that was started, so it does not go on into whatever follows.
        for (Mission* mission : model.missions().missions())
            waitUntil([&] { return runIsOver(mission); }, 30000);
    }
}

TEST_F(AgentHelpTest, ARefusedCommandIsAllowedFromTheApprovalRowAndRunAgain)
{
    addAgent({.standardOutput = refusedSession, .script = "true"});
    ASSERT_TRUE(help().sendToAgent(QStringLiteral("Run the tests"), site(), pull(), target(), QStringLiteral("me")));
    Mission* mission = conversationMission();
    ASSERT_TRUE(runEnds(mission)) << logOf(mission);

    QList<AgentEntry> entries = missionEntries(*mission);
    // Searches from the end because the latest run's work comes last. It captures `entries` by
    // reference: once the list is read again after the retry, the same lambda finds the new run.
    const auto latestWork = [&] {
        for (qsizetype i = entries.size() - 1; i >= 0; --i)
            if (entries[i].kind == AgentEntry::Kind::work)
                return entries[i];
        return AgentEntry{};
    };
    AgentWorkBlock block(mission, latestWork().lines, true);
    // The block is never shown, so it gets its size by hand, with the height it asks for at that
    // width.
    block.resize(640, block.heightForWidth(640));
    ApprovalRow* row = block.approvalRow();
    ASSERT_NE(row, nullptr) << logOf(mission);
    EXPECT_EQ(row->message(), QStringLiteral("claude needs your OK to run npm test -- --watch"));
    ASSERT_NE(row->button(), nullptr);
    // The message quotes the whole command, but the button offers the shorter "npm test". That is
    // also what ends up in the allowed list, without "-- --watch".
    EXPECT_EQ(row->button()->text(), QStringLiteral("allow npm test \u2192"));

    // The fake agent is replaced before the click, because the click starts the second run.
    // Replaced later, the agent might still play the refused session.
    addAgent({.standardOutput = passingSession, .script = "true"});
    // The block only emits a request; this connection makes the click allow the command and start
    // the retry.
    QObject::connect(&block, &AgentWorkBlock::allowRequested, &help(), &AgentHelp::allowAndRetry);
    row->button()->click();
    // The command is stored for the repository by the time the click returns, before the retry has
    // ended.
    EXPECT_EQ(allowedCommands(QStringLiteral("octo/site")), QStringList{QStringLiteral("npm test")});
    ASSERT_TRUE(runEnds(mission, 2)) << logOf(mission);
    EXPECT_TRUE(textsOf(mission, Kind::prompt).contains(QStringLiteral("Allowed npm test. Please try again.")));
    const QList<QStringList> runs = fakes.invocations(QStringLiteral("claude"));
    ASSERT_GE(runs.size(), 2);
    // The last call is the retry. Finding the command among its arguments shows that the
    // permission reaches the agent itself and is not merely stored.
    EXPECT_TRUE(runs.last().join(u' ').contains(QStringLiteral("npm test"))) << runs.last().join(u' ').toStdString();

    // The new run is the latest, and nothing waits for approval any more.
    entries = missionEntries(*mission);
    block.setRun(latestWork().lines, true);
    EXPECT_EQ(block.approvalRow(), nullptr);
    // The row and the rule behind it are checked apart, so a hidden row cannot cover for an
    // approval that is still pending.
    EXPECT_FALSE(CommandApproval::of(*mission, latestWork().lines).has_value());
}

TEST_F(AgentHelpTest, AFirstCommandMakesAWorkingCopyAndRunsThereOnceItIsReady)
{
    // The fixture's login shell only reports PATH; commands need a real one.
    qputenv("SHELL", "/bin/sh");
    // Commands are filed under this key, and shellRuns() finds them again only by the same one.
    const QString key = QStringLiteral("octo/site#7");
    ASSERT_TRUE(
        help().runInWorkingCopy(QStringLiteral("git rev-parse --abbrev-ref HEAD"), site(), pull(), target(), key));
    Mission* mission = conversationMission();
    ASSERT_NE(mission, nullptr);
    EXPECT_EQ(mission->prompt(), QStringLiteral("Working copy for pull request #7"));
    // The command waits for the working copy, so the list may be empty at first. The emptiness
    // check has to come before first(), and the exit code is set only once the command has ended.
    ASSERT_TRUE(waitUntil(
        [&] {
            const QList<ShellRun*> runs = help().shellRuns(key);
            return !runs.isEmpty() && runs.first()->exit().has_value();
        },
        30000))
        << logOf(mission);
    ShellRun* run = help().shellRuns(key).first();
    EXPECT_EQ(run->dir(), mission->worktree().value_or(QString()));
    EXPECT_EQ(run->exit(), 0) << run->output().join(u'\n').toStdString();
    // value(0) gives an empty string when there was no output, so the check fails instead of
    // reading past the end.
    EXPECT_TRUE(run->output().value(0).startsWith(QStringLiteral("mission/"))) << "on the mission's own branch";
    EXPECT_TRUE(missionEntries(*mission).isEmpty()) << "a working copy alone asks nothing";

    // A mission that lost its working copy runs nothing and says whom to ask.
    MissionAccess(mission).setWorktree(std::nullopt);
    MissionAccess(mission).setPrURL(QStringLiteral("https://github.com/octo/site/pull/7"));
    model.overlays().dismissToast();
    EXPECT_FALSE(help().runInWorkingCopy(QStringLiteral("ls"), site(), pull(), target(), key));
    EXPECT_EQ(
        toast(), QStringLiteral("There's no working copy for #7 on this computer. Ask claude to bring it back first."));
    // The one run is the earlier command's; the refused one leaves no trace in the list.
    EXPECT_EQ(help().shellRuns(key).size(), 1);
}

} // namespace agent_help_integration_test
} // namespace
