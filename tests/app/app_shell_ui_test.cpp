#include "support/app_shell_fixture.h"

#include "app/app_menus.h"
#include "app/main_view.h"
#include "app/main_window.h"
#include "app/quillmore_app.h"
#include "app/root_view.h"
#include "app/single_instance.h"
#include "app/toast_view.h"
#include "app/tray_icon.h"
#include "inbox/inbox.h"
#include "inbox/inbox_cache.h"
#include "model/repositories.h"
#include "support/test_network_monitor.h"
#include "platform/defaults.h"
#include "support/accessibility_recorder.h"
#include "support/api_stand_in.h"
#include "support/case_name.h"
#include "support/fake_login_shell.h"
#include "support/fake_programs.h"
#include "support/manual_clock.h"
#include "support/records.h"
#include "support/url_catcher.h"
#include "support/wait.h"
#include "ui/compose/new_thread_cover.h"
#include "ui/kit/centred_sheet.h"
#include "ui/kit/card_environment.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlay_layer.h"
#include "ui/kit/text_size.h"
#include "ui/shell/idle_view.h"
#include "ui/shell/loading_screen.h"
#include "ui/shell/top_bar.h"
#include "ui/shell/window_drag_area.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {
// Its own names, apart from the files compiled with it.
namespace app_shell_ui_test {

using Kind = AppShellTest::Kind;

TEST_F(AppShellTest, StartsOnTheLoadingScreenAndReachesTheMainWindow)
{
    makeApp();
    app->start();
    // Nothing is waited for after start(), so the loading screen has to be in place when start()
    // returns. The main view comes later, through the event loop.
    ASSERT_NE(window().loadingScreen(), nullptr);
    EXPECT_EQ(window().mainView(), nullptr);
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(window().dragStrip()->isVisibleTo(&window()));

    ASSERT_TRUE(waitUntil([&] { return window().mainView() != nullptr; }));
    // Checked without another wait: the loading screen and the drag strip have to go in the same
    // step that brings the main view.
    EXPECT_EQ(window().loadingScreen(), nullptr);
    EXPECT_FALSE(window().dragStrip()->isVisibleTo(&window()));
    EXPECT_EQ(window().mainView()->screen(), MainView::Screen::inbox);
    EXPECT_EQ(window().minimumSize(), QSize(1140, 700));
    EXPECT_EQ(window().objectName(), QStringLiteral("main"));
}

TEST_F(AppShellTest, WithTheInboxCacheTheWindowOpensOnTheInboxAndNeverMakesTheLoadingScreen)
{
    makeApp();
    startAndWaitFor(Kind::ready);
    // The first sync leaves the cache behind.
    ASSERT_TRUE(waitUntil([&] {
        // Each round flushes the file writer before it looks for the cache, so that a write still
        // pending can't keep the file from being found.
        app->model().fileWriter().flush();
        return readInboxCache().has_value();
    }));
    // Destroys the first app and its model in memory, so the second one has to find the inbox in
    // what was stored.
    app.reset();

    makeApp();
    EXPECT_EQ(window().loadingScreen(), nullptr) << "no screen is made before the window shows";
    app->start();
    // Unlike the start without a cache, the main view has to exist as soon as start() returns; a
    // wait here would hide a detour through the loading screen.
    EXPECT_NE(window().mainView(), nullptr);
    EXPECT_EQ(window().loadingScreen(), nullptr);
    EXPECT_FALSE(app->model().session().gh()) << "gh waits for the first frame";
    ASSERT_TRUE(waitUntil([&] { return app->model().session().gh().has_value(); }));
    EXPECT_EQ(window().loadingScreen(), nullptr);
}

TEST_F(AppShellTest, TheMainViewHasTheTopBarAndAStatusBarOnlyUnderItsOwnCard)
{
    makeApp();
    startAndWaitFor(Kind::ready);
    ASSERT_TRUE(waitUntil([&] { return window().mainView() != nullptr; }));
    MainView& main = *window().mainView();
    ASSERT_NE(main.topBar(), nullptr);
    // geometry() is relative to the parent, so this puts the bar in the top left corner, 42 high
    // and as wide as the window.
    EXPECT_EQ(main.topBar()->geometry(), QRect(0, 0, window().width(), 42));
    // While the inbox loads, its idle view lies on the main card, over the
    // card's status bar; once the lists are in, the list and detail cards
    // draw themselves, each with its own status bar.
    Repositories& repositories = app->model().repositories();
    // Taking the loaded flag back puts the running app into its loading state again, without a
    // second start.
    repositories.setConversationsLoaded(false);
    ASSERT_TRUE(waitUntil([&] { return main.statusBar() != nullptr; }));
    EXPECT_NE(main.screenWidget()->findChild<IdleView*>(), nullptr);
    EXPECT_FALSE(CardEnvironment::ownsCards(main.screenWidget()));
    repositories.setConversationsLoaded(true);
    app->model().inbox().setEverywhereLoaded(true);
    ASSERT_TRUE(waitUntil([&] { return main.statusBar() == nullptr; }));
    EXPECT_TRUE(CardEnvironment::ownsCards(main.screenWidget()));

    // So do the settings, beside their panes.
    navigation().setSection(AppSection::settings);
    settleChanges();
    EXPECT_EQ(main.screen(), MainView::Screen::settings);
    EXPECT_TRUE(CardEnvironment::ownsCards(main.screenWidget()));
    EXPECT_EQ(main.statusBar(), nullptr);

    // Dropdowns, tips and cards lie above everything else, the toast included.
    overlays().showToast(QStringLiteral("Saved"));
    // Qt keeps child widgets in stacking order with the topmost last, so the last direct child is
    // the one drawn over its siblings. The toast is shown first, so that it already had its chance
    // to come to the front.
    const QList<QWidget*> layers = window().findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    EXPECT_EQ(layers.last(), window().overlayLayer());
    EXPECT_EQ(OverlayLayer::of(main.screenWidget()), window().overlayLayer());
}

struct FailureCase {
    // Labels the case in the test's name.
    const char* name;
    std::function<void(FakePrograms&, QString&)> arrange;
    // The kind the session has to report once the start has failed.
    StartFailure::Kind kind;
};

// Adds the case to the app fixture. WithParamInterface is used because AppShellTest already is a
// test class, and deriving from TestWithParam as well would bring in the test base twice.
class StartFailureShownTest : public AppShellTest, public ::testing::WithParamInterface<FailureCase> { };

TEST_P(StartFailureShownTest, TheLoadingScreenNamesTheFailureAndItsFix)
{
    // Comes before makeApp(), so that the app is built and started with the failing program or
    // reply in place.
    GetParam().arrange(fakes, ghPath);
    makeApp();
    startAndWaitFor(Kind::failed);
    // A phase without a failure gives a default StartFailure here instead of a read from an empty
    // optional; the kind is compared next.
    const StartFailure failure = session().phase().failure.value_or(StartFailure{});
    ASSERT_EQ(failure.kind, GetParam().kind);
    ASSERT_NE(window().loadingScreen(), nullptr);
    const QStringList texts = textsOf(window().loadingScreen());
    EXPECT_TRUE(texts.contains(failure.title())) << texts.join(QLatin1String(" | ")).toStdString();
    // The title has to be the whole text of one label, but a command may stand inside a longer
    // one, so the commands are searched for in all texts joined. The line breaks between them keep
    // a command from matching across two labels.
    for (const QString& command : failure.commands())
        EXPECT_TRUE(texts.join(QLatin1Char('\n')).contains(command)) << command.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Failures, StartFailureShownTest,
    ::testing::Values(FailureCase{"signed out",
                          [](FakePrograms& fakes, QString& gh) {
                              // This gh ends with exit code 1 and writes only to standard error.
                              // Its path goes back into the fixture's ghPath through the
                              // reference.
                              gh = fakes.add(
                                  {.name = QStringLiteral("gh"), .standardError = "not logged in\n", .exitCode = 1});
                          },
                          StartFailure::Kind::signedOut},
        FailureCase{"token rejected",
            [](FakePrograms&, QString&) {
                // gh stays as the fixture set it up, and the failure comes from the API instead. A
                // 401 on /user has to be told apart from the 500 of the next case, which falls
                // under the kind "other".
                apiStandIn().route(
                    "GET", QStringLiteral("/user"), StandIn::errorReply(401, QStringLiteral("Bad credentials")));
            },
            StartFailure::Kind::tokenRejected},
        FailureCase{"server error",
            [](FakePrograms&, QString&) {
                apiStandIn().route("GET", QStringLiteral("/user"), StandIn::errorReply(500, QStringLiteral("Boom")));
            },
            StartFailure::Kind::other}),
    CaseName());

TEST_F(AppShellTest, ASecondLaunchRaisesTheWindowAndOpensItsLink)
{
    makeApp();
    startAndWaitFor(Kind::ready);
    ASSERT_TRUE(waitUntil([&] { return app->model().repositories().conversationsLoaded(); }));
    // Declared before the instances that use it, so it is destroyed after them and the folder
    // outlives their sockets. A path of its own also keeps the test away from the socket of an app
    // running on the same machine.
    QTemporaryDir folder;
    SingleInstance instance(folder.filePath(QStringLiteral("quillmore.socket")));
    ASSERT_TRUE(instance.listen());
    app->answer(instance);
    // Hidden and in the code section, the window can become visible and return to the inbox only
    // through the link handed over below.
    window().hide();
    navigation().setSection(AppSection::code);

    // As a second process would: connect, hand the link over, go.
    ASSERT_TRUE(SingleInstance::handOff(
        folder.filePath(QStringLiteral("quillmore.socket")), {QUrl(QStringLiteral("quillmore://mona/app/pulls"))}));

    // The link's last part, pulls, has to select the list tab of that name. The link is answered
    // through this process's own event loop, so the test has to wait for it.
    ASSERT_TRUE(waitUntil([&] { return window().isVisible() && navigation().listTab() == ListTab::pulls; }));
    EXPECT_EQ(navigation().section(), AppSection::inbox);
    EXPECT_EQ(QApplication::activeWindow(), &window());
    // While one instance listens, another cannot take the socket.
    SingleInstance second(folder.filePath(QStringLiteral("quillmore.socket")));
    EXPECT_FALSE(second.listen());
}

TEST_F(AppShellTest, ASocketLeftByACrashedRunIsTakenOver)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("quillmore.socket"));
    // A plain empty file takes the socket's place: the name is in use, but nobody answers behind
    // it. handOff() has to report that it reached no one, and listen() has to succeed in spite of
    // the file.
    QFile stale(path);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    EXPECT_FALSE(SingleInstance::handOff(path, {}, 500));
    SingleInstance instance(path);
    EXPECT_TRUE(instance.listen());
}

// ---- Pictures to look at ----

// Writes what the window shows at each size under <build>/ui-snapshots/shell/.
void snapshot(QWidget& window, const QString& name)
{
    // Found from the folder of the test program, one level up, so the pictures land in the same
    // place whatever the working directory is.
    const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/../ui-snapshots/shell"));
    // Makes the folder itself together with its missing parents; one that exists already is fine.
    folder.mkpath(QStringLiteral("."));
    // The second size is the window's minimum size, so neither resize is held back by it. The
    // window is left at 1140 by 700 when the function returns.
    for (const QSize size : {QSize(1320, 810), QSize(1140, 700)}) {
        window.resize(size);
        // Lets the events posted by the resize run, so that the layout has caught up before the
        // picture is taken.
        QCoreApplication::processEvents();
        const QImage image = window.grab().toImage();
        // The image counts device pixels: at a ratio of 2, the window of 1320 by 810 has to give
        // 2640 by 1620. A window that didn't take the size asked for fails here too.
        EXPECT_EQ(image.size(), size * image.devicePixelRatio());
        const QString file =
            folder.filePath(QStringLiteral("window-%1-%2x%3.png").arg(name).arg(size.width()).arg(size.height()));
        EXPECT_TRUE(image.save(file)) << file.toStdString();
    }
}

TEST_F(AppShellTest, SnapshotsOfTheLoadingScreenTheFailureAndTheMainWindow)
{
    makeApp();
    // The app hasn't been started yet, so the picture is taken before the session can move on from
    // loading.
    window().show();
    snapshot(window(), QStringLiteral("loading"));

    // Set after makeApp(), unlike in the failure cases above, so this relies on the path being
    // read when the app starts, not when it is made.
    ghPath = fakes.add({.name = QStringLiteral("gh"), .standardError = "not logged in\n", .exitCode = 1});
    startAndWaitFor(Kind::failed);
    snapshot(window(), QStringLiteral("failure"));

    // Only the program behind the name changes and ghPath is not assigned again, so the retry has
    // to run the new gh where the old one was.
    fakes.add({.name = QStringLiteral("gh"), .standardOutput = "gho_shell\n"});
    session().retryStartNow();
    ASSERT_TRUE(waitUntil([&] { return window().mainView() && app->model().repositories().conversationsLoaded(); }));
    snapshot(window(), QStringLiteral("main"));
    // The callback does nothing, but passing one makes the toast offer its undo button, which then
    // shows in the picture.
    overlays().showToast(QStringLiteral("Closed #2 · mona/app"), [] {});
    snapshot(window(), QStringLiteral("main-toast"));
}

TEST_F(AppShellTest, TheMainViewShowsTheRecentPushBannerAndTheNewThreadPanel)
{
    makeApp();
    window().show();
    startAndWaitFor(Kind::ready);
    ASSERT_TRUE(waitUntil([&] { return window().mainView() && app->model().repositories().conversationsLoaded(); }));
    navigation().setListTab(ListTab::pulls);
    // Each entry holds a branch, a commit and a time; the newer push stands first, an hour ahead
    // of the other.
    app->model().compose().setRecentPushes(
        {{QStringLiteral("fix/login-timeout"), QStringLiteral("a1"), QStringLiteral("2026-01-01T10:00:00Z")},
            {QStringLiteral("docs"), QStringLiteral("b2"), QStringLiteral("2026-01-01T09:00:00Z")}});
    snapshot(window(), QStringLiteral("main-recent-push"));

    NewThreadCover* cover = window().mainView()->newThreadCover();
    // The cover is there with the main view, but its sheet isn't made until a new thread is
    // opened.
    EXPECT_EQ(cover->sheet(), nullptr);
    app->model().compose().openNewThread(NewThread::issue());
    // Opening only changes the model; one round of events lets the cover build its panel and sheet
    // before they are looked at.
    QCoreApplication::processEvents();
    ASSERT_NE(cover->panel(), nullptr);
    ASSERT_NE(cover->sheet(), nullptr);
    EXPECT_TRUE(cover->sheet()->isVisible());
    // The sheet has to cover the whole main view, not just the panel in its middle.
    EXPECT_EQ(cover->sheet()->geometry(), window().mainView()->rect());
    cover->sheet()->settle();
    snapshot(window(), QStringLiteral("main-new-issue"));
}

TEST_F(AppShellTest, SnapshotOfTheMainWindowWithoutRepositories)
{
    // Set before the app exists, so that the first sync already gets the empty list. Having no
    // repository isn't a failed start: the session still reaches ready and the main view shows a
    // screen for it.
    apiStandIn().route("GET", QStringLiteral("/user/repos"), StandIn::json(200, QJsonArray{}));
    makeApp();
    startAndWaitFor(Kind::ready);
    ASSERT_TRUE(waitUntil([&] { return window().mainView() != nullptr; }));
    EXPECT_EQ(window().mainView()->screen(), MainView::Screen::noRepository);
    snapshot(window(), QStringLiteral("no-repository"));
}

// ---- Keys and menus ----

struct ShortcutCase {
    const char* name;
    QKeySequence keys;
    // Runs once the window is active and before the keys are pressed. Its changes are settled
    // first, so that the menus have followed them.
    std::function<void(AppModel&)> arrange;
    // Asked once, right after the key press and without a wait, so the command has to act on the
    // model or the window at once.
    std::function<bool(AppModel&)> done;
};

class ShortcutTest : public AppShellTest, public ::testing::WithParamInterface<ShortcutCase> { };

TEST_P(ShortcutTest, TheKeysReachTheirCommand)
{
    // No start is awaited here, so a case that needs repositories puts them into the model itself,
    // and a case without an arrangement can count on there being none.
    makeApp();
    activate();
    GetParam().arrange(app->model());
    settleChanges();
    // A key sequence can hold several combinations in a row, and only the first is pressed. A
    // shortcut of two steps would need more than this.
    const QKeyCombination combination = GetParam().keys[0];
    press(combination.key(), combination.keyboardModifiers());
    EXPECT_TRUE(GetParam().done(app->model()));
}

// Stands in for cases that need no preparation, since calling an empty std::function would throw.
auto noArrangement = [](AppModel&) {};
auto inSection(AppSection section)
{
    // Captured by value, because the returned function lives on in the table of cases long after
    // this call has ended.
    return [section](AppModel& model) { return model.navigation().section() == section; };
}
auto onTab(ListTab tab)
{
    // The tab alone isn't enough: the inbox has to be the open section as well. The case "all tab"
    // starts in the code section, so its key has to change the section too.
    return [tab](AppModel& model) {
        return model.navigation().section() == AppSection::inbox && model.navigation().listTab() == tab;
    };
}
auto textLevel(int before, int after)
{
    // Leaves the name and the keys empty for textCase() to fill in. The text size is shared by the
    // whole process, so each case sets the level it starts from instead of trusting what an
    // earlier one left.
    return ShortcutCase{"", {}, [before](AppModel&) { TextSize::shared().setIndex(before); },
        [after](AppModel&) { return TextSize::shared().index() == after; }};
}
// Takes the level before and after the key press. In the table, 1 becomes 2 with the bigger key,
// but 3 stays 3 and 0 stays 0 with the smaller key, so the keys stop at both ends and don't wrap
// round. The default key leads from 3 to 1.
ShortcutCase textCase(const char* name, QKeySequence keys, int before, int after)
{
    ShortcutCase c = textLevel(before, after);
    c.name = name;
    c.keys = keys;
    return c;
}
GHRepo pushable(const QString& fullName, bool push)
{
    GHRepo repo = Records::repo(fullName);
    // Filled in before push is written, because a repository from Records may have no permissions
    // at all. That makes three states, and the table covers each: push allowed opens a new pull
    // request, push denied doesn't, and neither do unknown permissions.
    repo.permissions = GHRepo::Permissions{};
    repo.permissions->push = push;
    return repo;
}
// The start for the two cases with the missions panel beside the list. Ctrl+J then closes the
// panel and Ctrl+Shift+J begins a mission in it; with everything in one place, Ctrl+J begins a
// mission instead.
auto besideMissions = [](AppModel& model) {
    model.navigation().setOnePlaceSetting(false);
    model.navigation().setShowMissionPanel(true);
};

// Where the starting state could already look like the result, the arrangement first moves away
// from it: "inbox" starts in the code section and "waiting tab" on the tab for all. A new case
// should do the same, or it passes without its key doing anything.
INSTANTIATE_TEST_SUITE_P(Menus, ShortcutTest,
    ::testing::Values(ShortcutCase{"settings", QKeySequence(Qt::CTRL | Qt::Key_Comma), noArrangement,
                          inSection(AppSection::settings)},
        ShortcutCase{"inbox", QKeySequence(Qt::CTRL | Qt::Key_1),
            [](AppModel& m) { m.navigation().setSection(AppSection::code); }, inSection(AppSection::inbox)},
        ShortcutCase{"missions", QKeySequence(Qt::CTRL | Qt::Key_2), noArrangement, inSection(AppSection::missions)},
        ShortcutCase{"code", QKeySequence(Qt::CTRL | Qt::Key_3), noArrangement, inSection(AppSection::code)},
        ShortcutCase{"changes", QKeySequence(Qt::CTRL | Qt::Key_4), noArrangement, inSection(AppSection::changes)},
        ShortcutCase{"all tab", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_1),
            [](AppModel& m) { m.navigation().setSection(AppSection::code); }, onTab(ListTab::all)},
        ShortcutCase{"waiting tab", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_2),
            [](AppModel& m) { m.navigation().setListTab(ListTab::all); }, onTab(ListTab::waiting)},
        ShortcutCase{"pulls tab", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_3), noArrangement, onTab(ListTab::pulls)},
        ShortcutCase{"issues tab", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_4), noArrangement, onTab(ListTab::issues)},
        ShortcutCase{"closed tab", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_5), noArrangement, onTab(ListTab::closed)},
        ShortcutCase{"switch repository from settings", QKeySequence(Qt::CTRL | Qt::Key_P),
            [](AppModel& m) { m.navigation().setSection(AppSection::settings); },
            [](AppModel& m) {
                // Exactly 1, so a single press must not ask for the repository menu twice. From
                // the settings the key also leads back to the inbox, whereas the next case has to
                // stay in the code section.
                return m.navigation().repoMenuRequest() == 1 && m.navigation().section() == AppSection::inbox;
            }},
        ShortcutCase{"switch repository stays in code", QKeySequence(Qt::CTRL | Qt::Key_P),
            [](AppModel& m) { m.navigation().setSection(AppSection::code); },
            [](AppModel& m) {
                return m.navigation().repoMenuRequest() == 1 && m.navigation().section() == AppSection::code;
            }},
        ShortcutCase{"sidebar", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
            [](AppModel& m) { m.navigation().setShowListPanel(true); },
            [](AppModel& m) {
                // Read with true as the fallback, so a false can only be a value that was really
                // stored; a missing entry would fail the case.
                return !m.navigation().showListPanel()
                    && !Defaults::shared().boolValue(QStringLiteral("listPanel"), true);
            }},
        ShortcutCase{"missions panel", QKeySequence(Qt::CTRL | Qt::Key_J), besideMissions,
            [](AppModel& m) { return !m.navigation().showMissionPanel(); }},
        ShortcutCase{"new mission beside", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_J), besideMissions,
            [](AppModel& m) { return m.navigation().showMissionPanel() && m.composer().focusRequest() > 0; }},
        ShortcutCase{"new mission in one place", QKeySequence(Qt::CTRL | Qt::Key_J),
            [](AppModel& m) { m.navigation().setOnePlaceSetting(true); },
            [](AppModel& m) { return m.composer().showSheet(); }},
        ShortcutCase{"new repository", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N), noArrangement,
            [](AppModel& m) { return m.overlays().showNewRepo(); }},
        ShortcutCase{"new issue", QKeySequence(Qt::CTRL | Qt::Key_N),
            [](AppModel& m) { m.repositories().setRepos({Records::repo(QStringLiteral("mona/app"))}); },
            [](AppModel& m) { return m.compose().newThread() == NewThread::issue(); }},
        ShortcutCase{"new pull request", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N),
            [](AppModel& m) { m.repositories().setRepos({pushable(QStringLiteral("mona/app"), true)}); },
            [](AppModel& m) { return m.compose().newThread() == NewThread::pull(); }},
        ShortcutCase{"new pull request without push", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N),
            [](AppModel& m) { m.repositories().setRepos({pushable(QStringLiteral("mona/app"), false)}); },
            [](AppModel& m) { return !m.compose().newThread(); }},
        ShortcutCase{"new pull request with permissions unknown", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N),
            [](AppModel& m) { m.repositories().setRepos({Records::repo(QStringLiteral("mona/app"))}); },
            [](AppModel& m) { return !m.compose().newThread() && !m.overlays().overlayShowing(); }},
        ShortcutCase{"new issue without repositories", QKeySequence(Qt::CTRL | Qt::Key_N), noArrangement,
            [](AppModel& m) { return !m.compose().newThread(); }},
        textCase("bigger text", QKeySequence(Qt::CTRL | Qt::Key_Equal), 1, 2),
        textCase("bigger text at the largest", QKeySequence(Qt::CTRL | Qt::Key_Equal), 3, 3),
        textCase("smaller text", QKeySequence(Qt::CTRL | Qt::Key_Minus), 1, 0),
        textCase("smaller text at the smallest", QKeySequence(Qt::CTRL | Qt::Key_Minus), 0, 0),
        textCase("default text size", QKeySequence(Qt::CTRL | Qt::Key_0), 3, 1),
        ShortcutCase{"minimize", QKeySequence(Qt::CTRL | Qt::Key_M), noArrangement,
            [](AppModel&) { return findMainWindow()->isMinimized(); }},
        ShortcutCase{"close window", QKeySequence(Qt::CTRL | Qt::Key_W), noArrangement,
            [](AppModel&) { return !findMainWindow()->isVisible(); }}),
    CaseName());

TEST_F(AppShellTest, OpenOnGitHubOpensTheCurrentRepositoryAndRefreshSyncs)
{
    UrlCatcher catcher;
    // Sends https links to the catcher instead of the desktop's browser while the handler is set.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    makeApp();
    startAndWaitFor(Kind::ready);
    ASSERT_TRUE(waitUntil([&] { return app->model().repositories().conversationsLoaded(); }));
    activate();
    press(Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    // Taken back before the checks on what was caught, since a failed ASSERT leaves the test at
    // once and would skip it.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    ASSERT_EQ(catcher.opened.size(), 1);
    // Compares only the end of the path, which is enough to show that the current repository was
    // opened.
    EXPECT_TRUE(catcher.opened[0].path().endsWith(QLatin1String("/mona/app")));

    // The start has sent requests of its own. With those cleared, a request for the issues can
    // only have been sent after this point.
    apiStandIn().clearRequests();
    press(Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([] { return !apiStandIn().requestsTo(QStringLiteral("/repos/mona/app/issues")).isEmpty(); }));
}

TEST_F(AppShellTest, TheGoMenuFollowsTheModel)
{
    makeApp();
    AppMenus& menus = app->menus();
    navigation().setShowListPanel(true);
    settleChanges();
    // action() looks an entry up by its text, so finding it under the new text is itself the proof
    // that the menu has followed the model.
    EXPECT_NE(menus.action(QStringLiteral("Hide Sidebar")), nullptr);
    navigation().setShowListPanel(false);
    settleChanges();
    EXPECT_NE(menus.action(QStringLiteral("Show Sidebar")), nullptr);
    navigation().setShowMissionPanel(false);
    navigation().setOnePlaceSetting(true);
    settleChanges();
    // With everything in one place the entry is hidden but still exists, so it has to be found
    // first and then seen to be invisible. Ctrl+J, which otherwise opens and closes the panel, now
    // belongs to New Mission.
    ASSERT_NE(menus.action(QStringLiteral("Show Missions Panel")), nullptr);
    EXPECT_FALSE(menus.action(QStringLiteral("Show Missions Panel"))->isVisible());
    EXPECT_EQ(menus.action(QStringLiteral("New Mission"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_J));
    // The panels are stored settings: the next test must find them as they were.
    navigation().setShowListPanel(true);
    navigation().setShowMissionPanel(true);
}

TEST_F(AppShellTest, WithoutANativeMenuBarTheTopBarOpensEveryMenuEntry)
{
    makeApp();
    startAndWaitFor(Kind::ready);
    AppMenus& menus = app->menus();
    ASSERT_TRUE(waitUntil([&] { return menus.menuBar() != nullptr; })) << "made after the first frame";
    ASSERT_FALSE(menus.menuBar()->isNativeMenuBar());
    auto* button = window().mainView()->topBar()->findChild<QAbstractButton*>(QStringLiteral("windowMenu"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Menu"));
    QTest::mouseClick(button, Qt::LeftButton);
    QMenu* menu = menus.windowMenu();
    ASSERT_TRUE(waitUntil([&] { return menu->isVisible(); }));

    // Flattens the top menus into texts such as "Help › Send Feedback…", leaving separators out.
    // Every action passed in has to carry a menu, because its entries are read straight from
    // there.
    const auto entries = [](const QList<QAction*>& tops) {
        QStringList texts;
        for (QAction* top : tops) {
            for (QAction* entry : top->menu()->actions()) {
                if (!entry->isSeparator())
                    texts.append(top->text() + QStringLiteral(" › ") + entry->text());
            }
        }
        return texts;
    };
    const QStringList inBar = entries(menus.menuBar()->actions());
    // Compared as ordered lists, so the button's menu has to hold the same entries under the same
    // headings and in the same order as the bar.
    EXPECT_EQ(entries(menu->actions()), inBar);
    EXPECT_TRUE(inBar.contains(QStringLiteral("Help › Send Feedback…")));

    QAction* feedback = menus.action(QStringLiteral("Send Feedback…"));
    ASSERT_NE(feedback, nullptr);
    // An open popup takes the mouse and the keyboard for itself, so it is closed before the
    // feedback comes up.
    menu->hide();
    feedback->trigger();
    EXPECT_TRUE(overlays().showFeedback());
    overlays().setShowFeedback(false);
}

// ---- The undo key and the toast ----

TEST_F(AppShellTest, ZTakesBackTheToastsActionButNotWhileTyping)
{
    makeApp();
    activate();
    navigation().setSection(AppSection::missions);
    int undone = 0;
    overlays().showToast(QStringLiteral("Deleted mission"), [&undone] { ++undone; });

    // Owned by the window through its parent, so the test doesn't delete it.
    auto* field = new QLineEdit(&window());
    field->setGeometry(200, 200, 200, 30);
    field->show();
    field->setFocus();
    // Sent to the field itself, where the key has to end up as a letter and leave the toast and
    // its undo alone.
    QTest::keyClick(field, Qt::Key_Z);
    EXPECT_EQ(undone, 0);
    EXPECT_EQ(field->text(), QStringLiteral("z"));
    EXPECT_TRUE(overlays().toast().has_value());

    // A click outside the field ends typing once the click is through.
    QTest::mouseClick(window().windowHandle(), Qt::LeftButton, {}, QPoint(700, 500));
    ASSERT_TRUE(waitUntil([&] { return !field->hasFocus(); }));

    // Shift makes no difference to the key. The action runs once and the toast goes with it, which
    // leaves the next press nothing to undo.
    press(Qt::Key_Z, Qt::ShiftModifier);
    EXPECT_EQ(undone, 1);
    EXPECT_FALSE(overlays().toast().has_value());
    // Again, without an undo offered: nothing.
    press(Qt::Key_Z);
    EXPECT_EQ(undone, 1);
}

TEST_F(AppShellTest, TheToastsUndoButtonDismissesFirstThenUndoes)
{
    makeApp();
    activate();
    ToastView& toast = *window().toast();
    EXPECT_FALSE(toast.isVisible());
    // The undo puts up a toast of its own, which makes the order visible: if the dismissal came
    // after the undo, it would take "Reopened #4" down as well.
    overlays().showToast(QStringLiteral("Closed #4"), [this] { overlays().showToast(QStringLiteral("Reopened #4")); });
    ASSERT_TRUE(toast.isVisible());
    EXPECT_EQ(toast.width(), 620);
    // QRect::bottom() is the last row inside the rectangle, so one is added to get the edge. That
    // edge lies 92 above the window's lower end, at 718 in a window 810 high.
    EXPECT_EQ(toast.geometry().bottom() + 1, window().height() - 92);
    ASSERT_FALSE(toast.undoRect().isEmpty());

    QTest::mouseClick(&toast, Qt::LeftButton, {}, toast.undoRect().center());
    // The undo's own toast stays.
    EXPECT_EQ(overlays().toast(), QStringLiteral("Reopened #4"));
    // The second toast was shown without a callback, so it has no undo button and its rectangle is
    // empty.
    EXPECT_TRUE(toast.undoRect().isEmpty());
    // Time is the fixture's manual clock, so the toast can't run out during the checks above;
    // moving it on by 3000 ms takes the toast down.
    clock.advance(3000);
    EXPECT_FALSE(toast.isVisible());
}

TEST_F(AppShellTest, AScreenReaderIsToldEachNewToastByItsText)
{
    makeApp();
    activate();
    ToastView& toast = *window().toast();
    AccessibilityRecorder recorder;
    const auto shown = [&] {
        // Counts only the events about the toast, since other widgets may be shown in the
        // meantime. The cast gives the pointer the type the recorder keeps, so the two can be
        // compared. The count has to go from 1 to 2 with the second text and stay there when that
        // text is repeated.
        return std::ranges::count(
            recorder.of(QAccessible::ObjectShow), static_cast<QObject*>(&toast), &AccessibilityRecorder::Told::object);
    };
    overlays().showToast(QStringLiteral("Closed #4"));
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(&toast);
    EXPECT_EQ(access->role(), QAccessible::AlertMessage);
    EXPECT_EQ(access->text(QAccessible::Name), QStringLiteral("Closed #4"));
    EXPECT_EQ(recorder.of(QAccessible::Alert).size(), 1);
    EXPECT_EQ(shown(), 1);
    // A new text on the toast still up: the desktop's bridge hears it shown again.
    overlays().showToast(QStringLiteral("Reopened #4"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&toast)->text(QAccessible::Name), QStringLiteral("Reopened #4"));
    EXPECT_EQ(recorder.of(QAccessible::Alert).size(), 2);
    EXPECT_EQ(shown(), 2);
    // The same text again tells nothing new.
    overlays().showToast(QStringLiteral("Reopened #4"));
    EXPECT_EQ(shown(), 2);
}

TEST_F(AppShellTest, ALongToastIsCutInTheMiddleToTwoLines)
{
    makeApp();
    activate();
    // 417 characters, far more than two lines hold. The words at both ends have to survive, so the
    // cut must fall among the x's, where 0x2026, the ellipsis, marks it.
    const QString text = QStringLiteral("Merged ") + QString(400, QLatin1Char('x')) + QStringLiteral(" into main");
    overlays().showToast(text);
    const QString shown = window().toast()->shownText();
    EXPECT_TRUE(shown.startsWith(QLatin1String("Merged ")));
    EXPECT_TRUE(shown.endsWith(QLatin1String(" into main")));
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    EXPECT_EQ(window().toast()->width(), 620);
}

// ---- The tray ----

TEST_F(AppShellTest, TheTrayCountsWaitingItemsFromPeopleOnceLoaded)
{
    makeApp();
    // As the application does a moment after the window's first frame.
    app->tray().start();
    Inbox& inbox = app->model().inbox();
    InboxItem fromPerson;
    fromPerson.item = Records::issue(QStringLiteral("mona/app"), 4);
    fromPerson.item.author = QStringLiteral("ana");
    // A copy that differs only in number and author, so nothing but the author can explain why it
    // isn't counted.
    InboxItem fromBot = fromPerson;
    fromBot.item.number = 5;
    fromBot.item.author = QStringLiteral("renovate[bot]");
    inbox.setAllWaiting({fromPerson, fromBot});
    settleChanges();
    // Both items are in the inbox already, but the count stays at 0 until the inbox is marked as
    // loaded everywhere. After that it is 1 and not 2, since the bot's item is left out.
    EXPECT_EQ(app->tray().count(), 0);
    inbox.setEverywhereLoaded(true);
    settleChanges();
    EXPECT_EQ(app->tray().count(), 1);
    EXPECT_EQ(app->tray().icon().toolTip(), QStringLiteral("Quillmore · 1 waiting"));
}

} // namespace app_shell_ui_test
} // namespace
