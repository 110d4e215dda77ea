// The backdrops behind the shell's screens: the contour map behind the
// loading screen's card, the drifting dots behind the idle view. Pictures go
// to ui-snapshots/onboarding/.

#include "support/shell_fixture.h"

#include "model/navigation.h"
#include "model/session.h"
#include "model/start_failure.h"
#include "support/ui_snapshot.h"
#include "ui/kit/particles_backdrop.h"
#include "ui/kit/sheet_card.h"
#include "ui/kit/topo_map.h"
#include "ui/shell/idle_view.h"
#include "ui/shell/loading_screen.h"

#include <QAbstractButton>
#include <QSignalSpy>

namespace {
// Its own names, apart from the files compiled with it.
namespace backdrops_in_shell_ui_test {

// Places a screen in the shell fixture's window, moves the fixture's clock by hand and checks that
// the backdrop fills the screen, keeps animating and leaves the buttons usable. Time passes
// through play(), so how far a drawing has come depends on the steps taken and not on the
// machine's speed.
class BackdropsInShellTest : public ShellFixture {
protected:
    // Steps of 34 ms with events run after each let an animation draw frame by frame. The total is
    // rounded up to whole steps: play(500) takes 15 and advances 510 ms.
    void play(qint64 ms)
    {
        for (qint64 passed = 0; passed < ms; passed += 34) {
            clock.advance(34);
            QApplication::processEvents();
        }
    }
};

TEST_F(BackdropsInShellTest, TheLoadingScreensMapFillsTheWindowBehindTheCard)
{
    auto* screen = place(new LoadingScreen(model.session()));
    auto* map = screen->findChild<TopoMap*>();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->geometry(), screen->rect());
    auto* card = screen->findChild<SheetCard*>();
    ASSERT_NE(card, nullptr);
    // Qt paints sibling widgets in child order, so the later child covers the earlier one.
    EXPECT_LT(screen->children().indexOf(map), screen->children().indexOf(card)) << "the card lies on top";
    EXPECT_TRUE(map->animating());

    play(2500);
    saveSnapshot(*screen, QStringLiteral("onboarding"), QStringLiteral("loading-drawing"));

    // The failure panel's buttons take clicks over the map.
    model.session().setPhase(Session::Phase::failedWith(StartFailure::noCLI()));
    QApplication::processEvents();
    // The time needed depends on how many lines this map has, so it is worked out from the count
    // and turned from seconds into milliseconds.
    play(qint64(TopoMap::drawingSeconds(int(map->map().lines.size())) * 1000));
    EXPECT_TRUE(map->done());
    saveSnapshot(*screen, QStringLiteral("onboarding"), QStringLiteral("loading-failed-drawn"));
    QSignalSpy quits(screen, &LoadingScreen::quitRequested);
    QAbstractButton* quit = screen->findChild<QAbstractButton*>(QStringLiteral("quit"));
    click(quit);
    EXPECT_EQ(quits.size(), 1);
}

TEST_F(BackdropsInShellTest, TheIdleViewsDotsDriftBehindItsContentWhichStillTakesClicks)
{
    // Starts on another tab than the one the click selects, so the change can be seen.
    model.navigation().setListTab(ListTab::all);
    auto* idle = place(new IdleView(model.repositories(), model.navigation(), false));
    settleChanges();
    auto* dots = idle->findChild<ParticlesBackdrop*>();
    ASSERT_NE(dots, nullptr);
    EXPECT_EQ(dots->geometry(), idle->rect());
    EXPECT_TRUE(dots->animating());
    play(500);
    saveSnapshot(*idle, QStringLiteral("onboarding"), QStringLiteral("idle-dots"));

    click(idle->findChild<QAbstractButton*>(QStringLiteral("action.w")));
    EXPECT_EQ(model.navigation().listTab(), ListTab::waiting);
    EXPECT_TRUE(idle->findChild<ParticlesBackdrop*>()->animating()) << "the content is rebuilt, the dots go on";
}

}
}
