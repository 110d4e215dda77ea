// Questions and commands of the Code view for real: fake agents on real git
// answer through the repository's code mission, follow-ups keep to the
// spending cap, dismissing undoes the asked file, and typed commands run in
// the code mission's working copy.

#include "support/managed_policy.h"
#include "support/model_mission_fixture.h"

#include "agenthelp/code_asks.h"
#include "agenthelp/code_prompt.h"
#include "missions/mission_list.h"
#include "model/overlays.h"
#include "agenthelp/agent_help.h"
#include "process/shell_run.h"
#include "support/mission_access.h"

#include <QStandardPaths>

namespace {
// Its own names, apart from the files compiled with it.
namespace code_asks_integration_test {

// Runs the Code view's questions and commands against the fixture's model. Every ended run adds
// its mission to `ended`, so a mission that is followed up appears there several times, and
// runEnds tells its runs apart by counting.
class CodeAsksTest : public ModelMissionFixture {
protected:
    CodeAsksTest()
    {
        // The policy is set outside the model, so it is emptied before the first question as well
        // as after the test.
        setManagedPolicy({});
        model.missions().setAgents(
            {Agent::find(QStringLiteral("claude")).value(), Agent::find(QStringLiteral("crush")).value()});
        model.missions().setAgentID(QStringLiteral("claude"));
        QObject::connect(
            &model.missions(), &MissionList::missionEnded, [this](Mission* mission) { ended.append(mission); });
    }
    ~CodeAsksTest() override
    {
        // The policy and the stored cap outlive this object; left in place, they would switch off
        // missions or limit spending in the tests that follow.
        setManagedPolicy({});
        Defaults::shared().remove(QStringLiteral("missionCap"));
    }

    CodeAsks& asks() { return model.codeAsks(); }
    static GHRepo site() { return Records::repo(QStringLiteral("octo/site")); }
    static CodeSelection readme() { return {QStringLiteral("README.md"), {1, 1}, QStringLiteral("# Test")}; }
    // Null when the repository has no code mission that can still be used, for instance after its
    // mission was published.
    Mission* codeMission() { return asks().codeMission(QStringLiteral("octo/site")); }
    std::optional<CodeAsk> siteAsk() { return asks().ask(QStringLiteral("octo/site")); }
    QString toast() { return model.overlays().toast().value_or(QString()); }

    // Until the mission's `count`th run has ended.
    bool runEnds(Mission* mission, qsizetype count = 1)
    {
        // Counts from the start of the test, not from this call. A mission that has answered once
        // needs a count of 2 for its next run, or the wait would return at once.
        return waitUntil([&] { return ended.count(mission) >= count; }, 30000);
    }

    // A finished code mission that asked about README.md.
    Mission* answered()
    {
        // The fake agent has to be in place before the question, which starts the run.
        addAgent();
        asks().askAboutCode(QStringLiteral("What is this?"), readme(), site());
        Mission* mission = codeMission();
        // ASSERT_NE can't be used in a function that returns a value, so this only records the
        // failure and callers assert the result themselves.
        EXPECT_NE(mission, nullptr);
        if (mission) {
            EXPECT_TRUE(runEnds(mission)) << logOf(mission);
        }
        return mission;
    }

    // Builds the full text an agent is expected to get: the question, then the excerpt if lines
    // were selected, then the instructions, with a blank line between the parts. It uses the same
    // helpers as the product code, so their wording has to be checked elsewhere, as the stdin
    // check in the first test does for the excerpt.
    static QString prompt(const QString& question, const std::optional<CodeSelection>& selection = std::nullopt)
    {
        QString text = question;
        if (selection)
            text += QStringLiteral("\n\n") + codeExcerpt(selection->path, selection->lines, selection->code);
        return text + QStringLiteral("\n\n") + codeAskInstructions(QStringLiteral("octo/site"));
    }

    static QString worktreeFile(const Mission* mission, const QString& path)
    {
        // The mission must already have its working copy, since the path is dereferenced
        // unchecked. A file that can't be opened reads as empty text, just like an empty one.
        QFile file(*mission->worktree() + QLatin1Char('/') + path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

TEST_F(CodeAsksTest, TheFirstQuestionStartsACodeMissionWithTheAskedLines)
{
    Mission* mission = answered();
    ASSERT_NE(mission, nullptr);
    EXPECT_TRUE(mission->codeSession());
    EXPECT_EQ(model.missions().missions().first(), mission);
    EXPECT_EQ(mission->prompt(), prompt(QStringLiteral("What is this?"), readme()));
    // The last value is the length of the mission's log when the question was asked, and a new
    // mission starts at 0.
    EXPECT_EQ(
        siteAsk(), (CodeAsk{QStringLiteral("README.md"), {1, 1}, QStringLiteral("What is this?"), mission->id(), 0}));
    const QList<QStringList> runs = fakes.invocations(QStringLiteral("claude"));
    ASSERT_EQ(runs.size(), 1);
    // The agent reads its prompt as a JSON message.
    EXPECT_TRUE(stdinOf().contains(R"(What is this?\n\nAbout README.md, line 1:\n```\n# Test\n```\n\n(Asked in)"))
        << stdinOf().toStdString();

    // Kept with the other missions, marked as the code mission.
    model.fileWriter().flush();
    // The flush above comes first because this reads the file on disk, where a write still waiting
    // would be missed.
    const QJsonArray stored = missions_support::missionsFileEntries();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(stored.first().toObject().value(QLatin1String("codeSession")).toBool());

    // Another repository's name, even in another case, has none.
    EXPECT_EQ(asks().codeMission(QStringLiteral("Octo/site")), nullptr);
    // The name is compared whole, so one that merely begins with octo/site finds nothing.
    EXPECT_EQ(asks().codeMission(QStringLiteral("octo/site2")), nullptr);
}

TEST_F(CodeAsksTest, AQuestionWhileTheMissionRunsIsWrittenToIt)
{
    // This agent keeps its run going, so the later questions meet a mission that is still active.
    addStubbornAgent(QStringLiteral("claude"));
    asks().askAboutCode(QStringLiteral("Where is the login?"), std::nullopt, site());
    Mission* mission = codeMission();
    ASSERT_NE(mission, nullptr);
    EXPECT_EQ(siteAsk(), std::nullopt) << "a question without lines leaves the card alone";
    ASSERT_TRUE(waitUntil([&] { return mission->status().is(Status::running); }, 30000)) << logOf(mission);

    asks().askAboutCode(QStringLiteral("And the logout?"), std::nullopt, site());
    EXPECT_EQ(siteAsk(), std::nullopt);
    const QString sent = prompt(QStringLiteral("And the logout?"));
    // The text may have been handed over already or still be waiting its turn, depending on
    // timing, so either list will do.
    EXPECT_TRUE(mission->followUps().contains(sent) || mission->queued().contains(sent)) << logOf(mission);

    // Taken just before the question, because the card stores this length as the place where its
    // own answer begins.
    const qsizetype before = mission->log().size();
    asks().askAboutCode(QStringLiteral("What does line 1 say?"), readme(), site());
    EXPECT_EQ(siteAsk(),
        (CodeAsk{QStringLiteral("README.md"), {1, 1}, QStringLiteral("What does line 1 say?"), mission->id(), before}));
    // Three questions, one mission: a running code mission is written to and not replaced.
    EXPECT_EQ(model.missions().missions().size(), 1);
}

TEST_F(CodeAsksTest, APublishedCodeMissionMakesWayForANewOne)
{
    Mission* first = answered();
    ASSERT_NE(first, nullptr);
    // Setting the status is enough to retire the mission; nothing has to be pushed for codeMission
    // to stop returning it.
    MissionAccess(first).setStatus(Mission::Status::of(Status::published));
    ASSERT_EQ(codeMission(), nullptr);

    // The card's follow-up becomes a fresh question; the card keeps what it asked.
    const std::optional<CodeAsk> card = siteAsk();
    asks().followUpCodeAsk(QStringLiteral("Now add a footer"), site());
    Mission* second = codeMission();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // A follow-up carries no selection, so the new mission's prompt has no excerpt although the
    // card still shows README.md.
    EXPECT_EQ(second->prompt(), prompt(QStringLiteral("Now add a footer")));
    // The newest mission comes first, and the published one stays in the list.
    EXPECT_EQ(model.missions().missions(), (QList<Mission*>{second, first}));
    // The card is unchanged down to its mission id, so it still points at the first mission.
    EXPECT_EQ(siteAsk(), card);
    ASSERT_TRUE(runEnds(second)) << logOf(second);
}

TEST_F(CodeAsksTest, AFinishedCodeMissionIsFollowedUpWithinTheSpendingCap)
{
    // The helper below adds only the default agent, so the one for the crush case is added here.
    addAgent({.name = QStringLiteral("crush"), .standardOutput = "done\n"});
    Mission* mission = answered();
    ASSERT_NE(mission, nullptr);
    struct Case {
        const char* name;
        double cap;
        double cost;
        const char* agent;
        bool fromCard;
        QString refusal; // empty: the follow-up runs
    };
    const QString fullCap =
        QStringLiteral("This session has spent $5.00 of its $5 cap. Raise it in Settings \u203a Missions.");
    // The limit bites slightly early. With a $5 cap, a cost of 4.995 leaves half a cent and is
    // refused, while 4.98 leaves two cents and runs. A cap of 0 means none, so even 100 passes.
    // The 4.995 case checks only the start of the message, so it doesn't depend on how that sum is
    // rounded.
    const Case cases[] = {
        {"at the cap", 5, 5, "claude", false, fullCap},
        {"within a cent of it", 5, 4.995, "claude", false, QStringLiteral("This session has spent $")},
        {"at the cap, from the card", 5, 5, "claude", true, fullCap},
        {"two cents below it", 5, 4.98, "claude", false, {}},
        {"two cents below it, from the card", 5, 4.98, "claude", true, {}},
        {"no cap", 0, 100, "claude", true, {}},
        {"an agent without a spending limit", 5, 5, "crush", false, {}},
    };
    // The question in answered() was run 1. Only accepted cases raise the count, because a refused
    // one leaves the loop body before the wait.
    qsizetype runs = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Defaults::shared().set(QStringLiteral("missionCap"), c.cap);
        model.missions().setAgentID(QString::fromLatin1(c.agent));
        // Set anew for each case, so the result rests on the table and not on what an earlier run
        // left behind.
        MissionAccess(mission).setCost(c.cost);
        // Clears the previous refusal, which could otherwise pass for this case's message.
        model.overlays().dismissToast();
        // The case's name makes each question different, so a card or follow-up left by the case
        // before can't match.
        const QString question = QStringLiteral("Is it right? (%1)").arg(QString::fromLatin1(c.name));
        if (c.fromCard)
            asks().followUpCodeAsk(question, site());
        else
            asks().askAboutCode(question, readme(), site());
        // The card shows the question either way.
        ASSERT_TRUE(siteAsk());
        EXPECT_EQ(siteAsk()->question, question);
        if (!c.refusal.isEmpty()) {
            EXPECT_TRUE(toast().startsWith(c.refusal)) << toast().toStdString();
            EXPECT_FALSE(MissionList::isActive(*mission)) << "no run starts";
            continue;
        }
        ASSERT_TRUE(runEnds(mission, ++runs)) << logOf(mission);
        // Only the start is compared, since the excerpt, if there is one, and the instructions
        // follow the question.
        EXPECT_TRUE(mission->followUps().last().startsWith(question)) << logOf(mission);
    }
    EXPECT_EQ(model.missions().missions().size(), 1);

    // The card's follow-up asks the missions switch too.
    setManagedPolicy({{QStringLiteral("DisableMissions"), true}});
    model.overlays().dismissToast();
    asks().followUpCodeAsk(QStringLiteral("Once more"), site());
    EXPECT_EQ(toast(), QStringLiteral("Your organization turned off missions in Quillmore."));
    EXPECT_FALSE(MissionList::isActive(*mission));
    // Unlike a refusal for the cap, which still puts the question on the card, the missions switch
    // stops the follow-up before the card changes.
    EXPECT_NE(siteAsk()->question, QStringLiteral("Once more"));
}

TEST_F(CodeAsksTest, EveryEntryAsksTheMissionsSwitchAndNeedsAnAgent)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString toast;
    };
    const Case cases[] = {
        {"missions turned off",
            [] {
                setManagedPolicy({{QStringLiteral("DisableMissions"), true}});
            },
            QStringLiteral("Your organization turned off missions in Quillmore.")},
        {"no agent", [this] { model.missions().setAgents({}); },
            QStringLiteral("Install a coding agent in Settings \u203a Missions to ask here.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        // Both ways to ask are tried in each case, the second without an earlier card, and must
        // give the same message.
        const std::function<void()> entries[] = {
            [this] { asks().askAboutCode(QStringLiteral("Why?"), readme(), site()); },
            [this] { asks().followUpCodeAsk(QStringLiteral("Why?"), site()); },
        };
        for (const auto& entry : entries) {
            model.overlays().dismissToast();
            entry();
            EXPECT_EQ(toast(), c.toast);
        }
        // A refused question leaves neither a mission nor a card behind.
        EXPECT_TRUE(model.missions().missions().isEmpty());
        EXPECT_EQ(siteAsk(), std::nullopt);
    }
    // A command with the switch off makes nothing either.
    setManagedPolicy({{QStringLiteral("DisableMissions"), true}});
    model.overlays().dismissToast();
    asks().runCodeCommand(QStringLiteral("ls"), site());
    EXPECT_EQ(toast(), QStringLiteral("Your organization turned off missions in Quillmore."));
    EXPECT_TRUE(model.missions().missions().isEmpty());
    // The shell runs are looked up by the repository's key, which shows that the command wasn't
    // started outside a mission either.
    EXPECT_TRUE(model.agentHelp().shellRuns(CodeAsks::shellKey(QStringLiteral("octo/site"))).isEmpty());
}

TEST_F(CodeAsksTest, DismissingUndoesTheAskedFileOnlyWhileItCan)
{
    // git that notes its arguments, so that a checkout that should not run is seen.
    const QString git = QStandardPaths::findExecutable(QStringLiteral("git"));
    // The real git is looked up before the fake is added; in the other order the script could find
    // and run itself. It passes its arguments on unchanged, so the mission still works on a real
    // repository.
    fakes.add({.name = QStringLiteral("git"), .recordArguments = true, .script = "exec '" + git.toUtf8() + "' \"$@\""});
    Mission* mission = answered();
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(mission->changedFiles().contains(QStringLiteral("README.md"))) << logOf(mission);
    const QString changed = worktreeFile(mission, QStringLiteral("README.md"));
    // The agent must really have altered the file, or its return to "# Test\n" at the end would
    // prove nothing.
    ASSERT_NE(changed, QStringLiteral("# Test\n"));
    const QStringList undo{
        QStringLiteral("checkout"), QStringLiteral("HEAD"), QStringLiteral("--"), QStringLiteral("README.md")};
    const auto readmeCheckouts = [&] {
        qsizetype found = 0;
        // Only the last four arguments are compared, so options git is given before the subcommand
        // don't matter. A shorter call is compared whole and can't match.
        for (const QStringList& arguments : fakes.invocations(QStringLiteral("git")))
            found += arguments.mid(arguments.size() - undo.size()) == undo;
        return found;
    };

    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<void()> restore;
    };
    // Each case breaks one condition for the undo, dismisses the card, then puts the condition
    // right so the next question starts from a normal mission.
    const Case cases[] = {
        {"after a pull request was opened",
            [&] { MissionAccess(mission).setPrURL(QStringLiteral("https://github.com/octo/site/pull/9")); },
            [&] { MissionAccess(mission).setPrURL(std::nullopt); }},
        {"when the asked file is not among the changes",
            [&] { MissionAccess(mission).setChangedFiles({QStringLiteral("notes.txt")}); },
            [&] {
                MissionAccess(mission).setChangedFiles({QStringLiteral("README.md"), QStringLiteral("notes.txt")});
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(siteAsk());
        c.arrange();
        asks().dismissCodeAsk(site());
        EXPECT_EQ(siteAsk(), std::nullopt) << "the card goes all the same";
        c.restore();
        // Asked again about the file, so that the card is back.
        asks().askAboutCode(QStringLiteral("And now?"), readme(), site());
        // The run number is the first answer plus one for each question asked in this loop: index
        // 0 waits for run 2 and index 1 for run 3.
        ASSERT_TRUE(runEnds(mission, 1 + (&c - cases) + 1)) << logOf(mission);
    }
    // Checked after both cases and before the dismissal that does undo, so a checkout from either
    // case would show here.
    EXPECT_EQ(readmeCheckouts(), 0);

    asks().dismissCodeAsk(site());
    EXPECT_EQ(siteAsk(), std::nullopt);
    // The undo runs in the background, so the change list is waited on before the file is read.
    ASSERT_TRUE(waitUntil([&] { return !mission->changedFiles().contains(QStringLiteral("README.md")); }, 30000))
        << logOf(mission);
    EXPECT_EQ(worktreeFile(mission, QStringLiteral("README.md")), QStringLiteral("# Test\n"));
    EXPECT_TRUE(mission->changedFiles().contains(QStringLiteral("notes.txt"))) << "only the asked file goes back";
    EXPECT_EQ(readmeCheckouts(), 1);

    // Nothing is left to dismiss.
    asks().dismissCodeAsk(site());
    EXPECT_EQ(readmeCheckouts(), 1);
}

TEST_F(CodeAsksTest, ACommandWithoutACodeMissionMakesOneIdleMissionAndRunsThere)
{
    addAgent();
    // The fixture's login shell only reports PATH; commands need a real one.
    qputenv("SHELL", "/bin/sh");
    const QString key = CodeAsks::shellKey(QStringLiteral("octo/site"));
    asks().runCodeCommand(QStringLiteral("ls"), site());
    ASSERT_EQ(model.missions().missions().size(), 1);
    Mission* mission = model.missions().missions().first();
    // The command makes a code mission just to have a working copy; its prompt is a label, and no
    // agent is started for it.
    EXPECT_TRUE(mission->codeSession());
    EXPECT_EQ(mission->prompt(), QStringLiteral("Working copy for the Code view of octo/site"));

    // While it is still getting its copy ready, another command is turned away.
    ASSERT_FALSE(mission->worktree());
    asks().runCodeCommand(QStringLiteral("pwd"), site());
    EXPECT_EQ(toast(), QStringLiteral("There's no working copy of site on this computer yet."));
    EXPECT_EQ(model.missions().missions().size(), 1);

    // The first command is held until the copy is ready and then runs by itself. Exactly one run
    // is expected, so the pwd turned away above was not kept for later.
    ASSERT_TRUE(waitUntil([&] { return model.agentHelp().shellRuns(key).size() == 1; }, 30000)) << logOf(mission);
    ShellRun* run = model.agentHelp().shellRuns(key).first();
    EXPECT_EQ(run->command(), QStringLiteral("ls"));
    EXPECT_EQ(run->dir(), mission->worktree());
    // The exit value stays empty while the command runs, so the output is read only once it is
    // set.
    ASSERT_TRUE(waitUntil([&] { return run->exit().has_value(); }, 30000));
    EXPECT_TRUE(run->output().contains(QStringLiteral("README.md"))) << run->output().join(u'\n').toStdString();
    EXPECT_TRUE(fakes.invocations(QStringLiteral("claude")).isEmpty()) << "no agent ran";

    // The idle mission is the code mission now: the next command runs at once.
    EXPECT_EQ(codeMission(), mission);
    asks().runCodeCommand(QStringLiteral("pwd"), site());
    // No wait is needed this time: the copy exists, so the run is listed before the call returns.
    EXPECT_EQ(model.agentHelp().shellRuns(key).size(), 2);
    EXPECT_EQ(model.missions().missions().size(), 1);
}

TEST_F(CodeAsksTest, ACommandWithoutAnAgentOrWorkingCopyMakesNothing)
{
    // With no agent there is nothing to make a mission with, so ls gets the same message as a
    // command that comes while the copy is being prepared.
    model.missions().setAgents({});
    asks().runCodeCommand(QStringLiteral("ls"), site());
    EXPECT_EQ(toast(), QStringLiteral("There's no working copy of site on this computer yet."));
    EXPECT_TRUE(model.missions().missions().isEmpty());
}

}
}
