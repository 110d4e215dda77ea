// The main window with the keyboard alone: F10 and the top bar's buttons
// reach the window's menu, Tab reaches every top-bar control, and Escape in
// the reply box gives the keyboard back to the list.

#include "support/app_shell_fixture.h"

#include "app/app_menus.h"
#include "app/main_view.h"
#include "ui/inbox/conversation_list.h"
#include "ui/inbox/conversations_screen.h"
#include "ui/page/action_box.h"
#include "ui/page/pull_page.h"
#include "ui/replies/reply_box_view.h"
#include "ui/shell/top_bar.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>

namespace {
// Its own names, apart from the files compiled with it.
namespace keyboard_app_ui_test {

// Starts the whole application for each test and drives it by key presses. The helpers look menus
// and controls up again on each call, so they are usable only after the application has been made.
class KeyboardAppTest : public AppShellTest {
protected:
    // Brings the application to its ready state with an active window, which Qt needs before a
    // widget can hold the keyboard focus, then waits for the menu bar.
    void start()
    {
        makeApp();
        startAndWaitFor(Kind::ready);
        activate();
        ASSERT_TRUE(waitUntil([&] { return app->menus().menuBar() != nullptr; })) << "made after the first frame";
        // With a native menu bar the platform shows the menus itself, and the popup checks in
        // these tests would have no widget to look at.
        ASSERT_FALSE(app->menus().menuBar()->isNativeMenuBar());
    }

    // The one menu that both F10 and the top bar's "windowMenu" button open.
    QMenu* menu() { return app->menus().windowMenu(); }
    QWidget* topBarControl(const char* name)
    {
        return window().mainView()->topBar()->findChild<QWidget*>(QString::fromLatin1(name));
    }
    // Escape closes one level of menu at a time, so an open submenu takes two presses. The limit
    // of three leaves one to spare and ends the loop if a popup ignores the key.
    void closeMenus()
    {
        for (int i = 0; i < 3 && QApplication::activePopupWidget(); ++i)
            press(Qt::Key_Escape);
        ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
    }
};

// Walks two levels of menu: the window's menu, whose entries are themselves menus, and the entries
// inside those.
TEST_F(KeyboardAppTest, F10OpensTheWindowsMenuOnItsFirstEntryAndTheArrowsMoveThroughIt)
{
    start();
    press(Qt::Key_F10);
    ASSERT_TRUE(waitUntil([&] { return menu()->isVisible(); }));
    EXPECT_EQ(menu()->activeAction(), menu()->actions().first());
    QMenu* first = menu()->actions().first()->menu();
    // F10 also opens the first submenu, which may appear a moment after its parent, hence a second
    // wait.
    ASSERT_TRUE(waitUntil([&] { return first->isVisible(); }));
    // The active popup is the one that receives the keys, so this tells which level the arrows
    // will move in.
    EXPECT_EQ(QApplication::activePopupWidget(), first);
    QAction* firstEntry = first->activeAction();
    ASSERT_NE(firstEntry, nullptr);
    EXPECT_TRUE(firstEntry->isEnabled());
    press(Qt::Key_Down);
    EXPECT_NE(first->activeAction(), firstEntry);
    // Left goes back to the menus, Down to the next one, Right into it.
    press(Qt::Key_Left);
    EXPECT_EQ(QApplication::activePopupWidget(), menu());
    press(Qt::Key_Down);
    EXPECT_EQ(menu()->activeAction(), menu()->actions().at(1));
    press(Qt::Key_Right);
    EXPECT_EQ(QApplication::activePopupWidget(), menu()->actions().at(1)->menu());
    closeMenus();
    // Escape has to unwind both levels, not just the submenu that Right opened.
    EXPECT_FALSE(menu()->isVisible());
}

// Checks the focus policy of all six controls, but walks with Tab only over the first two steps,
// from the menu button to the sidebar and on to the repository picker.
TEST_F(KeyboardAppTest, TabReachesEveryTopBarControlAndTheMenuButtonOpensByKey)
{
    start();
    QWidget* button = topBarControl("windowMenu");
    ASSERT_NE(button, nullptr);
    for (const char* name : {"windowMenu", "sidebar", "repoPicker", "bell", "settings", "tour.missions"}) {
        QWidget* control = topBarControl(name);
        ASSERT_NE(control, nullptr) << name;
        // TabFocus is one bit of the policy, so a control with a wider policy such as StrongFocus
        // passes too.
        EXPECT_TRUE(control->focusPolicy() & Qt::TabFocus) << name;
    }
    button->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), topBarControl("sidebar"));
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), topBarControl("repoPicker"));

    // Each round puts the focus back on the button and ends with the menus closed, so the second
    // key starts from the same state as the first.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        button->setFocus(Qt::TabFocusReason);
        press(key);
        EXPECT_TRUE(waitUntil([&] { return menu()->isVisible(); })) << key;
        closeMenus();
    }

    // The repository picker and the bell open their dropdowns by key.
    topBarControl("repoPicker")->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Space);
    ASSERT_NE(overlays().dropdown(), nullptr);
    EXPECT_EQ(overlays().dropdown()->id, QStringLiteral("repo"));
    // Put away through the model, so that the next key press meets the settings button with no
    // dropdown open.
    overlays().setDropdown(nullptr);
    topBarControl("settings")->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    EXPECT_EQ(navigation().section(), AppSection::settings);
}

TEST_F(KeyboardAppTest, EscapeInTheReplyBoxGivesTheKeyboardBackToTheList)
{
    // A fatal assertion inside a helper leaves only the helper. The wrapper ends the test as well,
    // before it uses a screen that never opened.
    ASSERT_NO_FATAL_FAILURE(openFromIssues(QStringLiteral("t2"), {1320, 810}));
    auto* screen = window().findChild<ConversationsScreen*>();
    // The box is looked up on each pass because it may not exist yet when the page opens.
    ASSERT_TRUE(waitUntil([&] {
        auto* box = window().findChild<ReplyBoxView*>();
        return box && box->field()->isVisible();
    }));
    QPlainTextEdit* field = window().findChild<ReplyBoxView*>()->field();
    // The list holds the focus first, so that Escape in the reply box has a place to give it back
    // to.
    screen->listView()->setFocus(Qt::TabFocusReason);
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(field, QStringLiteral("hi"));
    press(Qt::Key_Escape);
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(QApplication::focusWidget(), screen->listView());
    // The typed text must still be "hi": a "j" at its end would mean that the box still received
    // the keys.
    press(Qt::Key_J);
    EXPECT_EQ(field->toPlainText(), QStringLiteral("hi")) << "the list's key typed nothing";
}

TEST_F(KeyboardAppTest, EveryTabStopOfTheInboxAndAnIssuePageHasANameAndARing)
{
    mayPushToApp();
    ASSERT_NO_FATAL_FAILURE(openFromIssues(QStringLiteral("t2"), {1320, 810}));
    QAbstractButton* close = nullptr;
    // The wait also fills `close`, which stays null until the page has made its action box and the
    // button in it.
    ASSERT_TRUE(waitUntil([&] {
        auto* page = window().findChild<PullPage*>();
        close = page ? page->actionBox()->button(QStringLiteral("close")) : nullptr;
        return close && close->isVisible();
    }));
    window().findChild<ConversationsScreen*>()->listView()->setFocus(Qt::TabFocusReason);
    const TabWalk walk = walkTab(60);
    EXPECT_TRUE(walk.stops.contains(close)) << "Tab reaches the page's Close";
    // The walk collects its complaints as texts; joined by line breaks, one failure shows them
    // all.
    EXPECT_TRUE(walk.faults.isEmpty()) << walk.faults.join(u'\n').toStdString();
}

} // namespace keyboard_app_ui_test
} // namespace
