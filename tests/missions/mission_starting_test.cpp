/*
 * Checks what becomes of a text sent from the composer: a new mission, a follow-up to a finished
 * one, a message queued for a running one, or a refusal. The fixture builds an app model on a
 * manual clock with two repositories and a signed-in user. Tests fill the composer, call send, and
 * then read the mission, its log, the missions file and the toast. Stored settings and the
 * missions file outlive a model, so they are cleared for each test. The last tests cover plans,
 * finding a pull request's mission, and opening a mission or the composer.
 */
#include "agents/agent_args.h"
#include "agents/model_names.h"
#include "missions/issue_brief.h"
#include "support/missions_support.h"
#include "root/app_model.h"
#include "support/fresh_stored_state.h"
#include "platform/defaults.h"
#include "support/case_name.h"
#include "support/manual_clock.h"
#include "support/mission_access.h"
#include "support/records.h"
#include "support/task_wait.h"

#include <gtest/gtest.h>

// Nothing here starts a process: new missions carry outside text for an agent
// that runs commands without asking, unconfirmed, so the engine refuses them
// before any set-up, and messages go to missions that have no agent process.

using namespace missions_support;

namespace {
// Its own names, apart from the files compiled with it.
namespace mission_starting_test {

using Kind = Mission::Status::Kind;

using Records::site;

// An issue of the repository most tests use. Its author matters: where the composer has no quotes,
// the mission is marked with that name as the source of its outside text.
Conversation issueBy(const QString& author, qint64 number)
{
    Conversation issue;
    issue.number = number;
    issue.title = QStringLiteral("The login page crashes");
    issue.body = QStringLiteral("Open /login and press Enter twice.");
    issue.author = author;
    issue.repo = site;
    return issue;
}

class MissionStartingTest : public ::testing::Test {
protected:
    // The members below are built before this body runs, so model can be used here. load comes
    // last, when the file is empty and the repositories and the user are set.
    MissionStartingTest()
    {
        clearMissionsFile();
        // The settings that the tests write or depend on. A cap or an extra argument left over
        // from another test would change which messages are refused.
        for (const char* key : {"missionCap", "missionPlanFirst.octo/site", "missionPlanFirst.octo/docs",
                 "agentArgs.aider", "agentArgs.claude", "missionModel.octo/site.aider", "missionModel.octo/docs.aider"})
            Defaults::shared().remove(QString::fromLatin1(key));
        model.repositories().setRepos({Records::repo(site), Records::repo(QStringLiteral("octo/docs"))});
        model.session().setMe(Records::user(QStringLiteral("me")));
        finish(model.missions().load());
    }
    ~MissionStartingTest() override { clearMissionsFile(); }

    // The state is forced through MissionAccess, so the mission never ran and has no process.
    // untrusted names the source of its outside text, such as @someone, and is empty when it has
    // none.
    Mission* missionWith(Kind status, const char* agent = "claude", std::optional<QString> untrusted = std::nullopt)
    {
        Mission* mission = addMissionTo(model, QStringLiteral("Fix the login page"), QLatin1String(agent));
        MissionAccess(mission).setUntrusted(untrusted);
        MissionAccess(mission).setStatus(Mission::Status::of(status));
        return mission;
    }

    // The engine notes a refusal in the mission's log as an error line, so the number of these
    // lines tells whether a message was turned down.
    static QStringList errorLines(const Mission* mission)
    {
        QStringList lines;
        for (const Mission::Line& line : mission->log()) {
            if (line.kind == Mission::Line::Kind::error)
                lines.append(line.text);
        }
        return lines;
    }

    // The four things a new mission takes from the composer and uses up. The draft and the mission
    // being continued are not among them, because what happens to those differs from test to test.
    void expectComposerClear()
    {
        EXPECT_FALSE(model.composer().target());
        EXPECT_FALSE(model.composer().issue());
        EXPECT_FALSE(model.composer().attached());
        EXPECT_FALSE(model.composer().quotes());
    }

    // The order of these members matters. They are built from top to bottom and destroyed the
    // other way round, so the clock whose address goes into the model outlives it.
    FreshStoredState fresh;
    ManualClock clock;
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
};

TEST_F(MissionStartingTest, ANewMissionGoesFirstIntoTheListAndTheFileBeforeItsAgentStarts)
{
    addMissionTo(model, QStringLiteral("An older mission"));
    // Set for octo/site alone, while the composer is on octo/docs. The mission plans first only if
    // the flag is read for the repository it ends up in.
    Defaults::shared().set(QStringLiteral("missionPlanFirst.octo/site"), true);
    const MissionTarget pull{
        .branch = QStringLiteral("fix-login"), .pr = 12, .url = QStringLiteral("https://github.com/octo/site/pull/12")};
    model.composer().setTarget(MissionComposer::Target{Records::repo(site), pull});
    // A number without an attached conversation: the mission records 12, and its prompt stays the
    // bare text.
    model.composer().setIssue(MissionComposer::Issue{Records::repo(site), 12});
    model.composer().setRepo(Records::repo(QStringLiteral("octo/docs")));
    model.composer().setQuotes(QStringLiteral("@reviewer"));
    model.composer().setDraft(QStringLiteral("Fix the login page"));
    QList<qsizetype> entriesWhenListed;
    // The file is read while the signal is being handled, since a look after send could not tell
    // whether the list or the file changed first.
    QObject::connect(&model.missions(), &MissionList::missionsChanged, &model,
        [&] { entriesWhenListed.append(missionsFileEntries().size()); });

    model.composer().send(QStringLiteral("Fix the login page"), Records::agent("aider"), false);

    ASSERT_EQ(model.missions().missions().size(), 2);
    const Mission* mission = model.missions().missions().first();
    EXPECT_EQ(mission->prompt(), QStringLiteral("Fix the login page"));
    EXPECT_EQ(mission->agent().id, QStringLiteral("aider"));
    EXPECT_EQ(mission->repo().fullName, site) << "the pull request's repository wins over the composer's";
    EXPECT_EQ(mission->target(), pull);
    EXPECT_EQ(mission->issue(), 12);
    // The composer's quotes become the mission's mark for outside text. Together with an agent
    // that runs commands unasked, this mark causes the refusal checked further down.
    EXPECT_EQ(mission->untrusted(), QStringLiteral("@reviewer"));
    EXPECT_TRUE(mission->planning());
    EXPECT_EQ(mission->slug(), QStringLiteral("fix-the-login-page"));
    EXPECT_TRUE(mission->branch().startsWith(QStringLiteral("mission/fix-the-login-page-")));
    // The list is the mission's QObject parent and so deletes it along with itself.
    EXPECT_EQ(mission->parent(), &model.missions());

    model.fileWriter().flush();
    const QJsonArray saved = missionsFileEntries();
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved.at(0).toObject().value(QLatin1String("id")).toString(), idOf(mission));
    // The mission has already failed, but later changes wait for a second on the manual clock,
    // which does not move here. The file therefore still holds the first save.
    EXPECT_EQ(saved.at(0).toObject().value(QLatin1String("status")).toString(), QStringLiteral("preparing"))
        << "saved before the start";
    EXPECT_EQ(entriesWhenListed, QList<qsizetype>{0}) << "one list change, then the save";

    // The engine refused the unconfirmed outside text before setting anything up.
    EXPECT_TRUE(mission->status().is(Kind::failed));
    EXPECT_EQ(errorLines(mission).size(), 1);
    expectComposerClear();
    EXPECT_FALSE(model.composer().continuing());
    EXPECT_EQ(model.composer().draft(), QStringLiteral("Fix the login page")) << "the text is the composer's to clear";
}

// One way to fill the composer and the mission it should give. composerIssue is the number the
// composer names and attached the number of the conversation handed to it; the conversation counts
// when both are set and equal.
struct PromptCase {
    const char* name;
    const char* text;
    std::optional<qint64> composerIssue;
    std::optional<qint64> attached;
    const char* author;
    std::optional<QString> quotes;
    // 0: the text alone; 1: the issue's whole brief; 2: the text and the issue's context
    int prompt;
    // The composer's quotes if there are some, otherwise the author of the issue with an @ in
    // front.
    std::optional<QString> untrusted;
};

class MissionPromptTest : public MissionStartingTest, public ::testing::WithParamInterface<PromptCase> { };

TEST_P(MissionPromptTest, TheAttachedIssueCountsOnlyAsTheComposersIssue)
{
    const PromptCase& c = GetParam();
    // The 0 just fills the field for a case with nothing attached; such an issue is not handed to
    // the composer.
    const Conversation issue = issueBy(QString::fromLatin1(c.author), c.attached.value_or(0));
    if (c.composerIssue)
        model.composer().setIssue(MissionComposer::Issue{Records::repo(site), *c.composerIssue});
    if (c.attached)
        model.composer().setAttached(issue);
    model.composer().setQuotes(c.quotes);

    const QString text = QString::fromLatin1(c.text);
    model.composer().send(text, Records::agent("aider"), false);

    // The engine refuses these missions as well, because they hold outside text for aider. They
    // are in the list by then, so their prompt can still be read.
    ASSERT_EQ(model.missions().missions().size(), 1);
    const Mission* mission = model.missions().missions().first();
    // Built with the helpers from issue_brief.h, so the test settles which parts go into the
    // prompt and in what order, not their wording.
    const QString expected = c.prompt == 0 ? text
        : c.prompt == 1                    ? issueBrief(issue, QStringLiteral("me")).text
                                           : text + QStringLiteral("\n\n") + issueContext(issue, QStringLiteral("me"));
    EXPECT_EQ(mission->prompt(), expected);
    EXPECT_EQ(mission->untrusted(), c.untrusted);
    expectComposerClear();
}

// With 12 named and 13 attached, the prompt is the text alone. An empty text gives the brief with
// nothing before it; any other is followed by a blank line and the context. The quotes mark the
// mission even where the issue is ignored.
INSTANTIATE_TEST_SUITE_P(Cases, MissionPromptTest,
    ::testing::Values(
        PromptCase{"EmptyTextGivesTheBriefAlone", "", 12, 12, "someone", std::nullopt, 1, QStringLiteral("@someone")},
        PromptCase{"TextIsFollowedByTheContext", "Keep it small", 12, 12, "someone", std::nullopt, 2,
            QStringLiteral("@someone")},
        PromptCase{"TheComposersQuotesNameTheSource", "Keep it small", 12, 12, "someone", QStringLiteral("@ci"), 2,
            QStringLiteral("@ci")},
        PromptCase{"AnIssueOfTheUsersOwnCarriesNoOutsideText", "", 12, 12, "Me", QStringLiteral("@ci"), 1,
            QStringLiteral("@ci")},
        PromptCase{"AnotherNumberIsIgnored", "Keep it small", 12, 13, "someone", QStringLiteral("@ci"), 0,
            QStringLiteral("@ci")},
        PromptCase{"AnAttachmentWithoutAnIssueIsIgnored", "Keep it small", std::nullopt, 12, "someone",
            QStringLiteral("@ci"), 0, QStringLiteral("@ci")}),
    CaseName());

TEST_F(MissionStartingTest, TheModelIsTheOneTheExtraArgumentsNameElseTheRemembered)
{
    struct Case {
        const char* args;
        // The model stored for this agent in octo/docs. A model named in the extra arguments goes
        // before it.
        std::optional<QString> remembered;
        // When false, the agent's model flags are emptied, and then neither the arguments nor the
        // stored name give the mission a model.
        bool takesModels;
        std::optional<QString> model;
    };
    // In the second case the reserved flag voids the extra arguments as a whole, --model=big
    // included, so the stored small is used.
    const Case cases[] = {
        {"--model big", QStringLiteral("small"), true, QStringLiteral("big")},
        {"--model=big --message hi", QStringLiteral("small"), true, QStringLiteral("small")}, // reserved flag: no words
        {"", QStringLiteral("small"), true, QStringLiteral("small")},
        {"", std::nullopt, true, std::nullopt},
        {"--model big", QStringLiteral("small"), false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.args) + (c.takesModels ? "" : " (no models)"));
        // Both settings are written anew in each round, even when empty, so that no case sees the
        // values of the one before.
        Defaults::shared().set(QStringLiteral("agentArgs.aider"), QString::fromLatin1(c.args));
        setMissionModel(c.remembered, QStringLiteral("octo/docs"), QStringLiteral("aider"));
        Agent aider = Records::agent("aider");
        if (!c.takesModels)
            aider.modelFlags.clear();
        model.composer().setRepo(Records::repo(QStringLiteral("octo/docs")));
        // Sending uses the quotes up, so each round sets them again. They also keep aider from
        // starting, as the engine refuses outside text for it.
        model.composer().setQuotes(QStringLiteral("@ci"));
        model.composer().send(QStringLiteral("Tidy the docs"), aider, false);
        ASSERT_FALSE(model.missions().missions().isEmpty());
        EXPECT_EQ(model.missions().missions().first()->repo().fullName, QStringLiteral("octo/docs"));
        // New missions go to the front, so the first is the one of this round although the earlier
        // ones are still in the list.
        EXPECT_EQ(model.missions().missions().first()->model(), c.model);
    }
}

TEST_F(MissionStartingTest, WithoutARepositoryNothingStartsAndTheComposerKeepsWhatItHeld)
{
    // Takes away the two repositories the fixture set, leaving send no place to start a mission.
    model.repositories().setRepos({});
    model.composer().setQuotes(QStringLiteral("@ci"));
    const QUuid nobody = QUuid::createUuid();
    model.composer().setContinuing(nobody); // names no mission: ignored
    // The id matches no mission, so the text is treated as a new mission and fails for want of a
    // repository. The caller learns this from the result and the user from the toast, while the
    // quotes and the id stay for another try.
    EXPECT_EQ(model.composer().send(QStringLiteral("Fix the login page"), Records::agent("aider"), false),
        MissionComposer::Sent::refused);
    EXPECT_TRUE(model.missions().missions().isEmpty());
    EXPECT_TRUE(missionsFileEntries().isEmpty());
    EXPECT_EQ(model.overlays().toast(), QStringLiteral("No repository to start the mission in: add one first."));
    EXPECT_EQ(model.composer().quotes(), QStringLiteral("@ci"));
    EXPECT_EQ(model.composer().continuing(), nobody);
}

// A message to a running mission. Quotes for an agent that runs commands unasked need confirmed;
// without it the message is not queued and the mission stays unmarked.
struct MessageCase {
    const char* name;
    const char* agent;
    std::optional<QString> quotes;
    bool interrupt;
    bool confirmed;
    bool delivered;
    std::optional<QString> untrusted;
};

class MessageToActiveMissionTest : public MissionStartingTest, public ::testing::WithParamInterface<MessageCase> { };

// The missions have no agent process, so a message waits in the queue for the
// end of the run: what matters is whether it went and how the mission is marked.
TEST_P(MessageToActiveMissionTest, OutsideTextMarksTheMissionOrIsRefusedLeavingItAsItWas)
{
    const MessageCase& c = GetParam();
    Mission* mission = missionWith(Kind::running, c.agent);
    model.composer().setContinuing(mission->id());
    model.composer().setQuotes(c.quotes);

    // The composer's codex differs from the agents in the cases, so the last check can tell that
    // the mission kept its own.
    model.composer().send(QStringLiteral("Also check the footer"), Records::agent("codex"), c.interrupt, c.confirmed);

    EXPECT_EQ(model.missions().missions().size(), 1) << "no new mission";
    EXPECT_EQ(model.composer().continuing(), mission->id()) << "the composer stays with the mission";
    // The quotes are gone after a refusal too, unlike when there is no repository to start in.
    EXPECT_FALSE(model.composer().quotes());
    EXPECT_EQ(mission->queued(), c.delivered ? QStringList{QStringLiteral("Also check the footer")} : QStringList{});
    // An interrupting message asks for the queue to be sent once the run stops. A refused one must
    // not leave that request behind.
    EXPECT_EQ(mission->sendQueueOnStop(), c.delivered && c.interrupt);
    EXPECT_EQ(mission->untrusted(), c.untrusted);
    EXPECT_EQ(errorLines(mission).size(), c.delivered ? 0 : 1) << "a refusal says why";
    EXPECT_EQ(mission->agent().id, QLatin1String(c.agent)) << "the composer's agent is for new runs";
}

// The aider cases come in pairs: the same quoted message is refused with confirmed false and
// queued with it true, whether it interrupts or not. claude takes quoted text unconfirmed, and the
// mission is marked with its source.
INSTANTIATE_TEST_SUITE_P(Cases, MessageToActiveMissionTest,
    ::testing::Values(MessageCase{"Plain", "claude", std::nullopt, false, false, true, std::nullopt},
        MessageCase{"PlainInterrupting", "claude", std::nullopt, true, false, true, std::nullopt},
        MessageCase{"Quoted", "claude", QStringLiteral("@someone"), false, false, true, QStringLiteral("@someone")},
        MessageCase{
            "QuotedInterrupting", "claude", QStringLiteral("@someone"), true, false, true, QStringLiteral("@someone")},
        MessageCase{"QuotedToACommandRunner", "aider", QStringLiteral("@someone"), false, false, false, std::nullopt},
        MessageCase{
            "QuotedInterruptingACommandRunner", "aider", QStringLiteral("@someone"), true, false, false, std::nullopt},
        MessageCase{"QuotedToACommandRunnerConfirmed", "aider", QStringLiteral("@someone"), false, true, true,
            QStringLiteral("@someone")},
        MessageCase{"QuotedInterruptingACommandRunnerConfirmed", "aider", QStringLiteral("@someone"), true, true, true,
            QStringLiteral("@someone")}),
    CaseName());

TEST_F(MissionStartingTest, TheSpendingCapRefusesAFollowUpWithAToastAndLeavesTheMissionAlone)
{
    Defaults::shared().set(QStringLiteral("missionCap"), 5);
    Mission* mission = missionWith(Kind::done);
    // Half a cent below the cap is already refused, while the test in
    // mission_starting_integration_test.cpp gets through with 4.98. The limit is thus reached
    // slightly before the full amount.
    MissionAccess(mission).setCost(4.995);
    const qsizetype lines = mission->log().size();
    model.composer().setContinuing(mission->id());
    model.composer().setQuotes(QStringLiteral("@someone"));

    model.composer().send(QStringLiteral("Now the footer"), Records::agent("claude"), false);

    // Just the end of the toast is compared, which leaves out the amount spent.
    EXPECT_TRUE(model.overlays().toast().value_or(QString()).endsWith(
        QStringLiteral(" of its $5 cap. Raise it in Settings › Missions.")))
        << model.overlays().toast().value_or(QString()).toStdString();
    EXPECT_TRUE(mission->status().is(Kind::done));
    EXPECT_EQ(mission->log().size(), lines);
    EXPECT_TRUE(mission->followUps().isEmpty());
    // A follow-up stopped by the cap never reaches the mission, so its quotes must not mark it.
    EXPECT_FALSE(mission->untrusted());
    EXPECT_EQ(model.composer().continuing(), mission->id()) << "a refused follow-up leaves the composer as it was";
    EXPECT_EQ(model.missions().missions().size(), 1);
}

TEST_F(MissionStartingTest, TheCapCountsOnlyForAgentsThatTakeASpendingLimit)
{
    // Aider takes no limit: the follow-up gets past the cap and reaches the
    // engine, which refuses the mission's outside text for it unconfirmed.
    Defaults::shared().set(QStringLiteral("missionCap"), 5);
    // The mark is the mission's own, as the composer holds no quotes here. Outside text from an
    // earlier message is thus enough for a refusal.
    Mission* mission = missionWith(Kind::done, "aider", QStringLiteral("@someone"));
    MissionAccess(mission).setCost(50);
    model.composer().setContinuing(mission->id());

    model.composer().send(QStringLiteral("Now the footer"), Records::agent("aider"), false);

    EXPECT_FALSE(model.overlays().toast());
    // The cap answers with a toast, the engine with a line in the log. One error line and no toast
    // show that the engine refused.
    ASSERT_EQ(errorLines(mission).size(), 1);
    EXPECT_TRUE(errorLines(mission).first().startsWith(QStringLiteral("Aider runs commands without asking")));
    EXPECT_TRUE(mission->status().is(Kind::done));
}

TEST_F(MissionStartingTest, AQuotedFollowUpForACommandRunnerIsRefusedWithoutMarkingTheMission)
{
    // A command runner by nature, or through extra arguments that let it run anything.
    const struct {
        const char* agent;
        const char* extraArguments;
        const char* name;
    } cases[] = {
        {"aider", "", "Aider"},
        {"claude", "--dangerously-skip-permissions", "Claude Code"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.agent);
        // claude takes quoted text in the message cases above, yet not with these arguments: the
        // stored arguments count as well as the agent itself.
        setAgentArgs(QLatin1String(c.agent), QLatin1String(c.extraArguments));
        Mission* mission = missionWith(Kind::stopped);
        model.composer().setContinuing(mission->id());
        model.composer().setQuotes(QStringLiteral("@someone"));

        model.composer().send(QStringLiteral("Look at this report"), Records::agent(c.agent), false);

        // Apart from the one line in its log the mission is as before: no mark, still stopped, and
        // nothing added to its follow-ups.
        EXPECT_FALSE(mission->untrusted());
        EXPECT_TRUE(mission->status().is(Kind::stopped));
        EXPECT_TRUE(mission->followUps().isEmpty());
        ASSERT_EQ(errorLines(mission).size(), 1);
        EXPECT_TRUE(errorLines(mission).first().startsWith(
            QLatin1String(c.name) + QStringLiteral(" runs commands without asking")));
        EXPECT_TRUE(errorLines(mission).first().contains(QStringLiteral("@someone")));
        // The missions here are made with claude in both rounds. In the aider round this shows
        // that a refused follow-up does not hand the mission over to the composer's agent.
        EXPECT_EQ(mission->agent().id, QStringLiteral("claude"));
    }
}

TEST_F(MissionStartingTest, GoingAheadWithAPlanRespectsTheCapAndNeedsAPlan)
{
    Defaults::shared().set(QStringLiteral("missionCap"), 2);
    Mission* spent = missionWith(Kind::done);
    MissionAccess(spent).setPlanning(true);
    MissionAccess(spent).setPlan(QStringLiteral("1. Change the form"));
    // Exactly the cap. That counts as spent, so even a plan that is ready is not carried out.
    MissionAccess(spent).setCost(2);
    model.missions().continueMission(spent, std::nullopt);
    EXPECT_EQ(model.overlays().toast(),
        QStringLiteral("This mission has spent $2.00 of its $2 cap. Raise it in Settings › Missions."));
    EXPECT_TRUE(spent->status().is(Kind::done));

    // The first toast has to go, or the check below would find it and fail.
    model.overlays().dismissToast();
    Mission* noPlan = missionWith(Kind::done);
    const qsizetype lines = noPlan->log().size();
    // The edited text passed here does not take the place of a plan: the mission has none, so the
    // call changes nothing and shows no toast.
    model.missions().continueMission(noPlan, QStringLiteral("1. Do it"));
    EXPECT_FALSE(model.overlays().toast());
    EXPECT_EQ(noPlan->log().size(), lines) << "without a plan nothing runs";
    EXPECT_TRUE(noPlan->status().is(Kind::done));
}

TEST_F(MissionStartingTest, TheGoAheadIsTheEditedPlanTheBareWordOrThePlan)
{
    Mission* mission = missionWith(Kind::done);
    const Agent claude = Records::agent("claude");
    const Agent aider = Records::agent("aider");
    // Without a plan there is no go-ahead text, even when an edited one is passed in.
    EXPECT_FALSE(mission->goAheadText(claude, QStringLiteral("edited")));

    MissionAccess(mission).setPlan(QStringLiteral("1. Change the form"));
    EXPECT_EQ(mission->goAheadText(claude, std::nullopt), QStringLiteral("Carry out this plan:\n\n1. Change the form"))
        << "no session to continue";
    // A session counts for the agent that held it. From here on claude gets the short sentence,
    // while aider, which took no part in the session, still gets the whole plan.
    MissionAccess(mission).setSessionID(QStringLiteral("0b7e6c1a-5d2f-4e8b-9a3c-1f2e3d4c5b6a"));
    MissionAccess(mission).setSessionAgent(QStringLiteral("claude"));
    EXPECT_EQ(mission->goAheadText(claude, std::nullopt), QStringLiteral("Go ahead with the plan."));
    // An edited plan is written out in full even within the session, because the agent there knows
    // just the plan as it was.
    EXPECT_EQ(mission->goAheadText(claude, QStringLiteral("1. Only the form")),
        QStringLiteral("Carry out this plan:\n\n1. Only the form"));
    EXPECT_EQ(mission->goAheadText(aider, std::nullopt), QStringLiteral("Carry out this plan:\n\n1. Change the form"))
        << "another agent has not seen the plan";
}

TEST_F(MissionStartingTest, TheMissionOfAPullRequestIsTheFirstThatIsOnOrLeftSomething)
{
    // Adds each mission at the end, so the list keeps the order of these calls, on which the
    // search for the first match depends. The issue number is what missionForPull looks for: 7
    // finds the mission whose own pull request is 9.
    const auto startedFrom = [this](Kind status, qint64 issue) {
        auto* mission = new Mission(
            Mission::Options{
                .prompt = QStringLiteral("Fix it"),
                .agent = Records::agent("claude"),
                .repo = Records::repo(site),
                .issue = issue,
            },
            &model.missions());
        MissionAccess(mission).setStatus(Mission::Status::of(status));
        model.missions().setMissions(model.missions().missions() + QList<Mission*>{mission});
        return mission;
    };
    startedFrom(Kind::done, 7); // its worktree and pull request are gone
    Mission* withPull = startedFrom(Kind::stopped, 7);
    MissionAccess(withPull).setPrURL(QStringLiteral("https://github.com/octo/site/pull/9"));
    Mission* running = startedFrom(Kind::running, 7);
    Mission* withWorktree = startedFrom(Kind::failed, 8);
    MissionAccess(withWorktree).setWorktree(QStringLiteral("/tmp/worktree"));
    startedFrom(Kind::done, 10);

    // Of the three missions for 7, the first is done and has left nothing, so it is passed over.
    // The stopped one still has a pull request and comes before the running one.
    EXPECT_EQ(model.missions().missionForPull(site, 7), withPull);
    // A failed mission counts as long as it has a worktree.
    EXPECT_EQ(model.missions().missionForPull(site, 8), withWorktree);
    EXPECT_EQ(model.missions().missionForPull(site, 10), nullptr);
    EXPECT_EQ(model.missions().missionForPull(QStringLiteral("Octo/Site"), 7), nullptr) << "the name compares exactly";
    // Without its address the stopped mission has nothing left either, so the search goes on to
    // the next.
    MissionAccess(withPull).setPrURL(std::nullopt);
    EXPECT_EQ(model.missions().missionForPull(site, 7), running) << "a running mission needs no worktree";
}

TEST_F(MissionStartingTest, OpeningAMissionInOnePlaceShowsTheMissionsScreen)
{
    Mission* mission = missionWith(Kind::done);
    // With this setting on, opening a mission leads to the missions screen and selects it there.
    // The next test turns it off, and the panel is shown instead.
    model.navigation().setOnePlaceSetting(true);
    // The sheet and the target belong to a new mission. Both are set beforehand so that the test
    // can see them cleared.
    model.composer().setShowSheet(true);
    model.composer().setTarget(MissionComposer::Target{Records::repo(site), MissionTarget{}});
    // A counter that grows by one with each opening, so the check compares it with the value from
    // before the call.
    const int focus = model.composer().focusRequest();

    model.composer().openMission(mission);

    EXPECT_FALSE(model.composer().showSheet());
    EXPECT_EQ(model.navigation().section(), AppSection::missions);
    EXPECT_EQ(model.missions().selectedMission(), mission->id());
    EXPECT_EQ(model.missions().missionBoxFocus(), mission->id());
    EXPECT_EQ(model.composer().continuing(), mission->id());
    EXPECT_FALSE(model.composer().target());
    EXPECT_EQ(model.composer().focusRequest(), focus + 1);
}

TEST_F(MissionStartingTest, OpeningAMissionElsewhereShowsThePanelAtOnce)
{
    model.navigation().setOnePlaceSetting(false);
    // Hidden first, so that it has to be openMission that shows it.
    model.navigation().setShowMissionPanel(false);
    model.repositories().setSelectedRepo(QStringLiteral("octo/docs"));
    Mission* mission = missionWith(Kind::done); // of octo/site, not the repository shown
    const int focus = model.composer().focusRequest();

    model.composer().openMission(mission);

    EXPECT_TRUE(model.navigation().showMissionPanel());
    // Showing the panel is written to the stored settings as well, at once and without a step of
    // the clock.
    EXPECT_TRUE(Defaults::shared().boolValue(QStringLiteral("missionPanel")));
    EXPECT_EQ(model.composer().continuing(), mission->id());
    // In this mode the section and the selected mission play no part and stay as they were.
    EXPECT_EQ(model.navigation().section(), AppSection::inbox);
    EXPECT_FALSE(model.missions().selectedMission());
    EXPECT_EQ(model.composer().focusRequest(), focus + 1);
}

TEST_F(MissionStartingTest, TheComposerForANewMissionIsTheSheetOrThePanel)
{
    Mission* mission = missionWith(Kind::done);
    model.composer().setContinuing(mission->id());
    model.navigation().setOnePlaceSetting(true);
    // The sheet is for a new mission, so opening it drops the one being continued.
    model.composer().open();
    EXPECT_TRUE(model.composer().showSheet());
    EXPECT_FALSE(model.composer().continuing());
    EXPECT_EQ(model.composer().focusRequest(), 1);

    model.composer().setShowSheet(false);
    model.navigation().setOnePlaceSetting(false);
    model.navigation().setShowMissionPanel(false);
    // Set again because the first opening cleared it. The panel, unlike the sheet, keeps the
    // mission it was continuing.
    model.composer().setContinuing(mission->id());
    model.composer().open();
    EXPECT_TRUE(model.navigation().showMissionPanel());
    EXPECT_FALSE(model.composer().showSheet());
    EXPECT_EQ(model.composer().continuing(), mission->id());
    // Both ways of opening raise the same counter, which gave 1 after the first call in this new
    // model.
    EXPECT_EQ(model.composer().focusRequest(), 2);
}

} // namespace mission_starting_test
} // namespace
