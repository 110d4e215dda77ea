/*
 * Checks bringMainWindowForward() on plain widgets. It knows a main window by an object name that
 * starts with "main", prefers one that is shown or minimised to a closed one, and calls the given
 * function to open one only when none exists. Each test owns its windows, so none is left over for
 * the next test to find.
 */
#include "app/main_window.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {
// Its own names, apart from the files compiled with it.
namespace main_window_ui_test {

class MainWindowTest : public ::testing::Test {
protected:
    // A shown top-level window named `name`.
    std::unique_ptr<QWidget> window(const char* name)
    {
        auto w = std::make_unique<QWidget>();
        w->setObjectName(QString::fromLatin1(name));
        w->resize(300, 200);
        w->show();
        return w;
    }
};

TEST_F(MainWindowTest, AMinimisedMainWindowIsRestoredAndActivated)
{
    auto other = window("settings");
    auto main = window("main");
    main->showMinimized();
    ASSERT_TRUE(main->isMinimized());
    // Another window is active beforehand, so the later check proves that the activation happened.
    QApplication::setActiveWindow(other.get());
    int opened = 0;

    bringMainWindowForward([&opened] { ++opened; });

    EXPECT_FALSE(main->isMinimized());
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), main.get());
    EXPECT_EQ(opened, 0);
}

TEST_F(MainWindowTest, AClosedMainWindowIsShownAgain)
{
    auto main = window("main-1");
    // close() only hides the widget, since it is not set to be deleted on closing.
    main->close();
    bringMainWindowForward();
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), main.get());
}

TEST_F(MainWindowTest, AShownMainWindowComesBeforeAClosedOne)
{
    // The closed window is made first, so taking simply the first match would pick the wrong one.
    auto closed = window("main");
    closed->close();
    auto shown = window("main-2");
    bringMainWindowForward();
    EXPECT_EQ(QApplication::activeWindow(), shown.get());
    EXPECT_FALSE(closed->isVisible());
}

TEST_F(MainWindowTest, WithoutAMainWindowOneIsOpenedAndActivated)
{
    auto other = window("mission-sheet");
    std::unique_ptr<QWidget> made;
    // The function only makes and names the window; showing and activating it is left to
    // bringMainWindowForward().
    bringMainWindowForward([&] {
        made = std::make_unique<QWidget>();
        made->setObjectName(QStringLiteral("main"));
    });

    ASSERT_TRUE(made);
    EXPECT_TRUE(made->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), made.get());
}

TEST_F(MainWindowTest, WithNothingToOpenOnlyTheOtherWindowsStay)
{
    auto other = window("domain"); // "main" inside, not at the start
    QApplication::setActiveWindow(other.get());
    bringMainWindowForward();
    EXPECT_EQ(QApplication::activeWindow(), other.get());
    EXPECT_FALSE(other->isMinimized());
}

} // namespace main_window_ui_test
} // namespace
