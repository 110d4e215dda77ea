/*
 * Drives the running application through its main window and checks how missions and batches look
 * and behave there. The fixture prepares stored settings, fake programs and API answers in its
 * constructor, and start() then builds the application over them, so a test that needs a different
 * answer or policy sets it before calling start(). Missions are not run by an agent:
 * finishedMission() puts them straight into the model, and MissionAccess moves them into the state
 * a test needs. Input goes in as mouse and key events, and results are read from the model, the
 * widgets, the stored defaults and the clipboard. Much of the interface changes over several event
 * loop turns, so the helpers wait for a condition before they act.
 */
#include "agents/mission.h"
#include "ui/kit/centred_sheet.h"
#include "app/main_view.h"
#include "app/quillmore_app.h"
#include "app/root_view.h"
#include "batches/batch.h"
#include "batches/batches.h"
#include "missioncomposer/mission_composer.h"
#include "missions/mission_list.h"
#include "model/navigation.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "support/test_network_monitor.h"
#include "platform/app_folders.h"
#include "platform/defaults.h"
#include "maker/app_version.h"
#include "settings/whats_new.h"
#include "pulls/page/conversation_data.h"
#include "support/api_stand_in.h"
#include "support/fake_login_shell.h"
#include "support/fake_programs.h"
#include "support/managed_policy.h"
#include "support/manual_clock.h"
#include "support/mission_access.h"
#include "support/records.h"
#include "support/ui_snapshot.h"
#include "support/wait.h"
#include "ui/inbox/conversation_list.h"
#include "ui/inbox/conversations_screen.h"
#include "ui/inbox/list_tabs.h"
#include "model/confirm_request.h"
#include "model/drop_state.h"
#include "ui/batches/batch_composer.h"
#include "ui/kit/overlay_layer.h"
#include "ui/kit/painted_list.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/status_strip.h"
#include "ui/missions/chat_line_row.h"
#include "ui/missions/composer_field.h"
#include "ui/missions/composer_view.h"
#include "ui/missions/mission_line_row.h"
#include "ui/missions/mission_panel.h"
#include "ui/missions/mission_row_view.h"
#include "ui/missions/mission_thread.h"
#include "ui/missions/missions_screen.h"
#include "ui/missions/quote_notice.h"
#include "ui/page/action_box.h"
#include "ui/page/pull_page.h"
#include "ui/replies/reply_box_view.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QDir>
#include <QFontMetricsF>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace missions_app_ui_test {

// Doubles as the fixture's repository name and as the prefix of the batch item ids, such as
// "mona/app#5".
const QString app = QStringLiteral("mona/app");
// The managed policy key that turns missions off. The constructor also removes the same name from
// the stored defaults.
const QString offKey = QStringLiteral("DisableMissions");
// Compared with the whole toast text, so a change of wording in the application has to be made
// here too.
const QString orgToast = QStringLiteral("Your organization turned off missions in Quillmore.");

// The whole application against the API stand-in, as a person meets its
// missions: "mona" with mona/app, whose issue #2 hubot wrote and #3 mona
// herself; Claude Code and Crush installed as fake programs on the login
// shell's PATH.
class MissionsAppTest : public ::testing::Test {
protected:
    // Runs before start(), so the routes below are in place when the application makes its first
    // requests.
    MissionsAppTest()
    {
        apiStandIn().clearRequests();
        // These settings outlive a test. Without the removal, a missionsInOnePlace value stored by
        // one test would decide where the next one finds its missions.
        for (const char* key :
            {"repo", "recentRepos", "missionsInOnePlace", "missionPanel", "missionAgent", "DisableMissions"})
            Defaults::shared().remove(QString::fromLatin1(key));
        // Saved missions and inbox state from an earlier test would be loaded again at the start
        // and upset the exact counts below, such as two rows or two missions.
        QDir support(AppFolders::applicationSupportPath());
        for (const QString& name :
            support.entryList({QStringLiteral("missions*.json"), QStringLiteral("inbox*.json")}, QDir::Files))
            support.remove(name);
        // The path is kept because start() passes it as the sole candidate for gh, which keeps a
        // gh installed on the machine out of the test.
        ghPath = fakes.add({.name = QStringLiteral("gh"), .standardOutput = "gho_missions\n"});
        // start() waits for exactly two agents, so adding or removing a program here means
        // changing that number as well.
        for (const char* agent : {"claude", "crush"})
            fakes.add({.name = QString::fromLatin1(agent)});
        // Signs the person in as mona. That name decides which issues count as her own.
        apiStandIn().route(
            "GET", QStringLiteral("/user"), StandIn::json(200, Records::userJson(QStringLiteral("mona"))));
        apiStandIn().route("GET", QStringLiteral("/user/repos"),
            StandIn::json(200, QJsonArray{Records::repoJson(app, 1, QStringLiteral("2026-01-10T00:00:00Z"))}));
        // Issue #3 gets mona as its author in place of the record's default, while #2 keeps the
        // default, which the quoting test sees as @hubot.
        QJsonObject own = Records::issueJson(3, QStringLiteral("open"), QStringLiteral("2026-01-08T00:00:00Z"), app);
        own.insert(QStringLiteral("user"), Records::userJson(QStringLiteral("mona")));
        apiStandIn().route("GET", QStringLiteral("/repos/mona/app/issues"),
            StandIn::json(200,
                QJsonArray{
                    Records::issueJson(2, QStringLiteral("open"), QStringLiteral("2026-01-09T00:00:00Z"), app), own}));
        // Opening an issue page asks for its comments, so both issues need an answer, even an
        // empty one.
        for (const int number : {2, 3})
            apiStandIn().route("GET", QStringLiteral("/repos/mona/app/issues/%1/comments").arg(number),
                StandIn::json(200, QJsonArray{}));
        apiStandIn().route("GET", QStringLiteral("/notifications"), StandIn::json(200, QJsonArray{}));
        // An empty search result is the default. The batch test replaces this route with its own
        // before it starts the application.
        apiStandIn().route(
            "GET", QStringLiteral("/search/issues"), StandIn::json(200, QJsonObject{{"items", QJsonArray{}}}));
        apiStandIn().route("GET", QStringLiteral("/emojis"), StandIn::json(200, QJsonObject{}));
    }
    // The policy is not part of the fixture object, so it has to be cleared here or the next test
    // would start with missions turned off.
    ~MissionsAppTest() override { setManagedPolicy({}); }

    // Starts the application and waits for the main window with mona/app's
    // conversations and the installed agents.
    void start()
    {
        // A person who ran this version before: past the welcome screen
        // (which has tests of its own) and its what's-new card.
        Defaults::shared().set(QStringLiteral("welcomed"), true);
        // The what's-new card stays away when the version last seen equals the running one.
        Defaults::shared().set(QString::fromLatin1(WhatsNew::seenKey), appVersion());
        // The clock and the network monitor are passed by address and stay owned by the fixture,
        // so they must outlive the application.
        quillmore = std::make_unique<QuillmoreApp>(AppModel::Setup{.clock = &clock,
            .showcase = QStringList{},
            .ghOptions = GhOptions{.candidates = {ghPath}},
            .network = &network});
        quillmore->start();
        window().show();
        QApplication::setActiveWindow(&window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
        // Four things arrive separately: the main view, the conversations, both agents and the
        // missions restored from disk. Waiting for the restore matters because finishedMission()
        // builds on the list as it stands.
        ASSERT_TRUE(waitUntil([&] {
            return window().mainView() && model().repositories().conversationsLoaded()
                && model().missions().agents().size() == 2 && model().missions().restored();
        }));
    }

    AppModel& model() { return quillmore->model(); }
    RootView& window() { return quillmore->window(); }
    // Dereferences the main view, which start() waits for, so it must not be called earlier.
    MainView& main() { return *window().mainView(); }

    // A mission of mona/app the person started earlier, finished, with its
    // working copy.
    Mission* finishedMission(const QString& prompt, std::optional<qint64> issue = std::nullopt)
    {
        // Takes the first loaded repository, so start() must have run. Slug and branch are the
        // same for each mission made here; tests tell missions apart by pointer, id or prompt.
        auto* mission = new Mission(
            Mission::Options{
                .prompt = prompt,
                .agent = Records::agent(QStringLiteral("claude")),
                .repo = model().repositories().repos().value(0),
                .issue = issue,
                .slug = QStringLiteral("earlier"),
                .branch = QStringLiteral("mission/earlier-0a1b"),
            },
            &model().missions());
        MissionAccess(mission).setStatus(Mission::Status::of(Mission::Status::Kind::done));
        // Any directory that exists will do as the working copy, because no test here reads files
        // from it.
        MissionAccess(mission).setWorktree(QDir::tempPath());
        // The new mission goes to the front of the list. After "Tidy the readme" and then "Plan
        // the cache", the order is cache, readme.
        model().missions().setMissions(QList<Mission*>{mission} + model().missions().missions());
        return mission;
    }

    // A click where the pointer would make it, through the window, once
    // nothing lies over the widget there (a toast on its way out).
    void click(const QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->isVisible());
        // The centre of the widget in window coordinates, which both the cover check and the click
        // itself use.
        const QPoint point = widget->mapTo(&window(), widget->rect().center());
        // childAt() gives the topmost child at the point. It may be the widget or something inside
        // it, such as a label on a button; anything else means that the click would land on a
        // covering widget, so the wait goes on.
        ASSERT_TRUE(waitUntil([&] {
            const QWidget* top = window().childAt(point);
            return top && (top == widget || widget->isAncestorOf(top));
        })) << "covered by "
            << qPrintable(window().childAt(point) ? window().childAt(point)->metaObject()->className() : "nothing");
        // A click brings the window to the front.
        QApplication::setActiveWindow(&window());
        // Sent to the native window and not to the widget, so Qt's own hit testing picks the
        // receiver, as it does for a real pointer.
        QTest::mouseClick(window().windowHandle(), Qt::LeftButton, {}, point);
        QApplication::processEvents();
    }

    // A key press as the window system delivers it: to the focused widget.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        // Without a focused widget the key goes to the window, where window-wide shortcuts can
        // still pick it up.
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &window(), key, modifiers);
        QApplication::processEvents();
    }

    // Waits for a visible View, with the given object name if there is one, and returns null when
    // the wait runs out, so callers check the result. If several are visible, the last one in
    // findChildren() order wins, because the loop does not stop at the first match.
    template <class View>
    View* shown(const char* name = nullptr)
    {
        View* found = nullptr;
        waitUntil([&] {
            for (View* each : window().findChildren<View*>(name ? QString::fromLatin1(name) : QString())) {
                if (each->isVisible())
                    found = each;
            }
            return found != nullptr;
        });
        return found;
    }

    // The tab buttons carry object names built from the section's raw value. The check on the
    // navigation model confirms that the click really switched sections.
    void openSection(AppSection section)
    {
        click(window().findChild<QAbstractButton*>(QStringLiteral("tab.") + rawValue(section)));
        ASSERT_EQ(model().navigation().section(), section);
    }

    // Clicks the list's "issues" tab, then the row of issue `number`, and
    // waits for its page.
    PullPage* openIssue(qint64 number)
    {
        // ASSERT macros need a function that returns void. This one returns a page, so it records
        // failures with EXPECT, returns null itself and leaves the ASSERT to its caller.
        auto* screen = shown<ConversationsScreen>();
        EXPECT_NE(screen, nullptr);
        if (!screen)
            return nullptr;
        auto* tabs = screen->findChild<ListTabs*>();
        EXPECT_NE(tabs, nullptr);
        if (!tabs)
            return nullptr;
        // A single tab has no widget of its own to click: its frame comes from ListTabs and is
        // mapped to the window.
        QTest::mouseClick(window().windowHandle(), Qt::LeftButton, {},
            tabs->mapTo(&window(), tabs->tabFrame(ListTab::issues).center().toPoint()));
        QApplication::processEvents();
        EXPECT_EQ(model().navigation().listTab(), ListTab::issues);
        ConversationList* list = screen->listView();
        QStringList keys;
        // The entries hold other kinds besides rows, and those are skipped. The row keys passed on
        // the way are collected for the failure message at the end.
        for (const ConversationList::Entry& entry : list->entries()) {
            if (entry.kind != ConversationList::Entry::Kind::row)
                continue;
            keys << entry.key;
            // Row keys are "t" and the number, so issue 2 is looked up as "t2".
            if (entry.key != QStringLiteral("t%1").arg(number))
                continue;
            // Rows are found by their frame in the list's viewport, so the click point is mapped
            // from the viewport and not from the list widget.
            const QRectF frame = list->frameOf(entry.key).value_or(QRectF());
            QTest::mouseClick(window().windowHandle(), Qt::LeftButton, {},
                list->viewport()->mapTo(&window(), frame.center().toPoint()));
            PullPage* page = nullptr;
            // A page can still be visible from an issue opened before, as when the quoting test
            // goes from #2 to #3, so the wait also compares the number of the item shown.
            waitUntil([&] {
                page = shown<PullPage>();
                return page && page->detail().data().item().number == number;
            });
            return page;
        }
        ADD_FAILURE() << "no row for #" << number << " among " << keys.join(QLatin1Char(' ')).toStdString();
        return nullptr;
    }

    // Escape closes the mission sheet; it is gone once its way out is over.
    void closeSheet()
    {
        // The brief's field has to be showing: Escape is sent straight to it, whatever has the
        // focus.
        ComposerField* field = shown<ComposerField>();
        ASSERT_NE(field, nullptr);
        QTest::keyClick(field, Qt::Key_Escape);
        ASSERT_FALSE(model().composer().showSheet());
        // The model says closed at once, but the widget stays until its closing animation has
        // ended. settle() jumps to the end of that animation, and the explicit DeferredDelete
        // delivery carries out a pending deleteLater(), which plain event processing may put off.
        // The sheet is fetched anew on each pass because it can vanish between two of them.
        ASSERT_TRUE(waitUntil([&] {
            if (CentredSheet* sheet = main().missionSheet())
                sheet->settle();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !main().missionSheet();
        }));
    }

    // The page's header button `id` once it shows.
    QAbstractButton* actionButton(PullPage& page, const QString& id)
    {
        // The header may not have the button yet, so it is looked up again on each pass. After a
        // timeout the result can be null or hidden, and click() reports both.
        QAbstractButton* button = nullptr;
        waitUntil([&] {
            button = page.actionBox()->button(id);
            return button && button->isVisible();
        });
        return button;
    }

    // No toast reads as an empty string, so comparing the result with an expected text fails
    // cleanly when nothing was shown.
    QString toast() { return model().overlays().toast().value_or(QString()); }

    // Members are destroyed in reverse order, so this order is a rule: the login shell is built on
    // the fake programs, and the application, declared last, goes first while the clock, the
    // network monitor and the programs still exist.
    FakePrograms fakes;
    FakeLoginShell loginShell{fakes};
    QString ghPath;
    ManualClock clock;
    TestNetworkMonitor network;
    std::unique_ptr<QuillmoreApp> quillmore;
};

TEST_F(MissionsAppTest, TheMissionsScreenStartsEmptyWithANewMissionAndSwitchesMissionsToThePanel)
{
    start();
    openSection(AppSection::missions);
    auto* screen = shown<MissionsScreen>();
    ASSERT_NE(screen, nullptr);
    // With no mission and no batch to show, the screen falls back to the new-batch form.
    ASSERT_EQ(screen->paneKind(), MissionListing::Pane::newBatch);
    EXPECT_EQ(screen->paneWidget()->findChild<QWidget*>(QStringLiteral("syncLine")), nullptr)
        << "missions are not fetched: nothing to have checked";
    EXPECT_NE(qobject_cast<BatchComposer*>(screen->paneWidget()), nullptr) << "nothing yet: the new-batch form";
    saveSnapshot(window(), QStringLiteral("missions-app"), QStringLiteral("missions-screen-empty"));

    // The new-mission control opens the composer as the sheet.
    click(screen->newMissionButton());
    EXPECT_TRUE(model().composer().showSheet());
    closeSheet();

    finishedMission(QStringLiteral("Tidy the readme"));
    // Added last, so it stands first in the list. The side panel is expected to pick this one
    // further down.
    Mission* planned = finishedMission(QStringLiteral("Plan the cache"));
    MissionAccess(planned).setPlanning(true);
    MissionAccess(planned).setPlan(QStringLiteral("1. Add a cache\n2. Use it"));
    saveSnapshot(window(), QStringLiteral("missions-app"), QStringLiteral("missions-screen"));

    // Off, missions live beside each repository: the panel shows a card per
    // mission and the composer, and the top bar's button hides and shows it.
    QWidget* onePlace = screen->onePlaceSwitch();
    // The constructor removed the stored setting, so the switch starts on and one click turns it
    // off.
    click(onePlace);
    EXPECT_FALSE(model().navigation().onePlaceSetting());
    // The fallback passed here is true, so reading false proves that the click wrote a value.
    EXPECT_FALSE(Defaults::shared().boolValue(QStringLiteral("missionsInOnePlace"), true)) << "stored";
    EXPECT_FALSE(screen->newMissionButton()->isVisible());
    openSection(AppSection::inbox);
    // The panel is already open when missions move beside the repositories, so the first click on
    // the button hides it and the second brings it back.
    ASSERT_NE(main().missionPanel(), nullptr);
    auto* panelButton = window().findChild<QAbstractButton*>(QStringLiteral("tour.missions"));
    click(panelButton);
    EXPECT_EQ(main().missionPanel(), nullptr);
    click(panelButton);
    ASSERT_NE(main().missionPanel(), nullptr);
    MissionPanel* panel = main().missionPanel();
    // Both missions are finished, but one card is shown, for the newest. The other is reached
    // through the button for earlier missions, which is why that button has to be visible.
    ASSERT_TRUE(waitUntil([&] { return panel->threads().size() == 1; })) << "the newest finished mission";
    EXPECT_EQ(panel->threads().first()->mission(), planned);
    EXPECT_TRUE(panel->earlierButton()->isVisible());
    EXPECT_NE(panel->composer(), nullptr);
    saveSnapshot(window(), QStringLiteral("missions-app"), QStringLiteral("side-panel"));

    // And back: the panel goes, the Missions screen holds them again.
    openSection(AppSection::missions);
    // The screen is looked up again, since the section was left and reopened in between.
    click(shown<MissionsScreen>()->onePlaceSwitch());
    EXPECT_TRUE(model().navigation().onePlaceSetting());
    EXPECT_EQ(main().missionPanel(), nullptr);
}

TEST_F(MissionsAppTest, TheOrganisationsSwitchRefusesEveryWayToStartContinueOrSteerAMission)
{
    // Set before start(), so the application comes up with missions already turned off.
    setManagedPolicy({{offKey, true}});
    start();
    Mission* earlier = finishedMission(QStringLiteral("Tidy the readme"));
    Mission* planned = finishedMission(QStringLiteral("Plan the cache"));
    MissionAccess(planned).setPlanning(true);
    MissionAccess(planned).setPlan(QStringLiteral("1. Add a cache"));
    // Checks that a refusal left no trace: still the two missions made above, the planned one not
    // started, and no follow-up on the earlier one. The status of the earlier mission is left out
    // because the test itself sets it to running later.
    const auto nothingStarted = [&] {
        EXPECT_EQ(model().missions().missions().size(), 2);
        EXPECT_FALSE(planned->status().is(Mission::Status::Kind::preparing)
            || planned->status().is(Mission::Status::Kind::running));
        EXPECT_TRUE(earlier->followUps().isEmpty());
    };

    // The composer: Ctrl+J opens the sheet; the brief stays after the refusal.
    model().overlays().dismissToast();
    press(Qt::Key_J, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return model().composer().showSheet(); }));
    auto* field = shown<ComposerField>();
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, QStringLiteral("Fix the flaky test"));
    // Ctrl+Return sends the brief, while plain Return is left for the text itself.
    QTest::keyClick(field, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(toast(), orgToast);
    EXPECT_EQ(field->toPlainText(), QStringLiteral("Fix the flaky test"));
    nothingStarted();
    closeSheet();

    // The Missions screen says so instead of a mission's page.
    openSection(AppSection::missions);
    auto* screen = shown<MissionsScreen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->paneKind(), MissionListing::Pane::off);

    // The issue page: the reply box asking the agent, and the mission button
    // (in the header, clear of the toast the first refusal shows).
    openSection(AppSection::inbox);
    PullPage* page = openIssue(2);
    ASSERT_NE(page, nullptr);
    ReplyBoxView* reply = page->replyBox();
    // Each refusal gives the same text, so the previous toast is dismissed first. Otherwise the
    // check could pass on the old one.
    model().overlays().dismissToast();
    click(reply->field());
    // The second mode button turns the reply box from writing a comment to asking the agent.
    click(reply->modeButtons().value(1));
    QTest::keyClicks(reply->field(), QStringLiteral("why is this slow?"));
    QTest::keyClick(reply->field(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(toast(), orgToast);
    EXPECT_EQ(reply->field()->toPlainText(), QStringLiteral("why is this slow?"));
    model().overlays().dismissToast();
    click(actionButton(*page, QStringLiteral("mission")));
    EXPECT_EQ(toast(), orgToast);
    EXPECT_FALSE(model().composer().showSheet());
    nothingStarted();

    // The side panel's cards: the plan's run, a message to a running mission
    // and the continuation of a finished one.
    openSection(AppSection::missions);
    // The switch stays usable while the screen shows missions as off. Moving them to the panel is
    // what brings up the cards and their buttons.
    click(shown<MissionsScreen>()->onePlaceSwitch());
    openSection(AppSection::inbox);
    MissionPanel* panel = main().missionPanel();
    ASSERT_NE(panel, nullptr);
    // The panel showed one finished mission in the first test. With this one running, both get a
    // card, which the wait for two relies on.
    MissionAccess(earlier).setStatus(Mission::Status::of(Mission::Status::Kind::running));
    ASSERT_TRUE(waitUntil([&] { return panel->threads().size() == 2; }));
    using Kind = MissionThreadTexts::Action::Kind;
    // Presses one action on a mission's card and expects the refusal. Cards and buttons are looked
    // up on each pass, since a change of state can replace the button that a card offers.
    const auto refused = [&](Mission* mission, Kind kind) {
        QAbstractButton* button = nullptr;
        waitUntil([&] {
            for (MissionThread* card : panel->threads()) {
                if (card->mission() == mission)
                    button = card->actionButton(kind);
            }
            return button && button->isVisible();
        });
        model().overlays().dismissToast();
        click(button);
        EXPECT_EQ(toast(), orgToast) << mission->prompt().toStdString();
    };
    // The order follows the states: a planning mission with a plan offers to run it, a running one
    // takes a message, and once planning is switched off the finished one offers to continue.
    refused(planned, Kind::runPlan);
    refused(earlier, Kind::message);
    MissionAccess(planned).setPlanning(false);
    refused(planned, Kind::continueMission);
    EXPECT_TRUE(earlier->queued().isEmpty());
    EXPECT_FALSE(model().composer().continuing()) << "nothing to continue in the composer";
    // The running status was set by hand, so it is taken back by hand before the fixture closes
    // the application.
    MissionAccess(earlier).setStatus(Mission::Status::of(Mission::Status::Kind::stopped));
    nothingStarted();
}

TEST_F(MissionsAppTest, AnIssuesMissionButtonQuotesOnlySomebodyElsesIssue)
{
    start();
    // An empty quotes value means that nothing from another person goes into the brief, as for
    // mona's own issue.
    struct Case {
        qint64 number;
        std::optional<QString> quotes;
    };
    for (const Case& c : {Case{2, QStringLiteral("@hubot")}, Case{3, std::nullopt}}) {
        SCOPED_TRACE(c.number);
        PullPage* page = openIssue(c.number);
        ASSERT_NE(page, nullptr);
        click(actionButton(*page, QStringLiteral("mission")));
        ASSERT_TRUE(model().composer().showSheet());
        // For #2 both values are "@hubot" and the draft begins with "Fix #2: ". For #3 both are
        // unset, while the draft still begins with "Fix #3: ".
        EXPECT_EQ(model().composer().quotes(), c.quotes);
        EXPECT_EQ(model().composer().outsideText(), c.quotes);
        EXPECT_TRUE(
            model().composer().draft().value_or(QString()).startsWith(QStringLiteral("Fix #%1: ").arg(c.number)));
        if (c.quotes) {
            CentredSheet* sheet = main().missionSheet();
            // Ends the opening animation, so that the positions compared below are final.
            sheet->settle();
            // Laid out: the grown brief ends above the notice under it.
            QWidget* panel = sheet->panel();
            auto* field = panel->findChild<ComposerField*>();
            auto* notice = panel->findChild<QuoteNotice*>();
            ASSERT_TRUE(field && notice);
            // Both positions are taken in the panel's coordinates: the bottom edge of the field
            // must not lie below the top edge of the notice. The field grows with its text, so
            // this can take a few layout passes.
            ASSERT_TRUE(waitUntil([&] {
                return field->mapTo(panel, QPoint(0, field->height())).y() <= notice->mapTo(panel, QPoint(0, 0)).y();
            }));
            saveSnapshot(window(), QStringLiteral("missions-app"), QStringLiteral("issue-mission-sheet"));
        }
        // The next round clicks in the list and on the page header, which the open sheet would
        // cover.
        closeSheet();
    }
}

TEST_F(MissionsAppTest, AQuestionTheAgentMayNotHearStaysInTheReplyBoxWithTheReason)
{
    start();
    // Carries issue number 2, which ties it to the page opened below, so a question asked there is
    // meant for this mission.
    Mission* mission = finishedMission(QStringLiteral("Fix #2"), 2);
    MissionAccess access(mission);
    // Three conditions together lead to the refusal: Crush as the agent, text from @hubot in the
    // mission, and a running state in which a question would be passed on as a message.
    access.setAgent(Records::agent(QStringLiteral("crush")));
    access.setUntrusted(QStringLiteral("@hubot"));
    access.setStatus(Mission::Status::of(Mission::Status::Kind::running));
    PullPage* page = openIssue(2);
    ASSERT_NE(page, nullptr);
    ReplyBoxView* reply = page->replyBox();
    click(reply->field());
    click(reply->modeButtons().value(1));
    QTest::keyClicks(reply->field(), QStringLiteral("why is this slow?"));
    QTest::keyClick(reply->field(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(reply->field()->toPlainText(), QStringLiteral("why is this slow?"));
    EXPECT_EQ(toast(),
        QStringLiteral("Crush runs commands without asking, so Quillmore doesn't send it text from @hubot. "
                       "Pick Claude Code or Codex in Settings › Missions."));
    // The question stays in the field and must not also wait in the mission's queue, or it could
    // still reach the agent later.
    EXPECT_TRUE(mission->queued().isEmpty());
    access.setStatus(Mission::Status::of(Mission::Status::Kind::stopped));
}

TEST_F(MissionsAppTest, AnIssuesFinishedMissionShowsItsStatusTitleAndOpensOnTheMissionsScreen)
{
    start();
    Mission* mission = finishedMission(QStringLiteral("Fix #2"), 2);
    PullPage* page = openIssue(2);
    ASSERT_NE(page, nullptr);
    // A finished mission without changed files is described by its outcome, "no changes", and not
    // by the bare status "done", which the next check rules out.
    ASSERT_TRUE(waitUntil([&] { return page->statusStrip()->shownValues().contains(QStringLiteral("no changes")); }))
        << page->statusStrip()->shownValues().join(QLatin1String(" | ")).toStdString();
    EXPECT_FALSE(page->statusStrip()->shownValues().contains(QStringLiteral("done")));

    // One changed file is enough to turn the same finished mission into "ready to review", and the
    // open page has to follow without being reopened.
    MissionAccess(mission).setChangedFiles({QStringLiteral("src/cache.ts")});
    ASSERT_TRUE(
        waitUntil([&] { return page->statusStrip()->shownValues().contains(QStringLiteral("ready to review")); }));
}

TEST_F(MissionsAppTest, AStepOfAMissionsLogIsSelectedByDraggingAndCopied)
{
    start();
    Mission* mission = finishedMission(QStringLiteral("Fix the flaky cache test"));
    // The text serves twice: to find the step's label among the log rows and to work out the
    // columns for the drag.
    const QString step = QStringLiteral("bash npm test -- --watch=false");
    const QDateTime at = QDateTime::currentDateTimeUtc();
    // A prompt, a step and a success line make up one complete run, which the page folds. The
    // step's label therefore appears only after the fold is opened.
    MissionAccess(mission).setLog({
        {QUuid::createUuid(), at, QStringLiteral("Fix the flaky cache test"), Mission::Line::Kind::prompt,
            std::nullopt},
        {QUuid::createUuid(), at, step, Mission::Line::Kind::step, std::nullopt},
        {QUuid::createUuid(), at, QStringLiteral("finished · 1 file changed"), Mission::Line::Kind::success,
            std::nullopt},
    });
    openSection(AppSection::missions);
    auto* screen = shown<MissionsScreen>();
    ASSERT_NE(screen, nullptr);
    ASSERT_FALSE(screen->rows().isEmpty());
    QTest::mouseClick(window().windowHandle(), Qt::LeftButton, {},
        screen->list()->viewport()->mapTo(&window(), screen->rows().first().frame.center()));
    // The finished run shows folded: open it.
    auto* folded = shown<ChatLineRow>("foldedRun");
    ASSERT_NE(folded, nullptr);
    click(folded);
    QLabel* label = nullptr;
    // Rows may be built or replaced while the run unfolds, so the label is searched for by its
    // exact text until a visible one turns up.
    ASSERT_TRUE(waitUntil([&] {
        for (MissionLineRow* each : window().findChildren<MissionLineRow*>())
            if (each->isVisible() && each->textLabel() && each->textLabel()->text() == step)
                label = each->textLabel();
        return label != nullptr;
    }));

    // A drag over "npm test" selects it, and Ctrl+C copies it.
    const qsizetype from = step.indexOf(QStringLiteral("npm"));
    const QFontMetricsF metrics(label->font());
    // Turns a text column into a window position: the width of the text before it in the label's
    // own font, at half the height of the first line. It holds as long as the step fits on that
    // line.
    const auto pointAt = [&](qsizetype column) {
        const QPointF at(label->contentsRect().left() + metrics.horizontalAdvance(step.left(column)),
            label->contentsRect().top() + metrics.height() / 2);
        return label->mapTo(&window(), at.toPoint());
    };
    QWindow* handle = window().windowHandle();
    // Press, move and release go to the native window one by one, so the label sees a real drag
    // with the button held.
    QTest::mousePress(handle, Qt::LeftButton, {}, pointAt(from));
    QTest::mouseMove(handle, pointAt(from + 8));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, pointAt(from + 8));
    QApplication::processEvents();
    EXPECT_EQ(label->selectedText(), QStringLiteral("npm test"));
    saveSnapshot(window(), QStringLiteral("missions-app"), QStringLiteral("mission-step-selection"));
    // Emptied first, so the text found afterwards can only come from the copy.
    QGuiApplication::clipboard()->clear();
    press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("npm test"));
}

TEST_F(MissionsAppTest, TheMissionsRowsShowThePressedMissionTickAndOfferDeletingAtTheRow)
{
    start();
    Mission* readme = finishedMission(QStringLiteral("Tidy the readme"));
    // Start times are counted back from the manual clock, which stands still until advanced, so
    // the ages do not depend on how long the test takes: 600 seconds read as "10m ago".
    MissionAccess(readme).setStartedAt(clock.now().addSecs(-600));
    Mission* cache = finishedMission(QStringLiteral("Plan the cache"));
    MissionAccess(cache).setStartedAt(clock.now().addSecs(-60));
    openSection(AppSection::missions);
    auto* screen = shown<MissionsScreen>();
    ASSERT_NE(screen, nullptr);
    // Looks the row up afresh on each call and returns a copy, because selection and ages change
    // between the checks. A mission without a row gives a default row, which is not marked as on.
    const auto row = [&](const Mission* mission) {
        for (const MissionsScreen::ShownRow& shown : screen->rows()) {
            if (shown.mission == mission)
                return shown;
        }
        return MissionsScreen::ShownRow{};
    };
    const auto middle = [&](const Mission* mission) {
        return screen->list()->viewport()->mapTo(&window(), row(mission).frame.center());
    };
    ASSERT_EQ(screen->rows().size(), 2);
    EXPECT_EQ(screen->rows().first().mission, cache) << "the newest first";
    // The newest mission is selected before anything is clicked.
    EXPECT_TRUE(row(cache).on);
    EXPECT_EQ(row(readme).parts.time, QStringLiteral("10m ago"));

    // A press on a row shows that mission's page and draws the row selected.
    QTest::mouseClick(window().windowHandle(), Qt::LeftButton, {}, middle(readme));
    QApplication::processEvents();
    EXPECT_EQ(model().missions().selectedMission(), readme->id());
    EXPECT_TRUE(row(readme).on);
    EXPECT_FALSE(row(cache).on);

    // The ages move on with the clock, all rows on one tick.
    clock.advance(60 * 1000);
    QApplication::processEvents();
    // One minute more makes 660 seconds for the first mission and 120 for the second, so both ages
    // move by one minute on the same advance.
    EXPECT_EQ(row(readme).parts.time, QStringLiteral("11m ago"));
    EXPECT_EQ(row(cache).parts.time, QStringLiteral("2m ago"));

    // A right-click offers deleting; the card asks at the row, and Escape keeps the mission.
    QTest::mouseClick(window().windowHandle(), Qt::RightButton, {}, middle(readme));
    QApplication::processEvents();
    ASSERT_TRUE(model().overlays().dropdown());
    // Copied out of the dropdown, because the dropdown is cleared before the item's action runs.
    const DropItem item = model().overlays().dropdown()->items.value(0);
    EXPECT_EQ(item.title, QStringLiteral("Delete…"));
    model().overlays().setDropdown(nullptr);
    item.action();
    QApplication::processEvents();
    ASSERT_TRUE(model().overlays().confirm());
    // The row's frame is relative to the list's viewport, while anchors are kept in the overlay
    // layer's coordinates. Adding the viewport's top left corner within the layer makes the two
    // comparable.
    const QRect frame = row(readme).frame;
    OverlayLayer* layer = window().overlayLayer();
    EXPECT_EQ(layer->anchors().frame(*model().overlays().confirm()->anchor),
        QRectF(frame).translated(layer->frameOf(screen->list()->viewport()).topLeft()));
    // Escape answers the confirmation with no, so both rows must still be there afterwards.
    press(Qt::Key_Escape);
    EXPECT_FALSE(model().overlays().confirm());
    EXPECT_EQ(screen->rows().size(), 2);
}

TEST_F(MissionsAppTest, TheNewBatchFormSearchesTicksAndStartsABatchOfTheTickedPullRequests)
{
    // Replaces the fixture's repository with one that mona may push to. This has to happen before
    // start(), which loads the repositories.
    QJsonObject repo = Records::repoJson(app, 1, QStringLiteral("2026-01-10T00:00:00Z"));
    repo.insert(QStringLiteral("permissions"), QJsonObject{{QStringLiteral("push"), true}});
    apiStandIn().route("GET", QStringLiteral("/user/repos"), StandIn::json(200, QJsonArray{repo}));
    QJsonArray found;
    for (const int number : {5, 6, 7})
        found.append(
            Records::issueJson(number, QStringLiteral("open"), QStringLiteral("2026-01-09T00:00:00Z"), app, true));
    // Number 8 belongs to a repository that is not among mona's, so the form has to leave it out
    // although the search returns it.
    found.append(
        Records::issueJson(8, QStringLiteral("open"), QStringLiteral("2026-01-09T00:00:00Z"), "other/elsewhere", true));
    apiStandIn().route("GET", QStringLiteral("/search/issues"), StandIn::json(200, QJsonObject{{"items", found}}));
    start();
    openSection(AppSection::missions);

    auto* form = shown<BatchComposer>();
    ASSERT_NE(form, nullptr) << "no mission and no batch yet: the new-batch form";
    // Four rows are the count row at index 0 and then #5, #6 and #7; #8 gets none.
    ASSERT_TRUE(waitUntil([&] { return form->resultRows().size() == 4 && form->resultRows()[2]->isVisible(); }))
        << "the count row and mona/app's three";
    // Index 2 is #6. The results start out ticked, so this click unticks it and leaves #5 and #7
    // for the batch.
    click(form->resultRows()[2]);
    // The tick boxes ease to their new state: the picture shows where they end.
    for (auto* ease : form->findChildren<QVariantAnimation*>())
        ease->setCurrentTime(ease->duration());
    saveSnapshot(window(), QStringLiteral("batches"), QStringLiteral("composer-app"));

    click(form->askField());
    // Typed into whatever the click gave the focus to, which need not be the widget that
    // askField() returns.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("update the lock file"));
    EXPECT_TRUE(model().overlays().overlayShowing()) << "the window's one-key commands stay off while typing";
    press(Qt::Key_Return, Qt::ControlModifier);

    ASSERT_EQ(model().batches().batches().size(), 1);
    const Batch& batch = *model().batches().batches().first();
    EXPECT_EQ(batch.ask(), "update the lock file");
    EXPECT_EQ(batch.query(), "dependency updates · all your repositories");
    QStringList ids;
    for (const Batch::Item& item : batch.items())
        ids << item.id();
    // Ids join repository and number. The list confirms the order as well as the absence of the
    // unticked #6 and the foreign #8.
    EXPECT_EQ(ids, (QStringList{"mona/app#5", "mona/app#7"}));
    // Starting the batch closes the form and selects the new batch in its place.
    EXPECT_FALSE(model().batches().newBatch());
    EXPECT_EQ(model().batches().selectedBatch(), batch.id());
}

} // namespace missions_app_ui_test
} // namespace
