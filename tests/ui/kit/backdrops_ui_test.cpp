// The contour and particles backdrops in a shown window on a manual clock:
// how they draw, when their timeline runs, and that clicks pass through.
// Pictures go to ui-snapshots/onboarding/.

#include "support/overlay_fixture.h"

#include "onboarding/particles.h"
#include "platform/defaults.h"
#include "platform/reduce_motion.h"
#include "support/ui_snapshot.h"
#include "ui/kit/particles_backdrop.h"
#include "ui/kit/topo_map.h"

#include <QBoxLayout>
#include <QPushButton>

namespace {
// Its own names, apart from the files compiled with it.
namespace backdrops_ui_test {

// Counts the paints a view receives.
class PaintCounter : public QObject {
public:
    // The filter sits on the view itself, so only paints delivered to that widget count. Qt drops
    // the filter when the counter is destroyed.
    explicit PaintCounter(QWidget* view) { view->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False lets the paint go on to the view; true would swallow it and the view would stay
        // blank.
        return false;
    }
};

// A picture of `view` alone.
QImage picture(QWidget& view)
{
    // The image starts out opaque black, so two pictures of one view differ only where the view
    // itself drew something else.
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    view.render(&image);
    return image;
}

// The reduced motion setting lives in the shared defaults, which outlast a test. Each test
// therefore starts with it written as off, and the key is removed at the end so that no later test
// inherits a value.
class BackdropsTest : public OverlayFixture {
protected:
    BackdropsTest() { setReduceMotion(false); }
    ~BackdropsTest() override { Defaults::shared().remove(ReduceMotion::settingKey()); }

    // Makes `view` fill the window edge to edge and shows it. Call it once per test, since a
    // widget takes only one layout; further views are added to that layout or to a holder placed
    // here.
    template <class View>
    View* place(View* view)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        window.resize(1320, 810);
        showWindow();
        return view;
    }

    static void setReduceMotion(bool on)
    {
        // A running view may hear of the change through posted events, so they are handled before
        // the test goes on.
        Defaults::shared().set(ReduceMotion::settingKey(), on);
        QApplication::processEvents();
    }

    // Lets `ms` pass on the window's clock, frame by frame.
    void play(qint64 ms)
    {
        // The last step is cut to what is left, so the clock moves by exactly `ms`: play(100)
        // makes five steps of 17 and one of 15.
        for (qint64 passed = 0; passed < ms; passed += 17) {
            clock.advance(std::min<qint64>(17, ms - passed));
            QApplication::processEvents();
        }
    }
};

TEST_F(BackdropsTest, TheContourMapDrawsItselfLineByLineAndThenStandsStill)
{
    TopoMap* map = place(new TopoMap(7));
    const int lines = int(map->map().lines.size());
    ASSERT_GT(lines, 20);
    EXPECT_TRUE(map->animating());
    EXPECT_FALSE(map->done());
    // No time has passed on the manual clock yet, so this is the picture before any line has
    // grown.
    const QImage empty = picture(*map);

    // One line alone takes 2.6 seconds, so after 2 the map must still be drawing, however many
    // lines it has.
    play(2000);
    EXPECT_TRUE(map->animating());
    saveSnapshot(*map, QStringLiteral("onboarding"), QStringLiteral("topo-drawing"));
    const QImage drawing = picture(*map);
    EXPECT_FALSE(drawing == empty);

    // This comes on top of the 2 seconds already played, so the end is surely passed, even with
    // the fraction of a millisecond cut off.
    play(qint64(TopoMap::drawingSeconds(lines) * 1000));
    EXPECT_TRUE(map->done());
    EXPECT_FALSE(map->animating()) << "a finished map costs nothing";
    saveSnapshot(*map, QStringLiteral("onboarding"), QStringLiteral("topo-done"));
    EXPECT_FALSE(picture(*map) == drawing);

    window.resize(900, 600);
    QApplication::processEvents();
    EXPECT_FALSE(map->animating()) << "resizing stretches the map without drawing it again";
    // The lines are still those that seed 7 gives, so the new size changed only how they are
    // shown.
    EXPECT_EQ(map->map(), TopoGen::generate(7));
}

TEST_F(BackdropsTest, LinesStartThreeHundredthsOfASecondApartAndTakeTwoPointSixSeconds)
{
    const struct {
        double t;
        int i;
        double fraction;
    } cases[] = {
        {0, 0, 0},
        {0.29, 10, 0},
        {0.3 + 1.3, 10, 0.5},
        {0.3 + 0.65, 10, 0.0625},
        {0.3 + 2.6, 10, 1},
        {1000, 10, 1},
        {std::numeric_limits<double>::infinity(), 3, 1},
        {std::nan(""), 3, 1},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(TopoMap::drawnFraction(c.t, c.i), c.fraction, 1e-12) << c.t << " s, line " << c.i;
    // The last of 101 lines starts at 100 * 0.03 = 3 s and takes 2.6 s, which makes 5.6. No lines
    // take no time at all, so zero needs its own case.
    EXPECT_DOUBLE_EQ(TopoMap::drawingSeconds(0), 0);
    EXPECT_DOUBLE_EQ(TopoMap::drawingSeconds(101), 5.6);
}

TEST_F(BackdropsTest, WithReducedMotionTheWholeMapShowsAtOnceAndNothingTicks)
{
    // Set before the map is made and shown, so that it never starts a timeline.
    setReduceMotion(true);
    TopoMap* map = place(new TopoMap(7));
    EXPECT_FALSE(map->animating());
    EXPECT_TRUE(map->done());
    const QImage still = picture(*map);
    saveSnapshot(*map, QStringLiteral("onboarding"), QStringLiteral("topo-still"));

    // The same map drawn to its end shows the same lines.
    auto* drawn = new TopoMap(7);
    // Motion comes back before the second map is shown, so that one really draws itself. The first
    // is already complete and is hidden, which leaves the whole window to the second.
    setReduceMotion(false);
    window.layout()->addWidget(drawn);
    map->hide();
    QApplication::processEvents();
    // The extra 200 ms cover the cut-off fraction and the frame that ends the drawing.
    play(qint64(TopoMap::drawingSeconds(int(drawn->map().lines.size())) * 1000) + 200);
    ASSERT_TRUE(drawn->done());
    // Pictures of different sizes could never be equal, so the sizes are checked first.
    ASSERT_EQ(drawn->size(), map->size());
    EXPECT_TRUE(picture(*drawn) == still);
}

TEST_F(BackdropsTest, ReducingMotionDuringTheDrawingCompletesItAtTheNextFrame)
{
    TopoMap* map = place(new TopoMap(7));
    play(500);
    ASSERT_TRUE(map->animating());
    setReduceMotion(true);
    play(100);
    EXPECT_FALSE(map->animating());
    EXPECT_TRUE(map->done());
    setReduceMotion(false);
    play(100);
    EXPECT_FALSE(map->animating()) << "a complete map is not drawn again";
}

TEST_F(BackdropsTest, AHiddenMapStopsAndShowsCompleteWhenItComesBack)
{
    TopoMap* map = place(new TopoMap(7));
    play(300);
    map->hide();
    // Checked before the clock moves again: hiding itself completes the map, not a later frame.
    EXPECT_FALSE(map->animating());
    EXPECT_TRUE(map->done());
    map->show();
    play(100);
    EXPECT_FALSE(map->animating());
}

TEST_F(BackdropsTest, ClicksPassThroughEitherBackdrop)
{
    auto* holder = place(new QWidget);
    auto* button = new QPushButton(QStringLiteral("under"), holder);
    button->setGeometry(100, 100, 200, 60);
    button->show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    // The holder has no layout, so each backdrop is sized, shown and raised above the button by
    // hand. The first one stays in place, so the second click has to pass through both.
    QWidget* backdrops[] = {new TopoMap(7, holder), new ParticlesBackdrop(holder)};
    for (QWidget* backdrop : backdrops) {
        backdrop->setGeometry(holder->rect());
        backdrop->show();
        backdrop->raise();
        QApplication::processEvents();
        click(button);
    }
    EXPECT_EQ(clicks, 2);
}

TEST_F(BackdropsTest, ParticlesFollowTheClockAtMostThirtyTimesASecond)
{
    ParticlesBackdrop* dots = place(new ParticlesBackdrop);
    EXPECT_TRUE(dots->animating());
    EXPECT_DOUBLE_EQ(dots->shownTime(), Particles::timeAt(clock.now()));
    // Made after the window is shown, so the first paints are not counted.
    PaintCounter counter(dots);
    play(1000);
    // At thirty frames a second the shown time may lag the clock by one frame, about 0.033 s.
    EXPECT_NEAR(dots->shownTime(), Particles::timeAt(clock.now()), 0.035);
    // The clock moves in steps of 17 ms, so a paint at every second step comes to about 29 in this
    // second. The lower bound leaves room for frames that are merged.
    EXPECT_GE(counter.paints, 20);
    EXPECT_LE(counter.paints, 30);
    saveSnapshot(*dots, QStringLiteral("onboarding"), QStringLiteral("particles-moving"));

    dots->hide();
    EXPECT_FALSE(dots->animating());
    dots->show();
    play(100);
    EXPECT_TRUE(dots->animating());
}

TEST_F(BackdropsTest, TwoParticlesBackdropsOfOneSizeShowTheSameDots)
{
    auto* holder = place(new QWidget);
    auto* row = new QHBoxLayout(holder);
    auto* left = new ParticlesBackdrop;
    auto* right = new ParticlesBackdrop;
    row->addWidget(left);
    row->addWidget(right);
    QApplication::processEvents();
    // Both read the same clock, so equal sizes must give equal dots at any moment.
    play(500);
    ASSERT_EQ(left->size(), right->size());
    EXPECT_DOUBLE_EQ(left->shownTime(), right->shownTime());
    EXPECT_TRUE(picture(*left) == picture(*right));
}

TEST_F(BackdropsTest, WithReducedMotionTheParticlesStandAtFortySeconds)
{
    ParticlesBackdrop* dots = place(new ParticlesBackdrop);
    play(100);
    setReduceMotion(true);
    play(100);
    EXPECT_FALSE(dots->animating());
    EXPECT_DOUBLE_EQ(dots->shownTime(), Particles::stillTime);
    const QImage still = picture(*dots);
    // Rendering a picture also sends the view a paint event. The counter is therefore made after
    // the first picture and read before the next one.
    PaintCounter counter(dots);
    play(1000);
    EXPECT_EQ(counter.paints, 0) << "the timeline does not tick";
    EXPECT_TRUE(picture(*dots) == still);
    saveSnapshot(*dots, QStringLiteral("onboarding"), QStringLiteral("particles-still"));

    setReduceMotion(false);
    play(100);
    EXPECT_TRUE(dots->animating());
}

}
}
