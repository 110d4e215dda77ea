/*
 * Checks the rows a SettingsStore builds from the app's state: which are offered, in what order,
 * how they read, and what activating one changes. A typical test changes a default, the model or
 * the policy, then fetches the row again by its id and compares it. Switches are kept in
 * Defaults::shared(), missions, agents and repositories in the model, and organisation locks in a
 * ManagedDefaults. Where the set of host services itself matters, a test builds its own store from
 * bareServices() and adds only the hooks it needs.
 */
#include "agents/agent_args.h"
#include "agents/allowed_commands.h"
#include "missions/mission_list.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "model/session.h"
#include "pulls/replies/saved_replies.h"
#include "support/settings_fixture.h"
#include "support/mission_access.h"
#include "support/records.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

namespace {
// Its own names, apart from the files compiled with it.
namespace settings_catalogue_test {

using Kind = SettingItem::Control::Kind;

class SettingsCatalogueTest : public ::testing::Test {
protected:
    // The test framework builds a new fixture for each test, so the model, the store and the login
    // item start fresh every time.
    SettingsModel s;

    // Puts a single mission in the list, replacing whatever was there. One is enough to bring back
    // the rows that are hidden while missions are held back.
    void addMission()
    {
        MissionList& list = s.model.missions();
        auto* mission = new Mission(Mission::Options{.prompt = QStringLiteral("fix it"),
                                        .agent = Records::agent(QStringLiteral("claude")),
                                        .repo = Records::repo(Records::site),
                                        .slug = QStringLiteral("fix"),
                                        .branch = QStringLiteral("mission/fix"),
                                        .clock = &s.clock},
            &list);
        list.setMissions({mission});
    }
};

TEST_F(SettingsCatalogueTest, EveryPaneHoldsItsRowsInOrder)
{
    // The whole list is compared, so a row that is added, dropped or moved fails here. A new row
    // needs its id put in at the right place.
    EXPECT_EQ(s.ids(SettingsPane::general),
        (QStringList{"login", "menubar", "hotkey", "spotlight", "textsize", "grain", "motion"}));
    EXPECT_EQ(s.ids(SettingsPane::github), (QStringList{"account", "synced", "switch", "replies"}));
    EXPECT_EQ(
        s.ids(SettingsPane::notifications), (QStringList{"banners", "reviews", "mentions", "yours", "missionbanners"}));
    EXPECT_EQ(s.ids(SettingsPane::missions),
        (QStringList{"agent", "oneplace", "cap", "draftforyou", "agents", "commands", "folders"}));
    EXPECT_EQ(s.ids(SettingsPane::shortcuts), (QStringList{"keys"}));
    EXPECT_EQ(s.ids(SettingsPane::updates), QStringList{}) << "no updater on this platform";

    // These are the texts of a fresh model, with nobody signed in and nothing synced yet.
    EXPECT_EQ(s.item("account")->control.text, QStringLiteral("not signed in"));
    EXPECT_EQ(s.item("synced")->detail, QStringLiteral("Every minute and Ctrl+R · last at not yet"));
    EXPECT_EQ(s.item("replies")->summary, QStringLiteral("3 saved"));
    EXPECT_EQ(s.item("keys")->summary, QStringLiteral("3 shortcuts"));
    EXPECT_EQ(s.item("folders")->summary, QStringLiteral("worktrees, clones"));
    EXPECT_EQ(s.item("commands")->summary, std::nullopt) << "no repositories, no summary";
}

TEST_F(SettingsCatalogueTest, HostHooksDecideWhichRowsAreOffered)
{
    // The bare services leave out the optional host hooks. Compared with the full list in the test
    // above, "hotkey", "spotlight" and "textsize" are gone.
    s.store = std::make_unique<SettingsStore>(s.bareServices(s.loginItem));
    EXPECT_EQ(s.ids(SettingsPane::general), (QStringList{"login", "menubar", "grain", "motion"}));
    // Stored as on deliberately: the row must say "unavailable" whatever the stored value is,
    // because the host can't show banners.
    Defaults::shared().set(QStringLiteral("notify.on"), true);
    const SettingItem banners = *s.item("banners");
    EXPECT_EQ(banners.control.kind, Kind::info) << "no switch that says on while nothing is shown";
    EXPECT_EQ(banners.control.text, QStringLiteral("unavailable"));
    // The groups depend on banners that can really be shown, so the stored main switch doesn't
    // enable them.
    EXPECT_TRUE(s.item("reviews")->disabled);
    EXPECT_EQ(s.item("keys")->summary, QStringLiteral("0 shortcuts"));
}

TEST_F(SettingsCatalogueTest, NotificationGroupsWaitForTheMainSwitchAndKeepTheirValues)
{
    // One group is stored as off and the others have nothing stored, which reads as on. The loop
    // can then tell a kept value from one that is forced off together with the main switch.
    Defaults::shared().set(QStringLiteral("notify.mentions"), false);
    for (const char* id : {"reviews", "mentions", "yours", "missionbanners"}) {
        const SettingItem group = *s.item(QString::fromLatin1(id));
        EXPECT_TRUE(group.disabled) << id;
        // Being disabled and being off are separate: "reviews" is disabled here and still on, so
        // its value is ready when the main switch comes on.
        EXPECT_EQ(group.control.isOn(), QLatin1String(id) != QLatin1String("mentions")) << id;
    }
    // Nothing is stored for the main switch yet, which counts as off, so activating it turns it
    // on.
    activate(*s.item("banners"));
    EXPECT_TRUE(Defaults::shared().boolValue(QStringLiteral("notify.on")));
    for (const char* id : {"reviews", "mentions", "yours", "missionbanners"})
        EXPECT_FALSE(s.item(QString::fromLatin1(id))->disabled) << id;
    // Goes from the stored false to true, which shows that the group can be used again.
    activate(*s.item("mentions"));
    EXPECT_TRUE(Defaults::shared().boolValue(QStringLiteral("notify.mentions")));
}

TEST_F(SettingsCatalogueTest, ComingSoonMissionsKeepOnlyWhatWorksWithoutThem)
{
    s.holdMissionsBack(true);
    // The agent rows stay because agents also draft reviews. "oneplace", "cap" and "commands" only
    // matter for missions and go.
    EXPECT_EQ(s.ids(SettingsPane::missions), (QStringList{"agent", "draftforyou", "agents", "folders"}));
    EXPECT_EQ(s.item("agent")->detail, QStringLiteral("Drafts reviews for you."));
    EXPECT_EQ(s.ids(SettingsPane::notifications), (QStringList{"banners", "reviews", "mentions", "yours"}));

    // An existing mission still needs its cap, its allowed commands and its banners, so those rows
    // return although missions are held back.
    addMission();
    EXPECT_EQ(
        s.ids(SettingsPane::missions), (QStringList{"agent", "cap", "draftforyou", "agents", "commands", "folders"}))
        << "with a mission only the one-place switch goes";
    EXPECT_TRUE(s.ids(SettingsPane::notifications).contains(QStringLiteral("missionbanners")));

    s.holdMissionsBack(false);
    EXPECT_EQ(s.item("agent")->detail, QStringLiteral("Runs new missions."));
}

TEST_F(SettingsCatalogueTest, OrganisationLocksShowAsInformation)
{
    s.manage({{"DisableMissions", true}, {"AllowedAgents", QJsonArray{"claude", "codex"}}});
    const SettingItem managed = *s.item("managedmissions");
    EXPECT_EQ(managed.control.kind, Kind::info);
    EXPECT_EQ(managed.control.text, QStringLiteral("off · set by your organization"));
    // The lock's row leads the pane, so the reason is read before the rows it affects.
    EXPECT_EQ(s.ids(SettingsPane::missions).first(), QStringLiteral("managedmissions"));

    s.model.missions().setAgents({Records::agent(QStringLiteral("claude"))});
    // With a policy the total is the number of allowed agents, not of known ones: claude is
    // installed, codex isn't, so 1 of 2.
    EXPECT_EQ(s.item("agents")->summary, QStringLiteral("1 of 2 allowed installed"));

    s.model.missions().setAgents({});
    // An empty list is a rule of its own: no agent is allowed. It is not the same as a missing
    // key, which leaves the agents unrestricted.
    s.manage({{"AllowedAgents", QJsonArray{}}});
    EXPECT_EQ(s.item("agent")->control.text, QStringLiteral("none allowed"));
    EXPECT_EQ(s.item("agents")->summary, QStringLiteral("0 of 0 allowed installed"));
    // manage() replaces the whole policy instead of adding to it, so the earlier DisableMissions
    // no longer holds.
    EXPECT_FALSE(s.item("managedmissions").has_value());
}

TEST_F(SettingsCatalogueTest, APolicyFileThatCantBeVerifiedSaysWhyAndStillLocks)
{
    // In a temporary folder, the file is never root's alone.
    const QString folder = s.folder.path() + QStringLiteral("/policy");
    const QString file = folder + QStringLiteral("/managed.json");
    // One key is a lock that holds even unverified, DisableMissions. The other, grainOn, is a
    // plain setting outside the four groups named in the message below.
    writeFile(file, R"({"DisableMissions": true, "grainOn": false})");
    s.managed = ManagedDefaults::fromRootOwnedFolder(folder);
    // The store has to be rebuilt after s.managed is replaced, so that its rows come from the new
    // policy.
    s.makeStore();
    EXPECT_EQ(s.ids(SettingsPane::general).first(), QStringLiteral("policy"));
    const std::optional<SettingItem> found = s.item("policy");
    // Asserted before the reference below is taken, since reading an empty optional is undefined.
    ASSERT_TRUE(found.has_value());
    const SettingItem& policy = *found;
    EXPECT_EQ(policy.title, QStringLiteral("Organization policy"));
    EXPECT_EQ(policy.control.kind, Kind::info);
    EXPECT_EQ(policy.control.text, QStringLiteral("unverified"));
    EXPECT_TRUE(policy.error);
    EXPECT_TRUE(
        policy.detail.startsWith(QStringLiteral("The policy file ") + file + QStringLiteral(" couldn't be verified (")))
        << policy.detail.toStdString();
    // Either reason will do, because which one applies depends on who owns the folder and who may
    // write to it.
    EXPECT_TRUE(policy.detail.contains(QStringLiteral("not root"))
        || policy.detail.contains(QStringLiteral("may be changed by")))
        << policy.detail.toStdString();
    EXPECT_TRUE(policy.detail.endsWith(
        QStringLiteral("), so only its locks on missions, agents, updates and GitHub status hold.")));
    EXPECT_EQ(s.item("managedmissions")->control.text, QStringLiteral("off · set by your organization"));

    // The text breaks off in the middle of a value, so not even the locks can be read. The
    // strictest reading then applies: missions, agents and beta updates are all off.
    writeFile(file, "{\"DisableMissions\": fals");
    s.managed = ManagedDefaults(file);
    s.makeStore();
    ASSERT_TRUE(s.item("policy").has_value());
    EXPECT_EQ(s.item("policy")->detail,
        QStringLiteral("The policy file ") + file
            + QStringLiteral(" couldn't be verified (it isn't valid JSON: illegal value), so missions, agents and beta "
                             "updates stay off until it can be."));
    EXPECT_TRUE(s.item("managedmissions").has_value());
    // The file never named any agents. "none allowed" comes from the policy being unreadable, not
    // from a list in it.
    EXPECT_EQ(s.item("agent")->control.text, QStringLiteral("none allowed"));

    s.manage({{"DisableMissions", true}});
    EXPECT_FALSE(s.item("policy").has_value()) << "a policy that reads as it stands needs no word";
}

TEST_F(SettingsCatalogueTest, SwitchesTheOrganisationSetsAreInformation)
{
    // This test uses its own policy and defaults files, so neither the locks nor the write at the
    // end touch the shared defaults.
    const QString path = s.folder.path() + QStringLiteral("/locks.json");
    writeFile(path, R"({"grainOn": false, "hotkey.search": true})");
    const ManagedDefaults locks(path);
    // The defaults keep a pointer to the locks, so the locks must be declared first and live
    // longer.
    Defaults defaults(s.folder.path() + QStringLiteral("/defaults.json"), &locks);
    SettingsServices withLocks = s.bareServices(s.loginItem, defaults);
    // The hook does nothing; its presence is what makes the store offer the "hotkey" row, which
    // bare services leave out.
    withLocks.hotKeyChanged = [] {};
    SettingsStore store(std::move(withLocks));
    QHash<QString, SettingItem> rows;
    for (const SettingItem& item : store.buildItems())
        rows.insert(item.id, item);
    EXPECT_EQ(rows.value("grain").control.kind, Kind::info);
    EXPECT_EQ(rows.value("grain").control.text, QStringLiteral("off · set by your organization"));
    EXPECT_EQ(rows.value("hotkey").control.text, QStringLiteral("on · set by your organization"));
    // The contrast case: "menubar" has no lock in the file and stays a switch.
    EXPECT_EQ(rows.value("menubar").control.kind, Kind::toggle);
    // Calls the store directly, past the row, which no longer offers a switch. The lock has to
    // hold at this level too.
    store.setFlag(QStringLiteral("grainOn"), true);
    EXPECT_FALSE(defaults.keys().contains(QStringLiteral("grainOn"))) << "a managed key is never written";
}

TEST_F(SettingsCatalogueTest, AgentRowsFollowTheInstalledAgents)
{
    EXPECT_EQ(s.item("agent")->control.text, QStringLiteral("none installed"));
    EXPECT_EQ(s.item("agents")->summary, QStringLiteral("0 of 6 installed"));
    // Without an agent that can review, the row turns from a switch into information and names the
    // agents that would do.
    const SettingItem noReviewer = *s.item("draftforyou");
    EXPECT_EQ(noReviewer.control.kind, Kind::info);
    EXPECT_EQ(noReviewer.control.text, QStringLiteral("needs Claude Code, Codex or Gemini"));

    s.model.missions().setAgents({Records::agent(QStringLiteral("claude")), Records::agent(QStringLiteral("crush"))});
    // Picks an agent that isn't among the two installed, to see what the row falls back to.
    s.model.missions().setAgentID(QStringLiteral("aider"));
    SettingItem agent = *s.item("agent");
    ASSERT_EQ(agent.control.kind, Kind::choice);
    EXPECT_EQ(agent.control.options, (QStringList{"Claude Code", "Crush"}));
    EXPECT_EQ(agent.control.index(), 0) << "an agent that isn't installed shows the first";
    // The shown position counts, not the stored id: from index 0 the next is index 1, Crush. A
    // second activation passes the end and returns to Claude Code.
    activate(agent);
    EXPECT_EQ(s.model.missions().agentID(), QStringLiteral("crush"));
    activate(*s.item("agent"));
    EXPECT_EQ(s.model.missions().agentID(), QStringLiteral("claude")) << "the choice wraps";

    // The stored id now names an agent that is gone. With one option the next one is that same
    // option, so activating replaces the stale "claude" with "codex".
    s.model.missions().setAgents({Records::agent(QStringLiteral("codex"))});
    s.model.missions().setAgentID(QStringLiteral("claude"));
    activate(*s.item("agent"));
    EXPECT_EQ(s.model.missions().agentID(), QStringLiteral("codex")) << "a single agent stores its own id";
    const SettingItem drafts = *s.item("draftforyou");
    ASSERT_EQ(drafts.control.kind, Kind::toggle);
    // The sentence names the agent that will do the drafting, which is now the only one installed.
    EXPECT_EQ(drafts.detail, QStringLiteral("Codex drafts it when you're asked to review."));
    activate(drafts);
    EXPECT_TRUE(Defaults::shared().boolValue(QStringLiteral("reviews.draftForYou")));
}

// Each case gives a stored cap, the index shown for it and the cap stored after one activation. 10
// sits at index 4 and wraps to 0, "none". 3 isn't an option, so it shows as index 0 and the next
// step is 1.
TEST_F(SettingsCatalogueTest, SpendingCapShowsOnlyItsOptions)
{
    const struct {
        double stored;
        int index;
        double next;
    } cases[] = {{0, 0, 1}, {1, 1, 2}, {2, 2, 5}, {5, 3, 10}, {10, 4, 0}, {3, 0, 1}};
    for (const auto& c : cases) {
        Defaults::shared().set(QStringLiteral("missionCap"), c.stored);
        const SettingItem cap = *s.item("cap");
        EXPECT_EQ(cap.control.options, (QStringList{"none", "$1", "$2", "$5", "$10"}));
        EXPECT_EQ(cap.control.index(), c.index) << c.stored;
        // Checked after the row was built: a stored 3 is shown as "none" but must stay 3 until
        // someone activates the row.
        EXPECT_EQ(Defaults::shared().doubleValue(QStringLiteral("missionCap")), c.stored) << "reading changes nothing";
        activate(cap);
        EXPECT_EQ(Defaults::shared().doubleValue(QStringLiteral("missionCap")), c.next) << c.stored;
    }
}

TEST_F(SettingsCatalogueTest, SwitchesWriteTheirKeysAndTheLoginItemShowsWhatTheDesktopHolds)
{
    activate(*s.item("grain"));
    // The second argument is the value for a missing key. It is the opposite of what is expected,
    // so the check passes only if the switch really wrote its key.
    EXPECT_FALSE(Defaults::shared().boolValue(QStringLiteral("grainOn"), true));
    activate(*s.item("motion"));
    EXPECT_TRUE(Defaults::shared().boolValue(QStringLiteral("reduceMotion"), false));
    activate(*s.item("menubar"));
    EXPECT_FALSE(Defaults::shared().boolValue(QStringLiteral("menuBarIcon"), true));
    activate(*s.item("textsize"));
    EXPECT_EQ(s.textSize, 2);
    const SettingItem search = *s.item("spotlight");
    EXPECT_EQ(search.title, QStringLiteral("Show in the desktop's search"));
    EXPECT_EQ(search.detail, QStringLiteral("Find what's waiting and what you opened lately."));
    activate(search);
    EXPECT_FALSE(Defaults::shared().boolValue(QStringLiteral("spotlight.on"), true));
    EXPECT_EQ(s.desktopSearchChanges, 1) << "the switch rebuilds or removes the items at once";

    EXPECT_FALSE(s.item("login")->control.isOn());
    activate(*s.item("login"));
    // The answer is asked of the login item itself, and the row must agree with it. No key in the
    // defaults is involved.
    EXPECT_TRUE(s.loginItem.isEnabled());
    EXPECT_TRUE(s.item("login")->control.isOn());
    EXPECT_FALSE(s.item("login")->error);

    // A refused switch-on reads the entry back and shows why.
    LoginItem refusing(s.folder.path() + QStringLiteral("/elsewhere"), std::nullopt);
    SettingsStore store(s.bareServices(refusing));
    store.setLogin(true);
    // The store reports what the login item holds, not what was asked for, so a refused request
    // can't leave the switch showing on.
    EXPECT_FALSE(store.login());
    // "login" is the first row of the first pane, so first() finds it without a search by id.
    const SettingItem login = store.buildItems().first();
    EXPECT_TRUE(login.error);
    EXPECT_EQ(login.detail, QStringLiteral("Only the installed app can open at login."));
    EXPECT_FALSE(login.control.isOn());
}

TEST_F(SettingsCatalogueTest, SwitchAccountCopiesTheSignInCommand)
{
    // Puts other text on the clipboard first, so a match afterwards can only come from activating
    // the row, not from an earlier copy.
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
    const SettingItem row = *s.item("switch");
    EXPECT_EQ(row.control.text, QStringLiteral("copy  gh auth login"));
    activate(row);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("gh auth login"));
    EXPECT_EQ(s.model.overlays().toast(), QStringLiteral("Copied gh auth login"));
}

TEST_F(SettingsCatalogueTest, OnePlaceOffClosesTheComposerSheet)
{
    // The sheet is opened first, since turning the setting off must also close a sheet that is
    // showing.
    s.model.composer().setShowSheet(true);
    activate(*s.item("oneplace"));
    EXPECT_FALSE(s.model.navigation().onePlaceSetting());
    EXPECT_FALSE(s.model.composer().showSheet());
    EXPECT_FALSE(s.item("oneplace")->control.isOn());
}

TEST_F(SettingsCatalogueTest, SummariesCountTheSignedInStateAndTheShownRepository)
{
    s.model.session().setMe(Records::user(QStringLiteral("octo")));
    s.model.repositories().setRepos({Records::repo(QStringLiteral("octo/app")), Records::repo(Records::site)});
    s.model.repositories().setSelectedRepo(Records::site);
    // The repository is written with capitals here, and its two commands are still found for the
    // selected one, whose name the summary gives in small letters.
    setAllowedCommands(QStringLiteral("Octo/Site"), {QStringLiteral("make"), QStringLiteral("npm test")});
    EXPECT_EQ(s.item("account")->control.text, QStringLiteral("octo"));
    EXPECT_EQ(s.item("commands")->summary, QStringLiteral("2 in site"));
    // The selected name isn't among the repositories, so the row falls back to the first,
    // octo/app. It has no allowed commands, hence 0 in app.
    s.model.repositories().setSelectedRepo(QStringLiteral("someone/else"));
    EXPECT_EQ(s.item("commands")->summary, QStringLiteral("0 in app"));
    // Cleared replies give a count of zero. The summary stays, unlike the one for commands, which
    // is absent when there are no repositories.
    s.model.savedReplies().setAll({});
    EXPECT_EQ(s.item("replies")->summary, QStringLiteral("0 saved"));
}

}
}
