/*
 * Puts a MainView into the shell fixture's window and checks when the mission panel stands beside
 * the card and how wide it is. Navigation settings and section switches decide whether it is
 * there; the window's room and the stored "missionPanelWidth" decide its width. The strip on its
 * leading edge writes that stored value while it is dragged, and the panel follows it. Changes to
 * navigation need settleChanges() before the panel is looked up, and a resize needs its events
 * processed before a width is read.
 */
#include "app/main_view.h"

#include "app/panel_resize_handle.h"

#include "support/fresh_stored_state.h"
#include "model/repositories.h"
#include "model/session.h"
#include "support/test_section_switches.h"
#include "support/records.h"
#include "support/wait.h"
#include "ui/kit/card_environment.h"
#include "ui/missions/mission_panel.h"
#include "support/shell_fixture.h"

#include <QMouseEvent>

namespace {
// Its own names, apart from the files compiled with it.
namespace main_view_panel_ui_test {

using Records::site;

// The stored state is the first base, so it is set up before the fixture's model and window and
// outlives them.
class MainViewPanelTest : private FreshStoredState, public ShellFixture {
protected:
    // The model gets its user, repositories and selection before the view is made, so the view
    // finds them from its first build.
    void SetUp() override
    {
        // Without a stored width the panel starts from its default, the 360 that both tests count
        // from.
        Defaults::shared().remove(QStringLiteral("missionPanelWidth"));
        model.session().setMe(Records::user(QStringLiteral("me")));
        model.repositories().setRepos({Records::repo(site)});
        model.repositories().setSelectedRepo(site);
        view = place(new MainView(model));
    }
    void TearDown() override { Defaults::shared().remove(QStringLiteral("missionPanelWidth")); }

    MainView* view = nullptr;
};

// Sends a mouse event at a screen position, halfway down the target. The local position is worked
// out anew each time, because the strip moves along with the edge it drags and a fixed local point
// would drift with it.
void sendMouse(QWidget* target, QEvent::Type type, double globalX, Qt::MouseButtons held)
{
    const QPointF global(globalX, target->mapToGlobal(QPoint(0, target->height() / 2)).y());
    // Qt names no button as the cause of a move; the buttons still down go in `held`. That is the
    // state after the event, so a release passes NoButton there.
    QMouseEvent event(type, target->mapFromGlobal(global), global,
        type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

TEST_F(MainViewPanelTest, ThePanelShowsBesideTheCardOnlyWhenMissionsLiveBesideEachRepository)
{
    Navigation& navigation = model.navigation();
    EXPECT_EQ(view->missionPanel(), nullptr) << "missions in one place by default";

    navigation.setOnePlaceSetting(false);
    settleChanges();
    ASSERT_NE(view->missionPanel(), nullptr);
    EXPECT_TRUE(view->missionPanel()->isVisible());
    QApplication::processEvents();
    EXPECT_EQ(view->missionPanel()->width(), 300) << "a window this narrow has the least panel";
    EXPECT_TRUE(CardEnvironment::tight(view->screenWidget()));
    // The panel now stands to the right of the card, so the card is no longer the rightmost one.
    EXPECT_FALSE(CardEnvironment::rightmost(view->screenWidget()));

    window.resize(1800, 900);
    QApplication::processEvents();
    EXPECT_EQ(view->missionPanel()->width(), 360);
    EXPECT_FALSE(CardEnvironment::tight(view->screenWidget()));
    Defaults::shared().set(QStringLiteral("missionPanelWidth"), 480);
    // No events are processed between storing and reading: the panel has to follow the stored
    // width at once.
    EXPECT_EQ(view->missionPanel()->width(), 480);

    TestSectionSwitches comingSoon;
    comingSoon.read = true;
    comingSoon.off = {QStringLiteral("soon-missions")};
    // Navigation is handed the address of a local object, so the switches are taken back below
    // before the test ends.
    navigation.setSectionSwitches(&comingSoon);
    navigation.setSection(AppSection::code);
    settleChanges();
    EXPECT_EQ(view->missionPanel(), nullptr) << "missions coming soon";
    navigation.setSectionSwitches(nullptr);
    navigation.setSection(AppSection::inbox);
    settleChanges();
    ASSERT_NE(view->missionPanel(), nullptr);

    // Hiding the panel is a choice of its own: missions still live beside each repository, yet the
    // panel goes and the card is rightmost again.
    navigation.setShowMissionPanel(false);
    settleChanges();
    EXPECT_EQ(view->missionPanel(), nullptr);
    EXPECT_TRUE(CardEnvironment::rightmost(view->screenWidget()));
}

// Runs three gestures on one panel, each starting from the width the last one left: 360 to 460,
// down to 300, and back to 360.
TEST_F(MainViewPanelTest, TheLeadingEdgeDragsThePanelWiderOrNarrowerAndADoubleClickResetsIt)
{
    window.resize(1800, 900);
    model.navigation().setOnePlaceSetting(false);
    QApplication::processEvents();
    MissionPanel* panel = view->missionPanel();
    ASSERT_NE(panel, nullptr);
    auto* handle = view->findChild<PanelResizeHandle*>();
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(handle->isVisible());
    // Over the panel's leading edge, reaching into the gap before it.
    const QRect edge(handle->mapTo(view, QPoint(0, 0)), handle->size());
    // Both rectangles are mapped to the view, so they can be compared whatever the parents of the
    // two widgets are.
    const QRect card(panel->mapTo(view, QPoint(0, 0)), panel->size());
    // Starting 10 before the panel and being 12 wide, the strip covers 10 of the gap and 2 of the
    // panel itself.
    EXPECT_EQ(edge.left(), card.left() - 10);
    EXPECT_EQ(edge.width(), 12);
    EXPECT_EQ(edge.height(), card.height());
    EXPECT_EQ(handle->cursor().shape(), Qt::SizeHorCursor);

    // The middle of the strip, which is 12 wide.
    const double x = handle->mapToGlobal(QPoint(6, 0)).x();
    sendMouse(handle, QEvent::MouseButtonPress, x, Qt::LeftButton);
    // Moving 40 to the left adds 40 to the 360 the drag began with, giving 400.
    sendMouse(handle, QEvent::MouseMove, x - 40, Qt::LeftButton);
    EXPECT_EQ(Defaults::shared().doubleValue(QStringLiteral("missionPanelWidth")), 400) << "stored at every move";
    sendMouse(handle, QEvent::MouseMove, x - 100, Qt::LeftButton);
    sendMouse(handle, QEvent::MouseButtonRelease, x - 100, Qt::NoButton);
    QApplication::processEvents();
    // 360 + 100. Had each move added to the width before it, the result would be 400 + 100 = 500.
    EXPECT_EQ(panel->width(), 460) << "measured from the width the drag began at";
    const QRect moved(handle->mapTo(view, QPoint(0, 0)), handle->size());
    EXPECT_EQ(moved.left(), panel->mapTo(view, QPoint(0, 0)).x() - 10) << "the strip follows the edge";

    // A new drag measures from the new width; far to the right stops at the least.
    const double again = handle->mapToGlobal(QPoint(6, 0)).x();
    sendMouse(handle, QEvent::MouseButtonPress, again, Qt::LeftButton);
    sendMouse(handle, QEvent::MouseMove, again + 1000, Qt::LeftButton);
    sendMouse(handle, QEvent::MouseButtonRelease, again + 1000, Qt::NoButton);
    QApplication::processEvents();
    // 460 - 1000 is far below zero, so the width is held at the least, 300.
    EXPECT_EQ(panel->width(), 300);

    // The strip has moved 160 to the right since `again` was taken. The event still arrives,
    // because it is sent straight to the strip and not found by position.
    sendMouse(handle, QEvent::MouseButtonDblClick, again, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(Defaults::shared().doubleValue(QStringLiteral("missionPanelWidth")), 360);
    EXPECT_EQ(panel->width(), 360);

    model.navigation().setShowMissionPanel(false);
    settleChanges();
    EXPECT_EQ(view->findChild<PanelResizeHandle*>(), nullptr) << "the strip goes with the panel";
}

} // namespace main_view_panel_ui_test
} // namespace
