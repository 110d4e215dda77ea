#include "support/app_shell_fixture.h"

#include "app/main_view.h"
#include "app/tray_icon.h"
#include "app/tray_panel.h"
#include "inbox/inbox.h"
#include "ui/compose/new_thread_cover.h"
#include "ui/compose/new_thread_panel.h"
#include "ui/inbox/menu_bar_content.h"
#include "ui/inbox/menu_bar_list.h"
#include "ui/kit/empty_pane.h"
#include "ui/kit/sync_line.h"
#include "ui/kit/typing_box_area.h"
#include "ui/shell/sync_warning.h"

#include <QDir>
#include <QJsonDocument>
#include <QLineEdit>
#include <QSystemTrayIcon>

namespace {
// Its own names, apart from the files compiled with it.
namespace shell_reach_ui_test {

// What a person reaches in the running application with keys and clicks:
// the inbox keys, the tray's panel, the states around loading.
class ShellReachTest : public AppShellTest {
protected:
    // What one test hides or saves stays out of the next.
    ShellReachTest() { forgetStoredInbox(); }
    // Wiping again at the end keeps hidden items and saved searches from reaching tests of other
    // classes that share these defaults.
    ~ShellReachTest() override { forgetStoredInbox(); }
    static void forgetStoredInbox()
    {
        for (const char* key : {"inbox.hidden", "search.saved", "search.recent"})
            Defaults::shared().remove(QString::fromLatin1(key));
    }

    // Three issues of mona/app wait on mona, newest first: 7, 6, 5.
    void routeWaiting()
    {
        // The day is the number less two: 7 is dated 2026-01-05, 6 the 4th and 5 the 3rd, so the
        // highest number is the newest. The pattern has room for one digit, which holds for
        // numbers 3 to 11.
        QJsonArray items;
        for (const int number : {7, 6, 5})
            items.append(Records::issueJson(number, QStringLiteral("open"),
                QStringLiteral("2026-01-0%1T00:00:00Z").arg(number - 2), QStringLiteral("mona/app")));
        apiStandIn().route("GET", QStringLiteral("/search/issues"), StandIn::json(200, QJsonObject{{"items", items}}));
    }

    // Reads through app, so it can be used only after makeApp() has run.
    Inbox& inbox() { return app->model().inbox(); }

    // Started, shown and active, with the waiting inbox and the shown
    // repository's lists loaded.
    void startLoaded()
    {
        makeApp();
        activate();
        startAndWaitFor(Kind::ready);
        // The main view is tested first because it may not be there yet when the window is. The
        // inbox and the repository's lists load apart from each other, so both are waited for.
        ASSERT_TRUE(waitUntil([&] {
            return window().mainView() && app->model().repositories().conversationsLoaded()
                && inbox().everywhereLoaded();
        }));
        settleChanges();
    }

    QStringList visibleNumbers()
    {
        // Keeps the inbox's own order, so a comparison checks the sorting as well as what is
        // hidden.
        QStringList numbers;
        for (const InboxItem& item : inbox().visibleWaiting())
            numbers.append(QString::number(item.item.number));
        return numbers;
    }

    void type(char character)
    {
        // Goes to the focused widget as a real key would, and to the window when nothing has the
        // focus. Taking a character lets callers pass ']' or '[' without naming a key code.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window(), character);
    }

    static void save(QWidget& widget, const QString& name)
    {
        // The folder is found from the test program's own place, not the working directory, so
        // pictures land in the same spot however the tests are run. Nothing compares them; the
        // test fails only if one can't be written.
        const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/../ui-snapshots/shell"));
        folder.mkpath(QStringLiteral("."));
        EXPECT_TRUE(widget.grab().save(folder.filePath(name + QStringLiteral(".png"))));
    }
};

TEST_F(ShellReachTest, TheInboxKeysMoveHideSnoozeAndUndo)
{
    routeWaiting();
    startLoaded();
    press(Qt::Key_1, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_EQ(navigation().listTab(), ListTab::all);
    ASSERT_EQ(visibleNumbers(), QStringList({"7", "6", "5"}));
    save(window(), QStringLiteral("inbox-all"));
    // The newest item is selected before any key is pressed, so the first J lands on 6.
    EXPECT_EQ(inbox().everywhereSelection(), QStringLiteral("mona/app#7"));

    press(Qt::Key_J);
    EXPECT_EQ(inbox().everywhereSelection(), QStringLiteral("mona/app#6"));
    // With Shift held J still moves down, from 6 to 5.
    press(Qt::Key_J, Qt::ShiftModifier);
    EXPECT_EQ(inbox().everywhereSelection(), QStringLiteral("mona/app#5"));
    press(Qt::Key_K);
    EXPECT_EQ(inbox().everywhereSelection(), QStringLiteral("mona/app#6"));

    // Done hides the selected item until there's news; z takes it back.
    press(Qt::Key_E);
    EXPECT_EQ(visibleNumbers(), QStringList({"7", "5"}));
    // The toast has to be offering its undo before Z is pressed, or the key would have nothing to
    // take back.
    ASSERT_TRUE(overlays().toastUndo());
    press(Qt::Key_Z);
    EXPECT_EQ(visibleNumbers(), QStringList({"7", "6", "5"}));

    press(Qt::Key_S);
    EXPECT_EQ(visibleNumbers().size(), 2);
    ASSERT_EQ(inbox().hidden().size(), 1);
    // Done and snoozed items share the hidden list. A snooze carries an end time, while a done
    // item has none.
    EXPECT_TRUE(inbox().hidden().first().until.has_value()) << "snoozed, not done";

    // The page's keys are published too; with Ctrl held nothing is.
    for (const auto& [character, key] : {std::pair{']', InboxKey::nextFile}, std::pair{'[', InboxKey::previousFile},
             std::pair{'n', InboxKey::nextThread}, std::pair{'p', InboxKey::previousThread}}) {
        type(character);
        ASSERT_TRUE(inbox().inboxCommand());
        EXPECT_EQ(inbox().inboxCommand()->key, key) << character;
    }
    // The last command came from 'p'. An unchanged id shows that Ctrl+J published nothing in its
    // place.
    const QUuid last = inbox().inboxCommand()->id;
    press(Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(inbox().inboxCommand()->id, last);
}

TEST_F(ShellReachTest, TheInboxKeysRestWhileTypingOrOutsideTheInbox)
{
    routeWaiting();
    startLoaded();
    press(Qt::Key_1, Qt::ControlModifier | Qt::AltModifier);
    // The starting point for both checks below: a J that got through would move the selection to
    // 6.
    ASSERT_EQ(inbox().everywhereSelection(), QStringLiteral("mona/app#7"));

    // The search palette takes the keyboard: j is typed into it.
    press(Qt::Key_K, Qt::ControlModifier);
    ASSERT_TRUE(overlays().showSearch());
    // Focus may reach the field after the palette is marked as showing; a J sent too early would
    // go to the inbox.
    ASSERT_TRUE(waitUntil([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }));
    press(Qt::Key_J);
    EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget())->text(), QStringLiteral("j"));
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !overlays().showSearch(); }));

    press(Qt::Key_2, Qt::ControlModifier);
    ASSERT_EQ(navigation().section(), AppSection::missions);
    press(Qt::Key_J);
    EXPECT_EQ(inbox().everywhereSelection(), QStringLiteral("mona/app#7"));
}

TEST_F(ShellReachTest, CtrlBackspaceRemovesTheSavedSearchSelectedInThePalette)
{
    startLoaded();
    inbox().setSavedSearches({SavedSearch{QStringLiteral("mine"), QStringLiteral("is:open author:@me")}});
    press(Qt::Key_K, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }));
    // Ctrl+Backspace in the field deletes a word while no saved search is chosen.
    for (const char character : QByteArrayLiteral("fix it"))
        type(character);
    // The last word goes and the space before it stays, so "fix it" becomes "fix ". The saved
    // search must survive this press.
    press(Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget())->text(), QStringLiteral("fix "));
    EXPECT_EQ(inbox().savedSearches().size(), 1);
    // Four presses clear the four characters left in "fix ", so the field is empty before the
    // arrows are used.
    for (int i = 0; i < 4; ++i)
        press(Qt::Key_Backspace);

    // Steps down until a saved search is selected, without relying on its row. The limit of ten
    // ends the loop if none is ever reached, and the assertion after it tells the two endings
    // apart.
    for (int i = 0; i < 10 && !inbox().searchSelectedSaved; ++i)
        press(Qt::Key_Down);

    ASSERT_TRUE(inbox().searchSelectedSaved);

    // The same keys that removed a word now remove the search, and the palette stays open.
    press(Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_TRUE(inbox().savedSearches().isEmpty());
    EXPECT_TRUE(overlays().showSearch());
}

TEST_F(ShellReachTest, TheTrayPanelListsWhatWaitsAndOpensItInTheMainWindow)
{
    routeWaiting();
    startLoaded();
    // Starting in another section with the window hidden means the click below has to bring back
    // both the inbox and the window.
    navigation().setSection(AppSection::missions);
    settleChanges();
    window().hide();

    // The icon's signal is sent by hand, so the test needs no desktop tray to click on.
    Q_EMIT app->tray().icon().activated(QSystemTrayIcon::Trigger);
    TrayPanel& panel = app->trayPanel();
    ASSERT_TRUE(panel.isVisible());
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::FramelessWindowHint));
    MenuBarList& list = *panel.content().list();
    const QStringList lines = list.shownLines();
    EXPECT_TRUE(lines.join(u'\n').contains(QStringLiteral("Item 6"))) << lines.join(u'|').toStdString();
    EXPECT_EQ(list.headerContent().count, 3);
    save(panel, QStringLiteral("tray-panel"));

    // Rows count from 0 and the list runs 7, 6, 5, so row 1 is issue 6.
    const QPoint second = list.rowFrame(1).center();
    // A simulated click goes to exactly the widget it is given, so the child under the point is
    // looked up and the point is turned into that child's coordinates.
    QWidget* row = list.childAt(second);
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton, {}, row->mapFrom(&list, second));
    settleChanges();

    EXPECT_FALSE(panel.isVisible());
    ASSERT_TRUE(waitUntil([&] { return window().isVisible(); }));
    EXPECT_EQ(navigation().section(), AppSection::inbox);
    EXPECT_EQ(navigation().listTab(), ListTab::all);
    EXPECT_EQ(inbox().everywhereSelection(), QStringLiteral("mona/app#6"));

    // A second click on the icon closes an open panel.
    Q_EMIT app->tray().icon().activated(QSystemTrayIcon::Trigger);
    ASSERT_TRUE(panel.isVisible());
    Q_EMIT app->tray().icon().activated(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(panel.isVisible());
}

TEST_F(ShellReachTest, TheTrayPanelOpensBesideTheIconInsideTheScreen)
{
    const QRect screen(0, 0, 1920, 1080);
    const QSize panel(380, 500);
    // The panel's right edge lines up with the icon's: 1880 + 24 = 1904, less the panel's 380
    // gives x 1524. It hangs below an icon at the top and stands on one at the bottom, 1056 - 500
    // = 556. At the far left 28 - 380 would be -352, so x is held at 0. An icon without a size
    // counts as one point at its position, hence 1901 and 11.
    struct Case {
        const char* what;
        QRect icon;
        QPoint expected;
    } cases[] = {
        {"top bar, right", QRect(1880, 0, 24, 24), QPoint(1904 - 380, 24)},
        {"bottom bar, right", QRect(1880, 1056, 24, 24), QPoint(1904 - 380, 1056 - 500)},
        {"top bar, far left", QRect(4, 0, 24, 24), QPoint(0, 24)},
        {"no place told: at the pointer", QRect(QPoint(1900, 10), QSize()), QPoint(1901 - 380, 11)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(trayPanelPosition(c.icon, panel, screen), c.expected) << c.what;
}

TEST_F(ShellReachTest, AFailedSyncShowsUnderTheLoadingView)
{
    // The issue list fails, so the conversations never load. That is why this test starts the
    // application itself: startLoaded() would wait for them in vain.
    apiStandIn().route(
        "GET", QStringLiteral("/repos/mona/app/issues"), StandIn::errorReply(500, QStringLiteral("Boom")));
    makeApp();
    activate();
    startAndWaitFor(Kind::ready);
    ASSERT_TRUE(waitUntil([&] { return window().mainView() && app->model().repositories().syncFailure(); }));
    settleChanges();
    EXPECT_FALSE(app->model().repositories().conversationsLoaded());
    // The window may hold several of these warnings, hidden ones among them, so only a visible one
    // counts.
    const QList<SyncWarning*> warnings = window().findChildren<SyncWarning*>();
    const auto shown = std::find_if(warnings.cbegin(), warnings.cend(), [](SyncWarning* w) { return w->isVisible(); });
    ASSERT_NE(shown, warnings.cend());
    EXPECT_TRUE(textsOf(*shown).contains(QStringLiteral("sync failed"))) << textsOf(*shown).join(u'|').toStdString();
    save(window(), QStringLiteral("inbox-loading-sync-failed"));
}

TEST_F(ShellReachTest, TheEmptyPanesSyncLineFollowsEachRefresh)
{
    startLoaded();
    // The inbox's detail pane on a tab with nothing in it.
    press(Qt::Key_5, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_EQ(window().mainView()->screen(), MainView::Screen::inbox);
    const SyncLine* line = nullptr;
    // The pane may appear a moment after the key, so the search is repeated. If several lines are
    // visible the last one found is kept.
    ASSERT_TRUE(waitUntil([&] {
        for (const SyncLine* each : window().mainView()->findChildren<SyncLine*>())
            line = each->isVisible() ? each : line;
        return line != nullptr;
    }));
    EXPECT_EQ(line->QLabel::text(), QStringLiteral("checked 0s ago · next in 60s"));
    // The test's clock moves only when told to, which makes the seconds exact: 30 of the 60 are
    // gone. The text is read without waiting, so the line must update during this call.
    clock.advance(30'000);
    EXPECT_EQ(line->QLabel::text(), QStringLiteral("checked 30s ago · next in 30s"));

    press(Qt::Key_R, Qt::ControlModifier);
    // The refresh has to get its reply before the count starts over, so this is polled.
    EXPECT_TRUE(waitUntil([&] { return line->QLabel::text() == QStringLiteral("checked 0s ago · next in 60s"); }))
        << line->QLabel::text().toStdString();
}

TEST_F(ShellReachTest, AClickOutsideTheFieldKeepsTypingWhileTheNewIssueFormIsOpen)
{
    startLoaded();
    press(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(app->model().compose().newThread());
    ASSERT_TRUE(waitUntil([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }));
    QWidget* field = QApplication::focusWidget();

    // A click on the form beside its fields.
    const QWidget* panel = window().mainView()->newThreadCover()->panel();
    ASSERT_NE(panel, nullptr);
    // Six points in from the panel's right edge and six down from its top, in the window's
    // coordinates. The check below makes sure no text field lies there.
    const QPoint beside = panel->mapTo(&window(), QPoint(panel->width() - 6, 6));
    ASSERT_FALSE(isTextEditor(window().childAt(beside)));
    // Sent to the native window rather than to a widget, so the click takes the application's
    // usual path, where focus could change.
    QTest::mouseClick(window().windowHandle(), Qt::LeftButton, {}, beside);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), field);
    // The form takes the inbox keys away too.
    const std::optional<InboxCommand> before = inbox().inboxCommand();
    // The command before may be empty; then it has to stay empty.
    QTest::keyClick(window().windowHandle(), Qt::Key_J);
    EXPECT_EQ(inbox().inboxCommand(), before);
}

TEST_F(ShellReachTest, AFirstRunPicksTheFirstRepositoryWithOpenWorkAndCachesTheInbox)
{
    // This repository has the later date, yet the one with four open issues must be picked, so
    // open work outweighs recency.
    QJsonObject quiet = Records::repoJson(QStringLiteral("mona/app"), 1, QStringLiteral("2026-01-10T00:00:00Z"));
    QJsonObject busy = Records::repoJson(QStringLiteral("mona/lib"), 3, QStringLiteral("2025-01-01T00:00:00Z"));
    busy.insert(QStringLiteral("open_issues_count"), 4);
    apiStandIn().route("GET", QStringLiteral("/user/repos"), StandIn::json(200, QJsonArray{quiet, busy}));
    startLoaded();

    EXPECT_EQ(app->model().repositories().selectedRepo(), QStringLiteral("mona/lib"));
    // Writes may still be queued; flushing puts the cache on disk before it is read back.
    app->model().fileWriter().flush();
    const std::optional<InboxCache> cache = readInboxCache();
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->threadsRepo, QStringLiteral("mona/lib"));
    // Both repositories are cached, not just the selected one.
    EXPECT_EQ(cache->repos.size(), 2);
}

} // namespace shell_reach_ui_test
} // namespace
