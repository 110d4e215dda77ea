/*
 * Drives the window buttons and the drag strip with synthetic mouse input and reads the result
 * back from the state of the QWidget that holds them. Window builds a shown top-level widget with
 * both parts in it, and click and doubleClick send the input and then run the event loop, so that
 * the state is settled before an expectation reads it. The double-click action is read from the
 * shared Defaults, so tests that depend on the setting clear its key first.
 */
#include "platform/defaults.h"
#include "ui/shell/window_controls.h"
#include "ui/shell/window_drag_area.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace window_controls_ui_test {

// A window holding the buttons and a drag strip, as the root view lays them.
struct Window {
    // Declared first because the two pointers below are initialised with its address. It is also
    // their Qt parent and deletes them when the Window goes.
    QWidget widget;
    WindowControls* controls = new WindowControls(&widget);
    WindowDragArea* drag = new WindowDragArea(&widget);

    explicit Window(const char* name)
    {
        widget.setObjectName(QString::fromLatin1(name));
        widget.resize(600, 400);
        drag->setGeometry(0, 0, 600, 42);
        // The strip is created after the controls and covers the same corner, so it would stack
        // above them without this.
        drag->lower();
        controls->move(16, 10);
        widget.show();
        QApplication::processEvents();
    }
    QAbstractButton* button(const char* kind) const
    {
        // Finds the button by object name and gives null when no child of that name exists, which
        // click() checks for.
        return controls->findChild<QAbstractButton*>(QString::fromLatin1(kind));
    }
};

// A double click as the window system delivers it: press, release, then the
// second press as a double click, and its release.
void doubleClick(QWidget* strip, QPoint at)
{
    QTest::mousePress(strip, Qt::LeftButton, {}, at);
    QTest::mouseRelease(strip, Qt::LeftButton, {}, at);
    // Built by hand because the second press has to arrive as MouseButtonDblClick; the event
    // carries both the strip's own position and the global one.
    QMouseEvent second(QEvent::MouseButtonDblClick, at, strip->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(strip, &second);
    QTest::mouseRelease(strip, Qt::LeftButton, {}, at);
    QApplication::processEvents();
}

void click(QAbstractButton* button, Qt::KeyboardModifiers modifiers = {})
{
    // A fatal assertion returns from this helper alone, so a missing button is reported here and
    // not dereferenced.
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, modifiers, button->rect().center());
    QApplication::processEvents();
}

TEST(WindowControls, EachButtonActsOnTheWindowThatHoldsItNotTheActiveOne)
{
    Window first("main");
    Window second("mainSecond");
    // The other window is made active on purpose: a button that acted on the active window would
    // change first, and the checks on first would fail.
    QApplication::setActiveWindow(&first.widget);

    click(second.button("zoom"));
    EXPECT_TRUE(second.widget.isFullScreen());
    EXPECT_FALSE(first.widget.isFullScreen());
    click(second.button("zoom"));
    EXPECT_FALSE(second.widget.isFullScreen()) << "a second click leaves full screen";

    click(second.button("minimize"));
    EXPECT_TRUE(second.widget.isMinimized());
    EXPECT_FALSE(first.widget.isMinimized());

    // The widget is a member of Window, so it is still there to be asked once it has been closed.
    click(second.button("close"));
    EXPECT_FALSE(second.widget.isVisible());
    EXPECT_TRUE(first.widget.isVisible());
}

// Each button is 22 wide and the next starts 2 further on: 0, then 22 + 2 = 24, then 48. The
// positions are relative to the buttons' parent, so the move(16, 10) in Window does not show in
// them.
TEST(WindowControls, ButtonsSitInOrderTwoPointsApart)
{
    Window window("main");
    EXPECT_EQ(window.button("close")->geometry(), QRect(0, 0, 22, 22));
    EXPECT_EQ(window.button("minimize")->geometry(), QRect(24, 0, 22, 22));
    EXPECT_EQ(window.button("zoom")->geometry(), QRect(48, 0, 22, 22));
}

TEST(WindowControls, AltZoomsInsteadOfFullScreen)
{
    // Never shown: the zoom is read from the window state, which a hidden widget keeps as well.
    QWidget window;
    WindowControls::perform(WindowControls::Kind::zoom, &window, true);
    EXPECT_TRUE(window.windowState().testFlag(Qt::WindowMaximized));
    EXPECT_FALSE(window.isFullScreen());
    WindowControls::perform(WindowControls::Kind::zoom, &window, true);
    EXPECT_FALSE(window.windowState().testFlag(Qt::WindowMaximized));
}

TEST(WindowDragArea, TheDoubleClickActionIsASettingThatMaximisesByDefault)
{
    Defaults& defaults = Defaults::shared();
    const QString key = QStringLiteral("titleBarDoubleClick");
    defaults.remove(key);
    EXPECT_EQ(WindowDragArea::doubleClickAction(defaults), WindowDragArea::DoubleClick::maximize);
    // The last two rows are a string that names no action and a value that is not a string; both
    // fall back to maximize.
    for (const auto& [stored, action] : QList<std::pair<QJsonValue, WindowDragArea::DoubleClick>>{
             {QStringLiteral("minimize"), WindowDragArea::DoubleClick::minimize},
             {QStringLiteral("none"), WindowDragArea::DoubleClick::none},
             {QStringLiteral("Fill"), WindowDragArea::DoubleClick::maximize},
             {QJsonValue(3), WindowDragArea::DoubleClick::maximize}}) {
        defaults.set(key, stored);
        EXPECT_EQ(WindowDragArea::doubleClickAction(defaults), action) << stored.toVariant().toString().toStdString();
    }
    // Defaults::shared() outlives this test, so the last stored value must not stay behind for the
    // next one.
    defaults.remove(key);
}

TEST(WindowDragArea, ADoubleClickOnTheStripMaximisesAndASecondRestores)
{
    Defaults::shared().remove(QStringLiteral("titleBarDoubleClick"));
    Window window("main");
    // x = 300 lies well clear of the buttons, which end at 16 + 48 + 22 = 86.
    doubleClick(window.drag, QPoint(300, 20));
    EXPECT_TRUE(window.widget.isMaximized());
    doubleClick(window.drag, QPoint(300, 20));
    EXPECT_FALSE(window.widget.isMaximized());
}

TEST(WindowDragArea, InFullScreenTheStripNeitherMovesNorMaximises)
{
    Window window("main");
    window.widget.showFullScreen();
    QApplication::processEvents();
    doubleClick(window.drag, QPoint(300, 20));
    EXPECT_TRUE(window.widget.isFullScreen());
    EXPECT_FALSE(window.widget.isMaximized());
}

} // namespace window_controls_ui_test
} // namespace
