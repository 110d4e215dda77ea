// The desktop's hooks in the running application: the hot key's search over
// the main window, a desktop search result opening in the inbox, and the two
// switches in the settings, with PNG snapshots (ui-snapshots/desktop/).

#include "support/app_shell_fixture.h"

#include "app/main_view.h"
#include "desktop/desktop_search.h"
#include "platform/global_hot_key.h"
#include "settings/settings_list.h"
#include "support/ui_snapshot.h"
#include "ui/kit/centred_sheet.h"
#include "ui/settings/settings_screen.h"

namespace {

// A desktop key the test presses.
class FakeHotKey final : public GlobalHotKey {
public:
    // Registering just sets a flag, so no real key is taken from the desktop. The tests play a
    // press by emitting the pressed signal themselves.
    void registerKey() override { m_registered = true; }
    void unregisterKey() override { m_registered = false; }
    bool isRegistered() const override { return m_registered; }

private:
    bool m_registered = false;
};

class DesktopAppTest : public AppShellTest {
protected:
    DesktopAppTest()
    {
        // With the stored values removed, each test starts from the defaults, under which both
        // switches are on. The destructor removes them again, so a switch turned off here doesn't
        // reach later tests.
        for (const char* key : {"hotkey.search", "spotlight.on", "search.recent"})
            Defaults::shared().remove(QString::fromLatin1(key));
    }
    ~DesktopAppTest() override
    {
        for (const char* key : {"hotkey.search", "spotlight.on", "search.recent"})
            Defaults::shared().remove(QString::fromLatin1(key));
    }

    void open()
    {
        makeApp();
        // Put in before the application starts, so that the key it registers is the fake one.
        app->model().searchHotKey().setKey(&key);
        window().resize(1320, 810);
        activate();
        startAndWaitFor(Kind::ready);
        // The ready phase doesn't yet mean that the main view exists. searchShows() uses it
        // without a check, so open() waits for it.
        ASSERT_TRUE(waitUntil([&] { return mainView() != nullptr; }));
    }

    MainView* mainView() { return window().findChild<MainView*>(); }
    bool searchShows()
    {
        // There may be no sheet at all before a search is opened, which counts as not showing.
        const CentredSheet* sheet = mainView()->searchSheet();
        return sheet && sheet->isVisible();
    }
    void snapshot(const QString& name)
    {
        settleChanges();
        QApplication::processEvents();
        saveSnapshot(window(), QStringLiteral("desktop"), name);
    }

    FakeHotKey key;
};

TEST_F(DesktopAppTest, TheHotKeyBringsTheWindowWithItsSearchAndClosesTheSearchItOpened)
{
    open();
    EXPECT_TRUE(key.isRegistered());

    // Closed to the tray, then the key from another application.
    window().hide();
    // Makes sure the window really went away. Otherwise its being visible later would say nothing
    // about the key.
    ASSERT_FALSE(window().isVisible());
    Q_EMIT key.pressed();
    ASSERT_TRUE(waitUntil([&] { return window().isVisible() && searchShows(); }));
    // The second press closes the search when the window is in front, so the window is made active
    // first.
    activate();
    snapshot(QStringLiteral("hot-key-search"));

    // In front with the search open, the key closes the search.
    Q_EMIT key.pressed();
    EXPECT_TRUE(waitUntil([&] { return !overlays().showSearch(); }));
    EXPECT_TRUE(window().isVisible());
}

TEST_F(DesktopAppTest, AResultChosenInTheDesktopsSearchOpensInTheInbox)
{
    open();
    // Lets the loading that belongs to the start finish before the inbox is filled by hand.
    ASSERT_TRUE(waitUntil([&] { return app->model().repositories().conversationsLoaded(); }));
    const Conversation waiting = Records::issue(QStringLiteral("mona/lib"), 2);
    app->model().inbox().setAllWaiting({InboxItem{waiting, InboxReason::assigned}});
    app->model().inbox().setEverywhereLoaded(true);
    DesktopSearch& search = app->model().desktopSearch();
    // The id is the repository, a "#" and the number. The same text is handed to open() and comes
    // back as the inbox's selection.
    ASSERT_EQ(search.find({QStringLiteral("lib"), QStringLiteral("#2")}), QStringList{"mona/lib#2"});

    // Starts from another section with the window hidden, so opening the result has to change
    // both.
    navigation().setSection(AppSection::settings);
    window().hide();
    search.open(QStringLiteral("mona/lib#2"));
    ASSERT_TRUE(waitUntil([&] { return window().isVisible(); }));
    EXPECT_EQ(navigation().section(), AppSection::inbox);
    EXPECT_EQ(navigation().listTab(), ListTab::all);
    EXPECT_EQ(app->model().inbox().everywhereSelection(), QStringLiteral("mona/lib#2"));
    activate();
    snapshot(QStringLiteral("search-result-opened"));
}

TEST_F(DesktopAppTest, TheGeneralPaneSwitchesTheHotKeyAndTheDesktopsSearch)
{
    open();
    // One waiting item gives the search something to hold. Without it, the empty list after the
    // switch would prove nothing.
    app->model().inbox().setAllWaiting(
        {InboxItem{Records::issue(QStringLiteral("mona/lib"), 2), InboxReason::assigned}});
    ASSERT_FALSE(app->model().desktopSearch().items().isEmpty());
    press(Qt::Key_Comma, Qt::ControlModifier);
    SettingsScreen* screen = nullptr;
    // The condition also stores the screen it finds, so the pointer is set once the wait succeeds.
    ASSERT_TRUE(waitUntil([&] { return (screen = window().findChild<SettingsScreen*>()) != nullptr; }));
    SettingsList& list = screen->list();
    QStringList ids;
    for (const SettingsLine& line : list.lines())
        ids.append(line.id());
    EXPECT_EQ(ids.mid(0, 5), (QStringList{"login", "menubar", "hotkey", "command", "spotlight"}));
    snapshot(QStringLiteral("settings-general"));

    // Moves down to the line and toggles it with space. It can't go up, so lines must be flipped
    // from top to bottom: here "hotkey" at 2, then "spotlight" at 4. An id that isn't listed has
    // index -1, and space would then act on the current line.
    const auto flip = [&](const QString& id) {
        while (list.cursor() < ids.indexOf(id))
            press(Qt::Key_J);
        press(Qt::Key_Space);
    };
    flip(QStringLiteral("hotkey"));
    // The fallback is true, so false can only be a value that the switch stored.
    EXPECT_FALSE(Defaults::shared().boolValue(QStringLiteral("hotkey.search"), true));
    EXPECT_FALSE(key.isRegistered());
    flip(QStringLiteral("spotlight"));
    EXPECT_FALSE(Defaults::shared().boolValue(QStringLiteral("spotlight.on"), true));
    EXPECT_TRUE(app->model().desktopSearch().items().isEmpty()) << "switched off, the items go";
    snapshot(QStringLiteral("settings-general-off"));
    // The cursor still stands on "spotlight", so space turns it on again. The item returns from
    // the waiting list, which the test has not set a second time.
    press(Qt::Key_Space);
    EXPECT_EQ(app->model().desktopSearch().find({QStringLiteral("lib")}), QStringList{"mona/lib#2"});
}

}
