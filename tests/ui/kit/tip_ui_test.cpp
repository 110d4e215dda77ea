/*
 * Drives hover tips through their whole life on a clock the tests advance by hand. A hover starts
 * a wait of 450 ms, after which the tip appears in the shared state; presses, scrolling and
 * leaving take it away or stop it from coming. What the tip says is read from state.tip(), and
 * where it is drawn from the tip layer's box. The box is read after the event queue has been run,
 * so that the layer has had its turn to lay the tip out.
 */
#include "support/overlay_fixture.h"

#include "model/drop_state.h"
#include "model/tip_state.h"
#include "ui/kit/container_bounds.h"
#include "ui/kit/notice_banner.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/tip_layer.h"
#include "ui/kit/tip_region.h"

#include <QAccessible>
#include <QPushButton>
#include <QWheelEvent>

namespace {
// Its own names, apart from the files compiled with it.
namespace tip_ui_test {

// Gives the tests two buttons with tips in one window, far enough apart to be told from each
// other. In window coordinates refresh covers x 200 to 280 and y 100 to 126, and other starts at x
// 400; the expected positions further down are worked out from these numbers. The window is shown
// at the end of the constructor, so a widget that a test adds later has to be shown explicitly.
class TipTest : public OverlayFixture {
protected:
    TipTest()
    {
        refresh = new QPushButton(QStringLiteral("refresh"), &window);
        refresh->setGeometry(200, 100, 80, 26);
        attachTip(refresh, QStringLiteral("Refresh the list"), QStringLiteral("Ctrl+R"));
        other = new QPushButton(QStringLiteral("other"), &window);
        other->setGeometry(400, 100, 80, 26);
        attachTip(other, QStringLiteral("Something else"));
        showWindow();
    }

    QPushButton* refresh = nullptr;
    QPushButton* other = nullptr;
};

// Parts painted on one widget each have their own tip and their own wait.
TEST_F(TipTest, APaintedPartShowsItsOwnTipAfterItsOwnWait)
{
    auto* surface = new QWidget(&window);
    surface->setGeometry(100, 300, 400, 40);
    surface->show();
    auto* tips = new TipRegion(surface);
    const QRectF badge(10, 10, 20, 20);
    const QRectF chip(200, 10, 60, 20);

    tips->hover(badge, QStringLiteral("Two open threads"));
    clock.advance(300);
    // The repeated call must not restart the wait: 300 ms before it and 150 ms after it make up
    // the 450. If each call began a new wait, a pointer moving within the badge would put the tip
    // off again and again.
    tips->hover(badge, QStringLiteral("Two open threads")); // still resting there: the wait goes on
    clock.advance(150);
    ASSERT_TRUE(state.tip());
    EXPECT_EQ(state.tip()->text, QStringLiteral("Two open threads"));
    EXPECT_EQ(state.tip()->anchor, QRectF(110, 310, 20, 20)) << "the part's frame in the window";

    // Another part: the first tip goes at once, the second after its own wait.
    tips->hover(chip, QStringLiteral("Viewed"), QStringLiteral("v"));
    EXPECT_FALSE(state.tip());
    // Stopping at 449 ms and then adding 1 shows that the chip gets a full wait of its own, with
    // nothing carried over from the badge's tip.
    clock.advance(449);
    EXPECT_FALSE(state.tip());
    clock.advance(1);
    ASSERT_TRUE(state.tip());
    EXPECT_EQ(state.tip()->shortcut, QStringLiteral("v"));

    // A part without a tip, and leaving, take it away; a wait cut short shows nothing.
    tips->hover(badge, QString());
    EXPECT_FALSE(state.tip());
    tips->hover(chip, QStringLiteral("Viewed"));
    // The wait is broken off at 200 ms. The 1000 ms that follow run far past 450, so a timer left
    // running would show itself.
    clock.advance(200);
    tips->leave();
    clock.advance(1000);
    EXPECT_FALSE(state.tip());

    // Another control's tip is not this region's to take away.
    hover(refresh);
    clock.advance(450);
    ASSERT_TRUE(state.tip());
    tips->leave();
    EXPECT_EQ(state.tip()->text, QStringLiteral("Refresh the list"));
}

TEST_F(TipTest, ShowsAfterTheWaitBelowItsControlAndHidesOnAnyPress)
{
    hover(refresh);
    clock.advance(449);
    EXPECT_FALSE(state.tip());
    clock.advance(1);

    ASSERT_TRUE(state.tip());
    EXPECT_EQ(state.tip()->text, QStringLiteral("Refresh the list"));
    EXPECT_EQ(state.tip()->shortcut, QStringLiteral("Ctrl+R"));
    EXPECT_TRUE(sameRect(state.tip()->anchor, QRectF(200, 100, 80, 26)));
    QApplication::processEvents();
    const QRectF box = layer->tipLayer()->box();
    // The control ends at 100 + 26 = 126 and the tip opens 6 below it, at 132. Its centre is that
    // of the control, 200 + 80 / 2 = 240, with half a pixel allowed for rounding.
    EXPECT_EQ(box.top(), 132);
    EXPECT_NEAR(box.center().x(), 240, 0.5);
    EXPECT_GE(box.height(), 24);

    press(Qt::Key_A);
    EXPECT_FALSE(state.tip());

    // No tip comes back until the pointer leaves and enters again.
    clock.advance(1000);
    EXPECT_FALSE(state.tip());
    leave(refresh);
    hover(refresh);
    clock.advance(450);
    EXPECT_TRUE(state.tip());
    // The click lands far from both buttons: a press takes the tip away wherever in the window it
    // falls.
    click(QPoint(900, 600));
    EXPECT_FALSE(state.tip());
}

TEST_F(TipTest, ATipLeavesABannersTextReadable)
{
    auto* banner = new NoticeBanner([] {}, &window);
    // The banner starts at 130, while the tip's usual place below the button starts at 132, so the
    // tip has to move elsewhere to keep the words readable.
    banner->setGeometry(0, 130, 1000, 60);
    banner->present(QStringLiteral("GitHub is having trouble: Actions is slow."));
    banner->show();
    QApplication::processEvents();
    const QWidget* text = banner->findChild<QWidget*>(QStringLiteral("noticeText"));
    ASSERT_NE(text, nullptr);
    const QRectF words(text->mapTo(&window, QPointF(0, 0)), text->size());

    hover(refresh);
    clock.advance(450);
    ASSERT_TRUE(state.tip());
    QApplication::processEvents();
    const QRectF box = layer->tipLayer()->box();
    EXPECT_FALSE(box.intersects(words)) << "the tip opens clear of the banner's words";
    EXPECT_FALSE(box.intersects(QRectF(200, 100, 80, 26))) << "nor over its control";
}

// A bar's button at the window's top, a banner right under the bar: the tip
// may neither hide the banner's words nor the controls on either side.
TEST_F(TipTest, ATipOverABannerLeavesTheControlsBesideItsOwnUncovered)
{
    auto* bar = new QWidget(&window);
    bar->setGeometry(0, 0, 1000, 42);
    auto* left = new QPushButton(QStringLiteral("left"), &window);
    left->setGeometry(10, 8, 60, 26);
    auto* cluster = new QWidget(bar);
    cluster->setGeometry(80, 0, 400, 42);
    auto* menu = new QPushButton(QStringLiteral("≡"), cluster);
    // In the window the menu button covers x 86 to 112 and y 8 to 34. The left button ends at 70
    // and the name starts at 118, so there are 16 pixels free on one side and 6 on the other, 8
    // above, and 12 below before the banner.
    menu->setGeometry(6, 8, 26, 26);
    attachTip(menu, QStringLiteral("Menu"));
    auto* name = new QPushButton(QStringLiteral("juniper-hale / tidewater"), cluster);
    name->setGeometry(38, 8, 200, 26);
    auto* banner = new NoticeBanner([] {}, &window);
    banner->setGeometry(0, 46, 1000, 40);
    banner->present(QStringLiteral("Dismissing security alerts is paused while we fix how dismissals sync."));
    for (QWidget* widget : std::initializer_list<QWidget*>{bar, left, cluster, banner})
        widget->show();
    QApplication::processEvents();
    const QWidget* text = banner->findChild<QWidget*>(QStringLiteral("noticeText"));
    ASSERT_NE(text, nullptr);
    const QRectF words(text->mapTo(&window, QPointF(0, 0)), text->size());

    hover(menu);
    clock.advance(450);
    ASSERT_TRUE(state.tip());
    QApplication::processEvents();
    const QRectF box = layer->tipLayer()->box();
    // An empty rectangle intersects nothing, so without this check the four expectations below
    // would pass even if no box had been placed.
    ASSERT_FALSE(box.isEmpty());
    EXPECT_FALSE(box.intersects(words)) << "the banner's words";
    EXPECT_FALSE(box.intersects(QRectF(name->mapTo(&window, QPoint(0, 0)), name->size()))) << "the name beside it";
    EXPECT_FALSE(box.intersects(QRectF(left->geometry()))) << "the control on its other side";
    EXPECT_FALSE(box.intersects(QRectF(menu->mapTo(&window, QPoint(0, 0)), menu->size()))) << "its own control";
}

TEST_F(TipTest, APressDuringTheWaitOrJustBeforeItMeansNoTip)
{
    hover(refresh);
    clock.advance(200);
    click(QPoint(900, 600));
    clock.advance(1000);
    EXPECT_FALSE(state.tip());

    leave(refresh);
    // When the pointer comes back the first click is 2000 ms old. That leaves the second click, 40
    // ms before the hover, as the press under test.
    clock.advance(960);
    click(QPoint(900, 600));
    clock.advance(40);
    hover(refresh); // 0.04 s after the click
    clock.advance(450);
    EXPECT_FALSE(state.tip());
}

TEST_F(TipTest, ScrollingTakesTheTipAwayAndKeepsAWaitingOneFromShowing)
{
    // sendEvent delivers the wheel event before it returns, so the state can be checked straight
    // after the call. The delta of -120 is one notch of an ordinary mouse wheel.
    const auto wheel = [&] {
        QWheelEvent event(QPointF(240, 113), window.mapToGlobal(QPointF(240, 113)), QPoint(), QPoint(0, -120),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(refresh, &event);
    };
    hover(refresh);
    clock.advance(450);
    ASSERT_TRUE(state.tip());
    wheel();
    EXPECT_FALSE(state.tip()) << "what the tip named has moved away";

    // Content scrolled under a resting pointer sends it in: no tip from that.
    leave(refresh);
    hover(refresh);
    clock.advance(200);
    wheel();
    clock.advance(1000);
    EXPECT_FALSE(state.tip());
}

TEST_F(TipTest, LeavingEarlyCancelsAndTheNextControlWaitsAfresh)
{
    hover(refresh);
    clock.advance(300);
    leave(refresh);
    // Together the two steps make 600 ms, more than the wait, so a tip that ignored the leave
    // would be up by now.
    clock.advance(300);
    EXPECT_FALSE(state.tip());

    hover(refresh);
    clock.advance(450);
    ASSERT_TRUE(state.tip());
    leave(refresh);
    EXPECT_FALSE(state.tip());
    hover(other);
    // Moving on from a control whose tip was showing earns no shorter wait: the neighbour needs
    // the full 450 ms too.
    clock.advance(449);
    EXPECT_FALSE(state.tip());
    clock.advance(1);
    EXPECT_EQ(state.tip()->text, QStringLiteral("Something else"));
}

// A reader hears what a control shows, then its tip; an icon with no words is
// named by its tip instead, and a changed tip is read as it changes.
TEST_F(TipTest, ATipDescribesAControlThatShowsWordsAndNamesAnIconOnly)
{
    auto* icon = new QPushButton(&window);
    attachTip(icon, QStringLiteral("Settings"), QStringLiteral("Ctrl+,"), true);
    // attachTip leaves a TipHover among the control's children, and changing the text there must
    // also change the description a reader gets.
    other->findChild<TipHover*>()->setText(QStringLiteral("Something new"));
    const struct {
        QWidget* control;
        QString name;
        QString description;
    } cases[]{
        {refresh, QStringLiteral("refresh"), QStringLiteral("Refresh the list")},
        {other, QStringLiteral("other"), QStringLiteral("Something new")},
        {icon, QStringLiteral("Settings"), QString()},
    };
    for (const auto& c : cases) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(c.control);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->text(QAccessible::Name), c.name);
        EXPECT_EQ(face->text(QAccessible::Description), c.description) << c.name.toStdString();
    }
}

TEST_F(TipTest, AnEmptyTextShowsNoTipAndHidesOnlyItsOwn)
{
    auto* silent = new QPushButton(QStringLiteral("silent"), &window);
    silent->setGeometry(600, 100, 80, 26);
    attachTip(silent, QString());
    silent->show();
    hover(other);
    clock.advance(450);
    ASSERT_TRUE(state.tip());

    // The pointer never leaves other here, so its tip is still up. Entering and leaving a control
    // with an empty text must not clear a tip that belongs to another.
    hover(silent);
    leave(silent);
    clock.advance(1000);
    EXPECT_EQ(state.tip()->text, QStringLiteral("Something else"));
}

TEST_F(TipTest, ATipAboveItsAnchorStaysInsideTheWindow)
{
    // Neither usual place has room. The button covers y 10 to 50 in a window 60 high, so a box of
    // at least 24 would end at 80 or lower when placed below, and would start at -20 or higher up
    // when placed above. The box must then be held 8 pixels inside the window's edges.
    window.resize(1000, 60);
    refresh->setGeometry(200, 10, 80, 40);
    hover(refresh);
    clock.advance(450);
    ASSERT_TRUE(state.tip());
    QApplication::processEvents();
    const QRectF box = layer->tipLayer()->box();
    EXPECT_GE(box.top(), 8);
    EXPECT_GE(box.left(), 8);
}

TEST_F(TipTest, APanelKeepsTheTipInsideAndNoTipShowsOverADropdown)
{
    auto* panel = new QWidget(&window);
    panel->setGeometry(700, 200, 260, 300);
    ContainerBounds::keepTipsInside(panel);
    auto* edge = new QPushButton(QStringLiteral("x"), panel);
    edge->setGeometry(230, 10, 24, 24);
    attachTip(edge, QStringLiteral("A rather long explanation of this control"));
    panel->show();

    hover(edge);
    clock.advance(450);
    ASSERT_TRUE(state.tip());
    EXPECT_EQ(state.tip()->bounds, QRectF(700, 200, 260, 300));
    QApplication::processEvents();
    // The panel ends at 700 + 260 = 960 and the tip keeps 6 clear of that. Centred on the button,
    // at x 942, a long text would run past the edge, so the box has to shift left.
    EXPECT_LE(layer->tipLayer()->box().right(), 954);

    // An open dropdown hides the drawn tip without clearing it from the state, which is why it
    // returns as soon as the dropdown goes, with no new wait.
    state.setDropdown(std::make_shared<const DropState>());
    EXPECT_TRUE(state.tip()) << "the tip stays in the state";
    EXPECT_FALSE(layer->tipLayer()->showing());
    state.setDropdown(nullptr);
    EXPECT_TRUE(layer->tipLayer()->showing());
}

} // namespace tip_ui_test
} // namespace
