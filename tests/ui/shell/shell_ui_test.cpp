/*
 * Drives the shell's widgets through a real model and a clock the tests move by hand, then checks
 * texts, geometry, visibility and accessibility. The fixture places a widget in its window; a test
 * changes the model or clicks a control, lets the pending events run, and reads the result back
 * from the widget or the model. Children are found by object name, so those names are part of what
 * the tests hold fixed. Reading a widget before the events or animations have run can give the old
 * state, which is why settle(), settleChanges() or processEvents() stands between many changes and
 * their checks.
 */
#include "support/shell_fixture.h"

#include "model/drop_state.h"
#include "support/mission_access.h"
#include "support/records.h"
#include "support/wait.h"
#include "ui/kit/card_environment.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/panel_card.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/spinner.h"
#include "ui/kit/tip_hover.h"
#include "ui/shell/idle_view.h"
#include "ui/shell/missions_tab_sign.h"
#include "ui/shell/shell_text.h"
#include "ui/shell/split_screen.h"
#include "ui/shell/status_bar.h"
#include "ui/shell/sync_warning.h"
#include "ui/shell/tool_icon.h"
#include "ui/shell/top_bar.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QVariantAnimation>

namespace {
// Its own names, apart from the files compiled with it.
namespace shell_ui_test {

// Appends a mission to the model's list and returns it for further changes. No status is set here,
// and the tests rely on such a mission counting as running: three made this way give "3 missions
// running". Tests that need another state set it through MissionAccess.
Mission* addMission(AppModel& model, const QString& prompt)
{
    MissionList& list = model.missions();
    auto* mission = new Mission(
        Mission::Options{
            .prompt = prompt,
            .agent = Records::agent(QStringLiteral("claude")),
            .repo = Records::repo(QStringLiteral("me/app")),
            .slug = QStringLiteral("fix"),
            .branch = QStringLiteral("mission/fix"),
        },
        &list);
    list.setMissions(list.missions() + QList<Mission*>{mission});
    return mission;
}

// Every visible label's text under `root`, in order, joined by spaces.
QString words(const QWidget* root)
{
    // isVisibleTo(root) asks whether the label would show if `root` did, so texts can be read even
    // while `root` itself is hidden. Empty labels are left out, as they would add stray spaces to
    // the joined text.
    QStringList all;
    for (const QLabel* label : root->findChildren<QLabel*>())
        if (label->isVisibleTo(root) && !label->text().isEmpty())
            all.append(label->text());
    return all.join(u' ');
}

// Brings the widgets under `root` to rest. The first pass over the events lets a model change
// start its animations, the loop jumps the one-shot ones to their end, and the second pass
// delivers what that end causes, such as a panel being hidden. Repeating animations have no
// resting state and are left alone.
void settle(QObject* root)
{
    QApplication::processEvents();
    for (QVariantAnimation* animation : root->findChildren<QVariantAnimation*>())
        if (animation->state() == QAbstractAnimation::Running && animation->loopCount() == 1)
            animation->setCurrentTime(animation->duration());
    QApplication::processEvents();
}

// A label in a button could take up the button's own text role and so lose its colour. The check
// reads the palette through the foreground role the widget really uses, so a colour stored under
// another role would fail.
TEST(PlainButtonLabels, DrawInTheirOwnColourNotTheButtonsTextRole)
{
    PlainButton button(6);
    KitLabel* label = ShellText::mono(QStringLiteral("retry"), 12, Palette::good);
    button.add(label);
    QWidget* spinner = ShellText::spinner(12, Palette::accent);
    button.add(spinner);
    EXPECT_EQ(label->foregroundRole(), QPalette::WindowText);
    EXPECT_EQ(label->palette().color(label->foregroundRole()), Palette::good);
    EXPECT_EQ(spinner->palette().color(spinner->foregroundRole()), Palette::accent);
}

class StatusBarTest : public ShellFixture {
protected:
    // Declared before `bar`, whose initialiser uses it: members are initialised in the order of
    // their declaration.
    Repositories& repositories = model.repositories();
    StatusBar* bar = place(new StatusBar(repositories, model.navigation(), model.missions(), false));
};

// By default the bar leaves sync matters to the list's strip, so neither a last sync nor a failure
// makes it appear. The next test turns this on with setShowsSync.
TEST_F(StatusBarTest, TakesNoSpaceWithNothingToReportEvenWithALastSync)
{
    repositories.setLastSync(clock.now());
    EXPECT_FALSE(bar->isVisibleTo(&window));
    repositories.setSyncFailure(StartFailure::offline());
    EXPECT_FALSE(bar->isVisibleTo(&window)) << "the list's strip carries the warning";
}

// With both a last sync and a failure set, the warning takes the place of the "synced" line. The
// countdown follows the clock: 12 seconds less the 5000 ms advanced leaves 7.
TEST_F(StatusBarTest, CarriesTheSyncWarningWhenAskedAndNotTheSyncLine)
{
    repositories.setLastSync(clock.now().addSecs(-30));
    repositories.setSyncRetryAt(clock.now().addSecs(12));
    repositories.setSyncFailure(StartFailure::offline());
    bar->setShowsSync(true);
    QApplication::processEvents();
    ASSERT_TRUE(bar->isVisibleTo(&window));
    EXPECT_EQ(words(bar), QStringLiteral("✕ offline · retrying in 12s · retry"));
    clock.advance(5000);
    EXPECT_EQ(words(bar), QStringLiteral("✕ offline · retrying in 7s · retry"));

    // While a sync runs, the countdown gives way to "retrying…" and the button is disabled, so a
    // second retry can't be clicked in the meantime.
    repositories.setSyncing(true);
    QApplication::processEvents();
    EXPECT_TRUE(words(bar).contains(QStringLiteral("retrying…")));
    EXPECT_FALSE(bar->findChild<QAbstractButton*>(QStringLiteral("retrySync"))->isEnabled());
}

// 499 is just under the limit of 500, so the warning shows and brings the sync line with it, even
// though setShowsSync was not called. Ages are cut down to a multiple of five seconds: 37 reads as
// 35, and after 5 more seconds 42 reads as 40.
TEST_F(StatusBarTest, ALowRateLimitShowsWithTheSyncLineAndItsAge)
{
    repositories.setLastSync(clock.now().addSecs(-37));
    repositories.setRateLimit(RateLimit::Snapshot{499, 5000, clock.now().addSecs(600)});
    QApplication::processEvents();
    ASSERT_TRUE(bar->isVisibleTo(&window));
    EXPECT_TRUE(words(bar).startsWith(QStringLiteral("GitHub API 499 left · resets "))) << words(bar).toStdString();
    EXPECT_TRUE(words(bar).endsWith(QStringLiteral("synced 35s ago")));
    clock.advance(5000);
    EXPECT_TRUE(words(bar).endsWith(QStringLiteral("synced 40s ago")));
}

// Three of the four missions run, since the third is done. The bar names the first by agent, first
// prompt line and elapsed time (125 seconds is 2m) and counts the other two as "+2 more", while
// the tip gives the full count of 3.
TEST_F(StatusBarTest, RunningMissionsNameTheFirstAndCountTheRest)
{
    Mission* first = addMission(model, QStringLiteral("Fix the login page\nand more"));
    MissionAccess(first).setStartedAt(clock.now().addSecs(-125));
    addMission(model, QStringLiteral("Second"));
    Mission* done = addMission(model, QStringLiteral("Third"));
    MissionAccess(done).setStatus(Mission::Status::of(Mission::Status::Kind::done));
    addMission(model, QStringLiteral("Fourth"));
    QApplication::processEvents();
    ASSERT_TRUE(bar->isVisibleTo(&window));
    EXPECT_TRUE(words(bar).contains(QStringLiteral("claude · Fix the login page · 2m +2 more")))
        << words(bar).toStdString();
    auto* item = bar->findChild<QAbstractButton*>(QStringLiteral("missions"));
    EXPECT_EQ(item->findChild<TipHover*>()->text(), QStringLiteral("3 missions running · open this one"));
    // The click must both select the named mission and switch the section, or the person would
    // land on another mission or stay where they were.
    click(item);
    EXPECT_EQ(model.missions().selectedMission(), first->id());
    EXPECT_EQ(model.navigation().section(), AppSection::missions);
}

TEST_F(ShellFixture, TheSyncWarningsTipNamesTheHintAndTheLastSync)
{
    EXPECT_EQ(SyncWarning::tipText(StartFailure::offline(), std::nullopt),
        QStringLiteral("check your connection, quillmore reconnects on its own.\nclick to retry now"));
    // Built in local time because the tip shows the time of day on the local clock, so 09:05 comes
    // out in whatever time zone the test runs.
    const QDateTime last(QDate(2026, 3, 1), QTime(9, 5), Qt::LocalTime);
    EXPECT_EQ(SyncWarning::tipText(StartFailure::tokenRejected(), last),
        QStringLiteral("your gh token expired. sign in again in terminal.\nlast synced 09:05 · click to retry now"));
}

class SplitScreenTest : public ShellFixture {
protected:
    // `list` and `detail` come before `screen` because its initialiser passes them on. Plain
    // widgets are enough, as the tests look at the panels around them.
    QWidget* list = new QWidget;
    QWidget* detail = new QWidget;
    SplitScreen* screen =
        place(new SplitScreen(model.repositories(), model.navigation(), model.missions(), false, list, detail));
};

// Follows the sync warning as the list goes and comes back: it shows in the list's strip or in the
// status bar, and not in both. With the list at 396 wide, the detail starts at 404, which leaves a
// gap of 8.
TEST_F(SplitScreenTest, HidingTheListGivesTheDetailTheWholeWidthAndItsStatusBarTheWarning)
{
    EXPECT_TRUE(CardEnvironment::ownsCards(screen));
    EXPECT_EQ(screen->listPanel()->width(), 396) << "0.3 × 1320";
    EXPECT_EQ(screen->detailPanel()->x(), 404);
    model.repositories().setSyncFailure(StartFailure::offline());
    QApplication::processEvents();
    auto* strip = screen->findChild<QWidget*>(QStringLiteral("syncStrip"));
    EXPECT_TRUE(strip->isVisibleTo(&window));
    EXPECT_FALSE(screen->statusBar()->isVisibleTo(&window));

    model.navigation().setShowListPanel(false);
    // The panel's change may still be animating, so it is brought to rest before visibility and
    // geometry are read.
    settle(screen);
    EXPECT_FALSE(screen->listPanel()->isVisibleTo(&window));
    EXPECT_EQ(screen->detailPanel()->geometry(), QRect(0, 0, screen->width(), screen->height()));
    EXPECT_TRUE(screen->statusBar()->isVisibleTo(&window)) << "the warning moves to the status bar";
    EXPECT_TRUE(words(screen->statusBar()).startsWith(QStringLiteral("✕ offline")));

    model.navigation().setShowListPanel(true);
    settle(screen);
    EXPECT_TRUE(screen->listPanel()->isVisibleTo(&window));
    EXPECT_EQ(screen->detailPanel()->x(), 404);
    EXPECT_FALSE(screen->statusBar()->isVisibleTo(&window));
}

// The environment is set on the window and must reach the screen inside it. The list then takes a
// fixed 300 in place of the 396 it has at this width.
TEST_F(SplitScreenTest, ATightEnvironmentNarrowsTheList)
{
    CardEnvironment::set(&window, true, false);
    QApplication::processEvents();
    EXPECT_EQ(screen->listPanel()->width(), 300);
}

class TopBarTest : public ShellFixture {
protected:
    TopBar* bar = place(new TopBar(
        TopBar::Sources{model.session(), model.repositories(), model.navigation(), model.overlays(), model.inbox(),
            model.notifications(), model.missions(), model.composer(), model.opener(), [] { return new QWidget; }}));

    // Finds a control by object name and type. findChild gives null when no child matches both,
    // and the tests use the result unchecked, so renaming a control in the top bar means changing
    // its name here too.
    template <class T = QAbstractButton>
    T* control(const char* name) const
    {
        return bar->findChild<T*>(QString::fromLatin1(name));
    }
};

// The tip names what the next click will do, not the present state, so it changes along with the
// panel. The stored value is checked as well, because the choice is kept in the defaults under
// "listPanel".
TEST_F(TopBarTest, TheSidebarButtonFlipsTheListPanelAndStoresIt)
{
    auto* sidebar = control("sidebar");
    EXPECT_EQ(sidebar->findChild<TipHover*>()->text(), QStringLiteral("Hide sidebar"));
    click(sidebar);
    EXPECT_FALSE(model.navigation().showListPanel());
    EXPECT_EQ(Defaults::shared().value(QStringLiteral("listPanel")), QJsonValue(false));
    EXPECT_EQ(sidebar->findChild<TipHover*>()->text(), QStringLiteral("Show sidebar"));
}

TEST_F(TopBarTest, SearchOpensByClickAndByCtrlK)
{
    click(control("search"));
    EXPECT_TRUE(model.overlays().showSearch());
    // Closed again, so that the second check can pass only if the shortcut itself opens the
    // search.
    model.overlays().setShowSearch(false);
    QTest::keyClick(&window, Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(model.overlays().showSearch());
}

// The layout works in fractions and widgets in whole pixels, hence the rounding. The last check
// keeps at least 24 pixels between the picker and the field; the picker's right edge is mapped
// into the bar's coordinates, as x() alone would be relative to its own parent.
TEST_F(TopBarTest, TheSearchFieldSitsWhereTheLayoutSays)
{
    const TopBarLayout layout = bar->currentLayout();
    const QWidget* search = control("search");
    EXPECT_EQ(search->x(), qRound(layout.searchLeft(bar->width())));
    EXPECT_EQ(search->width(), qRound(layout.searchWidth));
    EXPECT_GE(search->x(),
        control<QWidget>("repoPicker")->mapTo(bar, QPoint(control<QWidget>("repoPicker")->width(), 0)).x() + 24);
}

// With nothing selected, the picker shows the first repository. The menu has three rows, "+ new
// repository" and the two repositories, and running the first row's action must open the dialog
// for a new one.
TEST_F(TopBarTest, ThePickerOpensOnRequestWithItsRows)
{
    model.repositories().setRepos({Records::repo(QStringLiteral("me/app")), Records::repo(QStringLiteral("me/site"))});
    QApplication::processEvents();
    EXPECT_EQ(control<KitLabel>("repoOwner")->text(), QStringLiteral("me"));
    EXPECT_EQ(control<KitLabel>("repoName")->text(), QStringLiteral("app"));
    model.navigation().requestRepoMenu();
    ASSERT_TRUE(model.overlays().dropdown());
    EXPECT_EQ(model.overlays().dropdown()->id, QStringLiteral("repo"));
    ASSERT_EQ(model.overlays().dropdown()->items.size(), 3);
    EXPECT_EQ(model.overlays().dropdown()->items[0].title, QStringLiteral("+ new repository"));
    model.overlays().dropdown()->items[0].action();
    EXPECT_TRUE(model.overlays().showNewRepo());
}

// The button has two roles. With the setting off it toggles the mission panel, and a filled symbol
// means the panel is open; with the setting on it becomes a plus that starts a new mission.
TEST_F(TopBarTest, TheMissionsButtonFollowsTheOnePlaceSetting)
{
    auto* missions = control<ToolIcon>("tour.missions");
    model.navigation().setOnePlaceSetting(false);
    model.navigation().setShowMissionPanel(true);
    settleChanges();
    EXPECT_EQ(missions->symbol(), QStringLiteral("terminal.fill"));
    EXPECT_EQ(missions->findChild<TipHover*>()->text(), QStringLiteral("Hide missions"));
    click(missions);
    settleChanges();
    EXPECT_FALSE(model.navigation().showMissionPanel());
    EXPECT_EQ(missions->symbol(), QStringLiteral("terminal"));
    model.navigation().setOnePlaceSetting(true);
    settleChanges();
    EXPECT_EQ(missions->symbol(), QStringLiteral("plus"));
    EXPECT_EQ(missions->findChild<TipHover*>()->text(), QStringLiteral("New mission"));
}

TEST_F(TopBarTest, TabsSwitchSectionsAndTheSignShowsRunningMissions)
{
    click(control("tab.code"));
    EXPECT_EQ(model.navigation().section(), AppSection::code);
    addMission(model, QStringLiteral("One"));
    addMission(model, QStringLiteral("Two"));
    settleChanges();
    auto* sign = bar->findChild<MissionsTabSign*>();
    EXPECT_EQ(sign->shown(), QStringLiteral("pulse 2"));
    // Compared with the setting instead of a fixed value: the sign belongs on the tab just while
    // missions have their one place there.
    EXPECT_EQ(sign->isVisibleTo(&window), model.navigation().onePlaceSetting());
}

TEST_F(TopBarTest, AScreenReaderHearsTheTabsByTitleTheCurrentOneSelectedAndEveryToolByName)
{
    // Looks the interface up anew at each use, so each check reads the control's present state.
    const auto access = [this](
                            const char* name) { return QAccessible::queryAccessibleInterface(control<QWidget>(name)); };
    model.navigation().setSection(AppSection::inbox);
    settleChanges();
    const QList<std::pair<const char*, QString>> tabs{{"tab.inbox", QStringLiteral("Inbox")},
        {"tab.missions", QStringLiteral("Missions")}, {"tab.code", QStringLiteral("Code")},
        {"tab.changes", QStringLiteral("Changes")}};
    for (const auto& [name, title] : tabs) {
        SCOPED_TRACE(name);
        EXPECT_EQ(access(name)->role(), QAccessible::Button);
        EXPECT_EQ(access(name)->text(QAccessible::Name), title);
        EXPECT_EQ(access(name)->childCount(), 0) << "no stray labels inside a tab";
        EXPECT_EQ(access(name)->state().selected, title == QLatin1String("Inbox"));
    }
    // Presses the tab through the accessibility interface and not the mouse, the way assistive
    // software does, and must switch the section all the same.
    access("tab.code")->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    settleChanges();
    EXPECT_EQ(model.navigation().section(), AppSection::code);
    EXPECT_TRUE(access("tab.code")->state().selected);
    EXPECT_FALSE(access("tab.inbox")->state().selected);

    EXPECT_EQ(access("sidebar")->text(QAccessible::Name), QStringLiteral("Hide sidebar"));
    EXPECT_EQ(access("search")->text(QAccessible::Name), QStringLiteral("Search"));
    EXPECT_EQ(access("settings")->text(QAccessible::Name), QStringLiteral("Settings"));
    EXPECT_EQ(access("bell")->text(QAccessible::Name), QStringLiteral("Notifications"));
    EXPECT_EQ(access("bell")->childCount(), 0) << "the bell's tile is its label, not a second button";
}

// A plan waits on the person once a planning mission is done and has a plan text; done alone is
// not enough. A running mission takes precedence, so adding one turns "plan" into "pulse". A
// single one shows no number, whereas two show as "pulse 2".
TEST_F(ShellFixture, TheTabSignNamesAWaitingPlanWithAStillDot)
{
    auto* sign = place(new MissionsTabSign(model.missions()));
    EXPECT_FALSE(sign->isVisibleTo(&window));
    Mission* planned = addMission(model, QStringLiteral("Plan it"));
    MissionAccess(planned).setPlanning(true);
    MissionAccess(planned).setStatus(Mission::Status::of(Mission::Status::Kind::done));
    settleChanges();
    EXPECT_FALSE(sign->isVisibleTo(&window)) << "done without a plan waits on nobody";
    MissionAccess(planned).setPlan(QStringLiteral("1. do it"));
    settleChanges();
    EXPECT_EQ(sign->shown(), QStringLiteral("plan"));
    EXPECT_EQ(sign->findChild<TipHover*>()->text(), QStringLiteral("A plan is waiting on you"));
    addMission(model, QStringLiteral("Run"));
    settleChanges();
    EXPECT_EQ(sign->shown(), QStringLiteral("pulse"));
    EXPECT_EQ(sign->findChild<TipHover*>()->text(), QStringLiteral("1 mission running"));
}

class IdleViewTest : public ShellFixture {
protected:
    IdleView* idle = place(new IdleView(model.repositories(), model.navigation(), false));
    QString path() const { return idle->findChild<KitLabel*>(QStringLiteral("path"))->text(); }
    QStringList offered() const
    {
        QStringList ids;
        for (const IdleView::Action& action : idle->actions())
            ids.append(action.id);
        return ids;
    }
};

// An action is offered only where it would do something: "w" goes to the waiting tab, so it is
// missing while that tab is open, and "g" appears once there is a repository. Without one, the
// path falls back to "~/github".
TEST_F(IdleViewTest, WithoutRepositoriesOffersWaitingAndRefreshOnly)
{
    model.navigation().setListTab(ListTab::all);
    settleChanges();
    EXPECT_EQ(path(), QStringLiteral("~/github"));
    EXPECT_EQ(offered(), (QStringList{QStringLiteral("w"), QStringLiteral("r")}));
    model.navigation().setListTab(ListTab::waiting);
    settleChanges();
    EXPECT_EQ(offered(), QStringList{QStringLiteral("r")});
    model.repositories().setRepos({Records::repo(QStringLiteral("me/app"))});
    settleChanges();
    EXPECT_EQ(path(), QStringLiteral("~/app"));
    EXPECT_EQ(offered(), (QStringList{QStringLiteral("r"), QStringLiteral("g")}));
}

// The same key is pressed twice. With the search open it must change nothing; after closing it the
// tab must switch, which proves that the first press was held back and not merely without effect.
TEST_F(IdleViewTest, TheKeysActOnlyWhileNothingTakesTheKeyboard)
{
    model.navigation().setListTab(ListTab::all);
    settleChanges();
    model.overlays().setShowSearch(true);
    QTest::keyClick(&window, Qt::Key_W);
    EXPECT_EQ(model.navigation().listTab(), ListTab::all);
    model.overlays().setShowSearch(false);
    QTest::keyClick(&window, Qt::Key_W);
    EXPECT_EQ(model.navigation().listTab(), ListTab::waiting);
}

} // namespace shell_ui_test
} // namespace
