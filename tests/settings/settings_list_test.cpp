/*
 * Drives a SettingsList with key presses, clicks and direct calls, then checks the lines it
 * offers, its cursor, the stored values and the toast. The tests share a fixture whose model,
 * store and list belong together: a test changes the model or the Defaults, asks the list for its
 * lines again and compares their ids in order. A key acts on the line under the cursor, so a test
 * first opens the right pane, unfolds the section and moves the cursor there. The answer of a
 * press tells whether the list used the key or let it through.
 */
#include "agents/agent_args.h"
#include "agents/allowed_commands.h"
#include "missions/mission_list.h"
#include "model/drop_state.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "model/session.h"
#include "pulls/replies/saved_replies.h"
#include "support/settings_fixture.h"
#include "maker/app_release.h"
#include "settings/settings_list.h"
#include "support/records.h"
#include "support/wait.h"
#include "support/write_file.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {
// Its own names, apart from the files compiled with it.
namespace settings_list_test {

using Kind = SettingsLine::Kind;

class SettingsListTest : public ::testing::Test {
protected:
    // Declared before the list, which is built from its store: members are made in this order and
    // destroyed in reverse, so this one outlives the list.
    SettingsModel s;
    SettingsList list{*s.store, SettingsPane::github};

    QStringList lineIds()
    {
        QStringList ids;
        for (const SettingsLine& line : list.lines())
            ids.append(line.id());
        return ids;
    }

    bool press(ListKey key) { return list.press(key, list.lines()); }

    // Puts the cursor on the line with this id.
    void goTo(const QString& id)
    {
        // Gives -1 while the line's section is folded, so unfold first. The assertion leaves just
        // this helper, and the test runs on with the cursor where it was.
        const qsizetype index = lineIds().indexOf(id);
        ASSERT_GE(index, 0) << id.toStdString();
        list.setCursor(int(index));
    }

    std::optional<QString> toast() { return s.model.overlays().toast(); }
};

TEST_F(SettingsListTest, SectionsFoldAndUnfoldTheirLines)
{
    EXPECT_EQ(lineIds(), (QStringList{"account", "synced", "switch", "replies"})) << "panes open folded";
    goTo(QStringLiteral("replies"));
    EXPECT_TRUE(press(ListKey::space));
    // Three saved replies and the line for a new one join the four lines: 4 + 3 + 1 = 8.
    EXPECT_EQ(lineIds(),
        (QStringList{"account", "synced", "switch", "replies", "reply-0", "reply-1", "reply-2", "reply-new"}));
    EXPECT_TRUE(press(ListKey::enter));
    EXPECT_EQ(lineIds().size(), 4);

    list.tapItem(3, list.lines()[3].item);
    EXPECT_EQ(lineIds().size(), 8) << "a click folds too";

    // The missions model knows codex alone, so of the six agents listed below it is the one with
    // an arguments line.
    s.model.missions().setAgents({Records::agent(QStringLiteral("codex"))});
    s.model.repositories().setRepos({Records::repo(Records::site)});
    setAllowedCommands(Records::site, {QStringLiteral("make")});
    // The suggestions need both steps: a go.mod in the clone's folder and the checkout entry that
    // leads from the repository to that folder. The same entry gives the clone line under folders.
    writeFile(s.folder.path() + QStringLiteral("/site/go.mod"), "module site\n");
    Defaults::shared().set(QStringLiteral("checkout.") + Records::site, s.folder.path() + QStringLiteral("/site"));
    list.setPane(SettingsPane::missions);
    for (const char* id : {"agents", "commands", "folders"})
        list.toggleFold(QString::fromLatin1(id));
    EXPECT_EQ(lineIds(),
        (QStringList{"agent", "oneplace", "cap", "draftforyou", "agents", "agent-claude", "agent-codex",
            "agent-args-codex", "agent-gemini", "agent-crush", "agent-opencode", "agent-aider", "commands",
            "commands-repo", "command-make", "suggestion-go test", "suggestion-go vet", "suggestion-go build",
            "command-new", "folders", "worktrees", "clone-octo/site"}));

    list.setPane(SettingsPane::shortcuts);
    EXPECT_EQ(lineIds(), (QStringList{"keys", "key-Ctrl+K-search", "key-Ctrl+R-refresh", "key-1 – 6-pick an area"}))
        << "the shortcuts pane opens unfolded";
    const QList<SettingsLine> lines = list.lines();
    EXPECT_EQ(lines[1].shortcut.group, QStringLiteral("Everywhere"));
    EXPECT_EQ(lines[2].shortcut.group, std::nullopt);

    list.setCursor(3);
    list.setPane(SettingsPane::github);
    EXPECT_EQ(list.cursor(), 0) << "a new pane starts at its first line";
    EXPECT_TRUE(list.unfolded().isEmpty());
}

// The spy sits on one signal for the whole test and is cleared before the next change, so an
// earlier emission can't pass for a later one.
TEST_F(SettingsListTest, TheListHearsEveryChangeOfWhatItsLinesRead)
{
    QSignalSpy changed(&list, &SettingsList::changed);
    s.model.repositories().setLastSync(QDateTime::currentDateTimeUtc());
    // The sync time is waited for, while the three changes below must have been signalled by the
    // time their call returns.
    EXPECT_TRUE(waitUntil([&] { return !changed.isEmpty(); })) << "the sync time";
    changed.clear();
    s.model.session().setMe(Records::user(QStringLiteral("octo")));
    EXPECT_FALSE(changed.isEmpty()) << "the signed-in user";
    changed.clear();
    Defaults::shared().set(QStringLiteral("grainOn"), false);
    EXPECT_FALSE(changed.isEmpty()) << "a setting";
    changed.clear();
    s.model.savedReplies().add(QStringLiteral("New one"));
    EXPECT_FALSE(changed.isEmpty()) << "the saved replies";
}

TEST_F(SettingsListTest, CursorMovesWithinTheLinesAndKeysActOnTheLastWhenPastIt)
{
    EXPECT_TRUE(press(ListKey::up));
    EXPECT_EQ(list.cursor(), 0) << "up on the first line is used and stays";
    // Four lines, so indexes 0 to 3: three presses reach the last one and the fourth leaves the
    // cursor there.
    EXPECT_TRUE(press(ListKey::down));
    EXPECT_TRUE(press(ListKey::down));
    EXPECT_TRUE(press(ListKey::down));
    EXPECT_TRUE(press(ListKey::down));
    EXPECT_EQ(list.cursor(), 3) << "down on the last line is used and stays";

    list.setCursor(9);
    EXPECT_TRUE(press(ListKey::space)) << "acts on the last line, the replies section";
    EXPECT_TRUE(list.unfolded().contains(QStringLiteral("replies")));
    // A cursor past the end is kept as set. With the replies unfolded the last index is 7, but up
    // steps from the number itself: 20 - 1 = 19, not 6.
    list.setCursor(20);
    press(ListKey::up);
    EXPECT_EQ(list.cursor(), 19);

    // A pane without lines: the updates pane with no updater and no release notes.
    SettingsServices services = s.bareServices(s.loginItem);
    services.releaseTable = [] { return QList<Release>{}; };
    // Made before the list that uses it and so destroyed after it. The services are moved in, so
    // changes to them must come before this line.
    SettingsStore bare(std::move(services));
    SettingsList empty(bare, SettingsPane::updates);
    EXPECT_TRUE(empty.lines().isEmpty());
    for (const ListKey key : {ListKey::up, ListKey::down, ListKey::space, ListKey::del})
        EXPECT_FALSE(empty.press(key, empty.lines())) << "no lines: every key goes through";
}

TEST_F(SettingsListTest, ArrowsStepChoicesWithoutWrappingAndLeaveOtherRows)
{
    list.setPane(SettingsPane::general);
    goTo(QStringLiteral("textsize"));
    // The test sets the chosen option directly. The options run from 0 to 3, so right at 3 stays
    // at 3, while Return takes 3 on to 0.
    s.textSize = 0;
    EXPECT_TRUE(press(ListKey::left)) << "at the first option: used, nothing changes";
    EXPECT_EQ(s.textSize, 0);
    EXPECT_TRUE(press(ListKey::right));
    EXPECT_EQ(s.textSize, 1);
    s.textSize = 3;
    EXPECT_TRUE(press(ListKey::right));
    EXPECT_EQ(s.textSize, 3);
    EXPECT_TRUE(press(ListKey::enter));
    EXPECT_EQ(s.textSize, 0) << "Return cycles and wraps";

    goTo(QStringLiteral("grain"));
    EXPECT_FALSE(press(ListKey::left)) << "a switch lets arrows through";
    EXPECT_FALSE(press(ListKey::del));

    // A copy, so the flag doesn't touch the item on the pane. stepChoice is called without a key
    // here, so it has to refuse a disabled item itself.
    SettingItem disabled = *s.item("textsize");
    disabled.disabled = true;
    EXPECT_FALSE(list.stepChoice(disabled, 1));

    list.setPane(SettingsPane::notifications);
    goTo(QStringLiteral("reviews"));
    EXPECT_TRUE(press(ListKey::space)) << "a disabled row uses the key and does nothing";
    // The value alone would also be true had the press stored true, since that is the fallback
    // too; the missing entry shows that nothing was written.
    EXPECT_TRUE(Defaults::shared().boolValue(QStringLiteral("notify.reviews"), true));
    EXPECT_FALSE(Defaults::shared().contains(QStringLiteral("notify.reviews")));
}

TEST_F(SettingsListTest, SavedRepliesAreEditedRemovedAndAdded)
{
    list.toggleFold(QStringLiteral("replies"));
    goTo(QStringLiteral("reply-1"));
    EXPECT_TRUE(press(ListKey::enter));
    EXPECT_EQ(list.editingReply(), 1);
    EXPECT_TRUE(list.typing());
    // Entry 1 is emptied in place. Were it dropped, the reply at 2 would move to 1 while the
    // editor is still open there.
    list.setReplyText(QString(), 1);
    EXPECT_EQ(s.model.savedReplies().all().size(), 3) << "a cleared reply stays as an empty entry";
    list.setReplyText(QStringLiteral("a\nb"), 7);
    EXPECT_EQ(list.replyText(7), QString());

    // The editor is on reply 1 while reply 0 goes. After the removal index 1 means what was reply
    // 2, so an editor left open would write over the wrong text.
    goTo(QStringLiteral("reply-0"));
    EXPECT_TRUE(press(ListKey::del));
    EXPECT_EQ(list.editingReply(), -1) << "removing any reply closes the editor";
    EXPECT_EQ(s.model.savedReplies().all(), (QStringList{"", "Could you add a test that covers this?"}));
    EXPECT_EQ(toast(), QStringLiteral("Removed the saved reply"));
    // Past the two replies left, so it must change nothing; the count of 3 further down relies on
    // that.
    list.removeReply(5);

    goTo(QStringLiteral("reply-new"));
    EXPECT_FALSE(press(ListKey::del));
    EXPECT_TRUE(press(ListKey::space));
    EXPECT_TRUE(list.addingReply());
    list.setDraft(QStringLiteral("  Thanks!\n"));
    list.finishNewReply(true);
    EXPECT_EQ(s.model.savedReplies().all().last(), QStringLiteral("Thanks!"));
    EXPECT_FALSE(list.addingReply());
    EXPECT_TRUE(list.draft().isEmpty());

    list.beginNewReply();
    list.setDraft(QStringLiteral("Thanks!"));
    list.finishNewReply(true);
    EXPECT_EQ(s.model.savedReplies().all().size(), 3) << "a reply already saved is not added again";

    list.beginNewReply();
    list.setDraft(QStringLiteral("kept"));
    list.beginEditingReply(4, 0);
    EXPECT_FALSE(list.addingReply());
    EXPECT_EQ(list.draft(), QStringLiteral("kept")) << "editing a reply keeps the new reply's draft";
}

// Follows the choice of repository through three sources: the first one handed over, the one
// selected in the model, and one picked on this pane, which wins over the selection.
TEST_F(SettingsListTest, AllowedCommandsFollowTheShownRepository)
{
    // The signed-in name decides the short labels: octo/site becomes site, while names of other
    // owners stay whole.
    s.model.session().setMe(Records::user(QStringLiteral("octo")));
    s.model.repositories().setRepos({Records::repo(QStringLiteral("octo/app")), Records::repo(Records::site),
        Records::repo(QStringLiteral("Zed/Tools")),
        Records::repo(QStringLiteral("abc/a-repository-with-a-long-name"))});
    // Stored in lower case for a repository listed as Zed/Tools: the count of 1 below shows that
    // case doesn't matter.
    setAllowedCommands(QStringLiteral("zed/tools"), {QStringLiteral("make")});
    list.setPane(SettingsPane::missions);
    list.toggleFold(QStringLiteral("commands"));

    EXPECT_EQ(list.currentCommandsRepo(), QStringLiteral("octo/app")) << "nothing selected: the first repository";
    s.model.repositories().setSelectedRepo(Records::site);
    EXPECT_EQ(list.currentCommandsRepo(), Records::site);
    EXPECT_EQ(list.commandsRepoLabel(), QStringLiteral("site"));
    // This order, not the order handed over, is the one that left and right step through below.
    EXPECT_EQ(list.commandsRepoList(),
        (QList<std::pair<QString, int>>{
            {"Zed/Tools", 1}, {"abc/a-repository-with-a-long-name", 0}, {"octo/app", 0}, {"octo/site", 0}}));

    const QList<DropItem> items = list.commandsRepoItems();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0].title, QStringLiteral("Zed/Tools"));
    EXPECT_EQ(items[0].detail, QStringLiteral("1 command"));
    EXPECT_EQ(items[2].title, QStringLiteral("app"));
    EXPECT_EQ(items[2].detail, std::nullopt);
    EXPECT_TRUE(items[3].checked);
    EXPECT_FALSE(items[2].checked);
    items[0].action();
    EXPECT_EQ(list.currentCommandsRepo(), QStringLiteral("Zed/Tools"));
    // Back to the last of the four, index 3, as the start for the steps: right stays at 3, two
    // steps left give 2 and then 1.
    list.pickCommandsRepo(Records::site);

    goTo(QStringLiteral("commands-repo"));
    EXPECT_TRUE(press(ListKey::right));
    EXPECT_EQ(list.currentCommandsRepo(), Records::site) << "the last of the order stays";
    EXPECT_TRUE(press(ListKey::left));
    EXPECT_TRUE(press(ListKey::left));
    EXPECT_EQ(list.currentCommandsRepo(), QStringLiteral("abc/a-repository-with-a-long-name"));
    // The label cuts out the middle of the 33 characters: the first 15, an ellipsis and the last
    // 10 remain, which makes 26.
    EXPECT_EQ(list.commandsRepoLabel(), QStringLiteral("abc/a-repositor…-long-name"));
    // The counter goes up by one on Return, which doesn't step this choice as it does the text
    // size.
    const int menu = list.repoMenu();
    EXPECT_TRUE(press(ListKey::enter));
    EXPECT_EQ(list.repoMenu(), menu + 1);

    // This name isn't in the list, so it has no index to step from; even a step back lands on
    // index 0, Zed/Tools.
    list.pickCommandsRepo(QStringLiteral("gone/away"));
    EXPECT_EQ(list.repoDisplayName(QStringLiteral("gone/away")), QStringLiteral("gone/away"));
    list.stepCommandsRepo(-1);
    EXPECT_EQ(list.currentCommandsRepo(), QStringLiteral("Zed/Tools")) << "a repository that left steps from the first";

    goTo(QStringLiteral("command-new"));
    EXPECT_TRUE(press(ListKey::space));
    EXPECT_TRUE(list.addingCommand());
    // Goes to Zed/Tools, the current repository since the last step. The blanks around the draft
    // are cut, and the commands are read back in yet another spelling of the name.
    list.setCommandDraft(QStringLiteral("  npm test\t"));
    list.finishNewCommand(true);
    EXPECT_EQ(allowedCommands(QStringLiteral("ZED/TOOLS")), (QStringList{"make", "npm test"}));
    list.addCommand(QStringLiteral("make"));
    list.addCommand(QStringLiteral("   "));
    EXPECT_EQ(allowedCommands(QStringLiteral("zed/tools")).size(), 2);

    goTo(QStringLiteral("command-make"));
    EXPECT_TRUE(press(ListKey::enter)) << "Return on a command does nothing but is used";
    EXPECT_TRUE(press(ListKey::del));
    EXPECT_EQ(allowedCommands(QStringLiteral("zed/tools")), (QStringList{"npm test"}));
    EXPECT_EQ(toast(), std::nullopt);
}

// Suggestions depend on the clone and on the commands allowed at the time of the call: allowing
// one takes it off the list, removing the command brings it back.
TEST_F(SettingsListTest, SuggestionsBecomeCommandsAndBack)
{
    s.model.repositories().setRepos({Records::repo(Records::site)});
    writeFile(s.folder.path() + QStringLiteral("/site/go.mod"), "module site\n");
    Defaults::shared().set(QStringLiteral("checkout.") + Records::site, s.folder.path() + QStringLiteral("/site"));
    list.setPane(SettingsPane::missions);
    list.toggleFold(QStringLiteral("commands"));
    EXPECT_EQ(list.newSuggestions(), (QStringList{"go test", "go vet", "go build"}));

    goTo(QStringLiteral("suggestion-go vet"));
    EXPECT_FALSE(press(ListKey::del));
    EXPECT_TRUE(press(ListKey::enter));
    EXPECT_EQ(allowedCommands(Records::site), QStringList{"go vet"});
    EXPECT_EQ(list.newSuggestions(), (QStringList{"go test", "go build"}));
    list.removeCommand(QStringLiteral("go vet"));
    EXPECT_EQ(list.newSuggestions().size(), 3);

    // Without repositories there is none to show commands for: the label says none, and the added
    // command turns up on no line.
    s.model.repositories().setRepos({});
    EXPECT_EQ(list.newSuggestions(), QStringList{});
    list.addCommand(QStringLiteral("make"));
    EXPECT_EQ(list.commandsRepoLabel(), QStringLiteral("none"));
    EXPECT_FALSE(lineIds().contains(QStringLiteral("command-make")));
}

TEST_F(SettingsListTest, AgentLinesSayWhereEachAgentStands)
{
    s.model.missions().setAgents({Records::agent(QStringLiteral("claude")), Records::agent(QStringLiteral("codex"))});
    s.model.missions().setAgentID(QStringLiteral("claude"));
    const Agent claude = Records::agent(QStringLiteral("claude"));
    const Agent codex = Records::agent(QStringLiteral("codex"));
    const Agent gemini = Records::agent(QStringLiteral("gemini"));

    EXPECT_EQ(list.agentStatus(codex), QStringLiteral("codex · on your PATH"));
    EXPECT_EQ(list.agentStatus(gemini), QStringLiteral("not installed"));
    EXPECT_EQ(list.agentAction(claude).label, QStringLiteral("default"));
    EXPECT_FALSE(list.agentAction(claude).action);
    EXPECT_EQ(list.agentAction(gemini).label, std::nullopt) << "not looked up yet: no step";

    list.setPane(SettingsPane::missions);
    list.toggleFold(QStringLiteral("agents"));
    goTo(QStringLiteral("agent-codex"));
    EXPECT_TRUE(press(ListKey::enter));
    EXPECT_EQ(s.model.missions().agentID(), QStringLiteral("codex")) << "make default";

    // By now codex is both installed and the default, yet the policy comes first: the status names
    // the organization and the label is gone.
    s.manage({{"AllowedAgents", QJsonArray{"claude"}}});
    SettingsList managed(*s.store, SettingsPane::missions);
    EXPECT_EQ(managed.agentStatus(codex), QStringLiteral("not allowed · set by your organization"));
    EXPECT_EQ(managed.agentAction(codex).label, std::nullopt);
    EXPECT_EQ(managed.agentAction(gemini).label, std::nullopt);
}

// One cursor position serves the whole test: the arguments line of claude, index 6 with the agents
// unfolded, after four lines, the section and the agent itself.
TEST_F(SettingsListTest, AgentArgumentsAreCheckedStoredAndCleared)
{
    s.model.missions().setAgents({Records::agent(QStringLiteral("claude"))});
    const Agent claude = Records::agent(QStringLiteral("claude"));
    list.setPane(SettingsPane::missions);
    list.toggleFold(QStringLiteral("agents"));
    goTo(QStringLiteral("agent-args-claude"));
    EXPECT_FALSE(press(ListKey::del)) << "nothing stored: Delete goes through";

    EXPECT_TRUE(press(ListKey::enter));
    EXPECT_EQ(list.editingArgs(), QStringLiteral("claude"));
    EXPECT_TRUE(list.typing());
    list.setArgsDraft(QStringLiteral("  --model opus  "));
    const int tick = list.tick();
    list.saveAgentArgs(claude, true);
    EXPECT_EQ(agentArgs(QStringLiteral("claude")), QStringLiteral("--model opus"));
    EXPECT_EQ(toast(), QStringLiteral("Claude Code missions add --model opus"));
    EXPECT_EQ(list.editingArgs(), std::nullopt);
    EXPECT_GT(list.tick(), tick);

    list.editAgentArgs(6, claude);
    EXPECT_EQ(list.argsDraft(), QStringLiteral("--model opus"));
    list.setArgsDraft(QStringLiteral("--output-format=text"));
    const SettingsList::ArgsCheck reserved = list.argsCheck(QStringLiteral("claude"));
    EXPECT_EQ(reserved.words, QStringList{"--output-format=text"});
    ASSERT_TRUE(reserved.problem.has_value()) << "judged by the flag before the equals sign";
    EXPECT_EQ(reserved.warning, std::nullopt);
    list.saveAgentArgs(claude, true);
    EXPECT_EQ(list.editingArgs(), QStringLiteral("claude")) << "a reserved flag keeps the editor open";
    EXPECT_EQ(agentArgs(QStringLiteral("claude")), QStringLiteral("--model opus"));
    // With false the editor closes and the draft is dropped; with true, just above, the same draft
    // was refused and the editor stayed open.
    list.saveAgentArgs(claude, false);
    EXPECT_EQ(list.editingArgs(), std::nullopt);
    EXPECT_EQ(agentArgs(QStringLiteral("claude")), QStringLiteral("--model opus")) << "closing stores nothing";

    // With the editor closed the check reads the stored text, not the refused draft.
    EXPECT_EQ(list.argsCheck(QStringLiteral("claude")).text, QStringLiteral("--model opus"));
    EXPECT_TRUE(press(ListKey::del));
    EXPECT_EQ(agentArgs(QStringLiteral("claude")), QString());
    list.editAgentArgs(6, claude);
    list.setArgsDraft(QStringLiteral("--dangerously-skip-permissions"));
    EXPECT_TRUE(list.argsCheck(QStringLiteral("claude")).warning.has_value());
    list.cancelAgentArgs();
    EXPECT_EQ(agentArgs(QStringLiteral("claude")), QString()) << "cancelling stores nothing";

    list.editAgentArgs(6, claude);
    // A draft of blanks means no arguments: saving leaves no entry behind instead of storing an
    // empty text, and the toast is worded for that.
    list.setArgsDraft(QStringLiteral("   "));
    list.saveAgentArgs(claude, true);
    EXPECT_EQ(toast(), QStringLiteral("Claude Code runs with Quillmore's arguments only"));
    EXPECT_FALSE(Defaults::shared().contains(QStringLiteral("agentArgs.claude")));
}

TEST_F(SettingsListTest, CloneFoldersAreListedSortedAndForgotten)
{
    // Being b shortens b/x to x in the toast, while a/y keeps its owner.
    s.model.session().setMe(Records::user(QStringLiteral("b")));
    Defaults::shared().set(QStringLiteral("checkout.b/x"), QDir::homePath() + QStringLiteral("/code/x"));
    Defaults::shared().set(QStringLiteral("checkout.a/y"), QStringLiteral("/srv/y"));
    // Two entries that must not be listed: a name without an owner part, and a value that is a
    // number and not a path.
    Defaults::shared().set(QStringLiteral("checkout.noslash"), QStringLiteral("/srv/z"));
    Defaults::shared().set(QStringLiteral("checkout.c/n"), 3);
    // Sorted by repository, so a/y comes first though it was set second.
    EXPECT_EQ(list.cloneFolders(),
        (QList<std::pair<QString, QString>>{{"a/y", "/srv/y"}, {"b/x", QDir::homePath() + "/code/x"}}));
    EXPECT_EQ(SettingsList::shownPath(QDir::homePath() + QStringLiteral("/code/x")), QStringLiteral("~/code/x"));
    EXPECT_TRUE(SettingsList::worktreesPath().endsWith(QStringLiteral("/missions")));

    list.setPane(SettingsPane::missions);
    list.toggleFold(QStringLiteral("folders"));
    goTo(QStringLiteral("clone-b/x"));
    EXPECT_TRUE(press(ListKey::del));
    EXPECT_FALSE(Defaults::shared().contains(QStringLiteral("checkout.b/x")));
    EXPECT_EQ(toast(), QStringLiteral("Quillmore will look for the x clone again"));
    EXPECT_FALSE(lineIds().contains(QStringLiteral("clone-b/x")));
    list.forgetClone(QStringLiteral("a/y"));
    EXPECT_EQ(toast(), QStringLiteral("Quillmore will look for the a/y clone again"));
}

}
}
