/*
 * Checks where a reply goes when it is meant for the agent or the shell rather than for GitHub.
 * The text is typed in ask or shell mode and either starts a command in the mission's working
 * copy, is queued for a running mission, or is refused with a toast. The box's remaining text is
 * the common signal: empty when the text was taken, unchanged when it was refused. Commands really
 * run, through a script put in place of the login shell. SHELL, the managed policy and the
 * switches outlive a single step, so they are put back after use.
 */
#include "support/managed_policy.h"
#include "support/mission_maker.h"
#include "support/opening_support.h"
#include "support/test_section_switches.h"

#include "agenthelp/agent_help.h"
#include "pulls/replies/reply_box.h"
#include "process/shell_run.h"

#include "process/shell_env.h"

#include <QFile>
#include <QTemporaryDir>

namespace {
// Its own names, apart from the files compiled with it.
namespace reply_routing_integration_test {

QCoro::Task<> noReload() { co_return; }

// An open pull request of someone else whose mission may have a working copy
// in a temporary folder. The user's login shell is a script that notes its
// arguments in "shell-args" beside it and hands them to /bin/sh.
class ReplyRouting : public OpeningTest {
protected:
    ReplyRouting()
        : previousShell(qgetenv("SHELL"))
    {
        QFile shell(shells.filePath(QStringLiteral("login-shell")));
        shell.open(QIODevice::WriteOnly);
        // Writes one argument per line, which lets a test find "-c" followed by the command as a
        // whole. It then replaces itself with /bin/sh and the same arguments, so the command has
        // its real effect and exit code.
        shell.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$(dirname \"$0\")/shell-args\"\nexec /bin/sh \"$@\"\n");
        // Closing comes before the first run: it flushes the script, and a file still open for
        // writing can't be executed on some systems.
        shell.close();
        shell.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("SHELL", QFile::encodeName(shell.fileName()));
        // The shell environment is remembered between uses. Without forgetting it after SHELL has
        // changed, an earlier test's shell could still be the one that runs.
        ShellEnv::shared().forgetForTesting();
        Conversation item = conversation(5);
        item.author = QStringLiteral("octocat");
        box.setItem(item);
        box.setRepo(repo(QStringLiteral("octo/app")));
        box.setMe(QStringLiteral("me"));
        box.setCanStartMission(true);
        box.setAgentName(QStringLiteral("Claude Code"));
        box.setMissionTarget(MissionTarget{QStringLiteral("feature/tide"), 5, item.url, std::nullopt});
    }
    // Makes a mission whose target equals the box's own, so the box can match it to pull request
    // 5, and gives it the temporary folder as its working copy. `setMissions` replaces the whole
    // list, leaving this one as the only mission.
    Mission* missionWithWorkingCopy()
    {
        auto* mission = new Mission(
            Mission::Options{
                .prompt = QStringLiteral("Fix the login page"),
                .agent = Records::agent(QStringLiteral("claude")),
                .repo = Records::repo(QStringLiteral("octo/app")),
                .slug = QStringLiteral("fix-login"),
                .branch = QStringLiteral("mission/fix-login"),
                .target = box.missionTarget(),
            },
            &model.missions());
        MissionAccess(mission).setWorktree(folder.path());
        model.missions().setMissions({mission});
        return mission;
    }

    // Returns what is left in the box after sending: an empty string means the text was taken, the
    // typed text means it was refused.
    QString type(ReplyMode mode, const QString& text)
    {
        box.setReplyMode(mode);
        box.setReply(text);
        finish(box.send());
        return box.reply();
    }

    // The variable is restored before the environment is forgotten, so that whatever is read next
    // comes from the restored value.
    ~ReplyRouting() override
    {
        qputenv("SHELL", previousShell);
        ShellEnv::shared().forgetForTesting();
    }

    // The key is the repository and number of the conversation set in the constructor.
    QList<ShellRun*> runs() const { return agent.shellRuns(QStringLiteral("octo/app#5")); }

    QTemporaryDir folder;
    // The script and its "shell-args" note live here and not in `folder`, so they don't mix with
    // the files that commands create in the working copy.
    QTemporaryDir shells;
    QByteArray previousShell;
    AgentHelp agent{model.missions(), navigation, model.featureGate(), model.overlays()};
    ReplyBox box{
        model.pullActions(), agent, navigation, model.featureGate(), model.overlays(), [] { return noReload(); }};
};

TEST_F(ReplyRouting, ACommandRunsWithTheLoginShellInTheWorkingCopyAndEmptiesTheBox)
{
    missionWithWorkingCopy();
    struct Case {
        const char* name;
        ReplyMode mode;
        QString typed;
        QString command;
    };
    // In ask mode a leading dollar makes the text a command. The dollar and the blanks around the
    // rest are removed: "$   echo ask > ask.txt \t" runs as "echo ask > ask.txt".
    const Case cases[] = {
        {"shell mode", ReplyMode::shell, "pwd > shell.txt", "pwd > shell.txt"},
        {"a dollar in ask mode", ReplyMode::ask, "$   echo ask > ask.txt \t", "echo ask > ask.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(type(c.mode, c.typed), QString());
        ASSERT_FALSE(runs().isEmpty());
        EXPECT_EQ(runs().last()->command(), c.command);
        EXPECT_EQ(runs().last()->dir(), folder.path());
        // The command is still running when `send` returns, so its exit code and files can be read
        // only after this wait.
        ASSERT_TRUE(waitUntil([&] { return runs().last()->exit().has_value(); }));
        EXPECT_EQ(runs().last()->exit(), 0) << runs().last()->output().join(u'\n').toStdString();
    }
    QFile shell(folder.filePath(QStringLiteral("shell.txt")));
    ASSERT_TRUE(shell.open(QIODevice::ReadOnly));
    // The output of `pwd` is the proof that the command ran inside the working copy and didn't
    // merely have it recorded as its folder.
    EXPECT_EQ(QString::fromUtf8(shell.readAll()), folder.path() + u'\n');
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("ask.txt"))));
    QFile args(shells.filePath(QStringLiteral("shell-args")));
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    const QString noted = QString::fromUtf8(args.readAll());
    // "-c" and the full command on neighbouring lines show that the login shell was used and got
    // the command as one argument, not split at its blanks.
    EXPECT_TRUE(noted.contains(QStringLiteral("-c\npwd > shell.txt\n"))) << noted.toStdString();
    EXPECT_TRUE(noted.contains(QStringLiteral("-c\necho ask > ask.txt\n"))) << noted.toStdString();
}

TEST_F(ReplyRouting, TheTypedTextStaysWhenNothingRan)
{
    TestSectionSwitches comingSoon;
    comingSoon.read = true;
    comingSoon.off = {QStringLiteral("soon-missions")};
    TestSectionSwitches missionsOff;
    missionsOff.off = {QStringLiteral("missions")};

    // `sections` goes to the navigation and `features` to the feature gate; null leaves that one
    // without switches. The two refuse with different toasts.
    struct Case {
        const char* name;
        bool mission;
        const SectionSwitches* sections;
        const SectionSwitches* features;
        ReplyMode mode;
        QString typed;
        QString toast;
    };
    // A dollar with only blanks after it holds no command, so nothing runs and no toast appears.
    // The "no working copy" row is the only one without a mission; the others have one, so their
    // refusal comes from the switch or the empty command.
    const Case cases[] = {
        {"a dollar alone", true, nullptr, nullptr, ReplyMode::ask, "$  ", ""},
        {"no working copy", false, nullptr, nullptr, ReplyMode::shell, "ls",
            "There's no working copy for #5 on this computer. Ask the agent to bring it back first."},
        {"missions coming soon", true, &comingSoon, nullptr, ReplyMode::shell, "ls", "Missions are coming soon."},
        {"missions switched off", true, nullptr, &missionsOff, ReplyMode::shell, "ls",
            "Running missions is turned off for now, while we fix a problem."},
        {"asking while missions are switched off", true, nullptr, &missionsOff, ReplyMode::ask, "why?",
            "Running missions is turned off for now, while we fix a problem."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the mission left by the previous row, so that a row without one really has none.
        model.missions().setMissions({});
        if (c.mission)
            missionWithWorkingCopy();
        navigation.setSectionSwitches(c.sections);
        model.featureGate().setSwitches(c.features);
        // A toast from the previous row would otherwise still be there, and the first row's
        // expectation of no toast would depend on the order.
        model.overlays().dismissToast();
        EXPECT_EQ(type(c.mode, c.typed), c.typed);
        EXPECT_EQ(model.overlays().toast().value_or(QString()), c.toast);
    }
    // The switch objects are locals of this test, while the navigation and the gate belong to the
    // fixture and live longer. They must let go of the pointers before the locals are destroyed.
    navigation.setSectionSwitches(nullptr);
    model.featureGate().setSwitches(nullptr);
    EXPECT_TRUE(runs().isEmpty());
    EXPECT_TRUE(apiStandIn().requests().isEmpty()) << "nothing went to GitHub";
}

TEST_F(ReplyRouting, TheOrganisationsSwitchRefusesAsksAndCommandsAndTheTextStays)
{
    Mission* mission = missionWithWorkingCopy();
    // A running mission would accept a question, so only the policy can be the reason that the ask
    // is refused.
    MissionAccess(mission).setStatus(Mission::Status::of(Mission::Status::Kind::running));
    setManagedPolicy({{QStringLiteral("DisableMissions"), true}});
    for (const ReplyMode mode : {ReplyMode::ask, ReplyMode::shell}) {
        model.overlays().dismissToast();
        EXPECT_EQ(type(mode, QStringLiteral("ls")), QStringLiteral("ls"));
        EXPECT_EQ(model.overlays().toast(), QStringLiteral("Your organization turned off missions in Quillmore."));
    }
    // Lifted before the remaining checks, so that the policy doesn't reach the tests that run
    // after this one.
    setManagedPolicy({});
    EXPECT_TRUE(mission->queued().isEmpty());
    EXPECT_TRUE(runs().isEmpty());
    // Still the one mission made above: the refused ask didn't start a second one instead.
    EXPECT_EQ(model.missions().missions().size(), 1);
}

TEST_F(ReplyRouting, AnAgentThatRunsCommandsIsNotAskedWithOtherPeoplesTextAndTheTextStays)
{
    Mission* mission = missionWithWorkingCopy();
    MissionAccess access(mission);
    access.setStatus(Mission::Status::of(Mission::Status::Kind::running));
    // The refusal needs both parts: this agent, and text in the mission that came from somebody
    // else. The name given as untrusted is repeated in the toast, and taking it away further down
    // is enough to let the same question through.
    access.setAgent(Records::agent(QStringLiteral("crush")));
    access.setUntrusted(QStringLiteral("@octocat"));
    EXPECT_EQ(type(ReplyMode::ask, QStringLiteral("why is this slow?")), QStringLiteral("why is this slow?"));
    EXPECT_EQ(model.overlays().toast(),
        QStringLiteral("Crush runs commands without asking, so Quillmore doesn't send it text from @octocat. "
                       "Pick Claude Code or Codex in Settings › Missions."));
    EXPECT_TRUE(mission->queued().isEmpty());
    EXPECT_TRUE(mission->followUps().isEmpty());

    // The same mission without outside text hears the question.
    access.setUntrusted(std::nullopt);
    EXPECT_EQ(type(ReplyMode::ask, QStringLiteral("why is this slow?")), QString());
    EXPECT_EQ(mission->queued(), QStringList{QStringLiteral("why is this slow?")});

    // A new mission for somebody else's issue would carry the issue's text.
    model.missions().setMissions({});
    // The only agent on offer, so a new mission would have to use it and no other agent can take
    // its place.
    model.missions().setAgents({Records::agent(QStringLiteral("crush"))});
    Conversation issue = box.item();
    issue.isPR = false;
    box.setItem(issue);
    // With neither a mission nor a target, asking means starting a new mission. The issue is still
    // by octocat, so the refusal must come before that mission is created, and the list stays
    // empty.
    box.setMissionTarget(std::nullopt);
    model.overlays().dismissToast();
    EXPECT_EQ(type(ReplyMode::ask, QStringLiteral("fix it")), QStringLiteral("fix it"));
    EXPECT_EQ(model.overlays().toast(),
        QStringLiteral("Crush runs commands without asking, so Quillmore doesn't send it text from @octocat. "
                       "Pick Claude Code or Codex in Settings › Missions."));
    EXPECT_TRUE(model.missions().missions().isEmpty());
}

TEST_F(ReplyRouting, AskingARunningMissionHandsItTheText)
{
    Mission* mission = missionWithWorkingCopy();
    MissionAccess(mission).setStatus(Mission::Status::of(Mission::Status::Kind::running));
    // The mission gets the text trimmed, without the outer blanks and the line break, and the box
    // is emptied because the text has been taken.
    EXPECT_EQ(type(ReplyMode::ask, QStringLiteral("  why is this slow?\n")), QString());
    EXPECT_EQ(mission->queued(), QStringList{QStringLiteral("why is this slow?")}) << "not writable now: queued";
    EXPECT_EQ(model.missions().missions().size(), 1) << "no new mission";
}

} // namespace reply_routing_integration_test
} // namespace
