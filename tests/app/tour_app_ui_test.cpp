// The guided tour in the whole application against the stand-in: with an
// issue open beside the inbox's list, the tour starts after the welcome (or
// from Help › Quillmore Tour), rings each region in turn and is driven to
// its end with the keys; the keys then reach the window as before.

#include "support/app_shell_fixture.h"

#include "app/app_menus.h"
#include "onboarding/tour.h"
#include "support/ui_snapshot.h"
#include "ui/inbox/conversation_list.h"
#include "ui/inbox/conversations_screen.h"
#include "ui/inbox/list_tabs.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/tour_anchor.h"
#include "ui/onboarding/tour_card.h"
#include "ui/onboarding/tour_layer.h"
#include "ui/page/pull_page.h"
#include "ui/replies/reply_box_view.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QVariantAnimation>

namespace {
// Its own names, apart from the files compiled with it.
namespace tour_app_ui_test {

// The application signed in as mona, whose issue mona/app#2 is open in the
// detail panel beside the repository's issues.
class TourAppTest : public AppShellTest {
protected:
    TourAppTest()
    {
        Defaults::shared().remove(QString::fromLatin1(Tour::doneKey));
        QJsonObject issue = Records::issueJson(
            2, QStringLiteral("open"), QStringLiteral("2026-01-09T00:00:00Z"), QStringLiteral("mona/app"));
        issue.insert("title", "The footer overlaps the list");
        apiStandIn().route("GET", QStringLiteral("/repos/mona/app/issues/2"), StandIn::json(200, issue));
        apiStandIn().route(
            "GET", QStringLiteral("/repos/mona/app/issues/2/comments"), StandIn::json(200, QJsonArray{}));
    }
    ~TourAppTest() override { Defaults::shared().remove(QString::fromLatin1(Tour::doneKey)); }

    void openIssueTwo(QSize size = {1320, 810})
    {
        ASSERT_NO_FATAL_FAILURE(openFromIssues(QStringLiteral("t2"), size));
        ASSERT_TRUE(waitUntil([&] { return replyField() && replyField()->isVisible(); }));
    }

    Tour& tour() { return app->model().tour(); }
    TourLayer* layer() { return window().tourLayer(); }
    TourCard* card() { return layer()->card(); }
    bool done() { return Defaults::shared().boolValue(QString::fromLatin1(Tour::doneKey)); }
    QPlainTextEdit* replyField()
    {
        auto* box = window().findChild<ReplyBoxView*>();
        return box ? box->field() : nullptr;
    }
    // The frame of the view carrying `id`, in the window's coordinates.
    QRectF anchor(const QString& id) { return TourAnchors::collect(&window()).value(id); }

    // The step shown and its glide over.
    bool settled(int step)
    {
        return tour().tourStep() == step && card()->isVisible()
            && card()->counterText().startsWith(QString::number(step + 1) + QStringLiteral(" /"))
            && !layer()->findChild<QVariantAnimation*>(QStringLiteral("tourSpring"));
    }

    // Shows the window at `size` with the tour on each step in turn, as pictures.
    void snapshotEachStep(QSize size)
    {
        const QString suffix = QStringLiteral("-%1x%2").arg(size.width()).arg(size.height());
        window().resize(size);
        tour().startTour();
        for (int step = 0; step < tour().tourSteps().size(); ++step) {
            if (step > 0)
                press(Qt::Key_Right);
            ASSERT_TRUE(waitUntil([&] { return settled(step); })) << step;
            saveSnapshot(window(), QStringLiteral("onboarding"), QStringLiteral("tour-step-%1").arg(step + 1) + suffix);
        }
        press(Qt::Key_Escape);
    }
};

TEST_F(TourAppTest, TheFirstTourRingsEachRegionAndTheKeysDriveItToItsEnd)
{
    ASSERT_NO_FATAL_FAILURE(openIssueTwo());
    replyField()->setFocus();
    tour().startTourOnce();
    clock.advance(Tour::onceDelayMs);
    ASSERT_TRUE(waitUntil([&] { return settled(0); }));
    EXPECT_FALSE(done());
    const int count = int(tour().tourSteps().size());
    EXPECT_EQ(card()->counterText(), QStringLiteral("1 / %1").arg(count));
    EXPECT_EQ(card()->titleText(), QStringLiteral("What's waiting on you"));
    EXPECT_FALSE(card()->backButton()->isVisible());
    EXPECT_EQ(card()->nextButton()->text(), QStringLiteral("next →"));
    const QRectF list = anchor(QStringLiteral("tour.list"));
    ASSERT_FALSE(list.isEmpty());
    EXPECT_EQ(layer()->ring(), list) << "the ring is the list panel's own frame";
    EXPECT_EQ(card()->geometry().left(), int(list.right() + TourLayer::gap)) << "right of the list";
    EXPECT_EQ(card()->width(), 300);

    // A Return typed into the reply box moves the tour and types nothing.
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return settled(1); }));
    EXPECT_EQ(layer()->ring(), anchor(QStringLiteral("tour.detail")));
    EXPECT_TRUE(replyField()->toPlainText().isEmpty());
    press(Qt::Key_Left);
    ASSERT_TRUE(waitUntil([&] { return settled(0); }));
    press(Qt::Key_Left);
    EXPECT_EQ(tour().tourStep(), 0) << "nothing before the first step";
    press(Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_TRUE(waitUntil([&] { return settled(1); }));
    press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return settled(2); }));
    EXPECT_EQ(card()->titleText(), QStringLiteral("Reply or review"));
    EXPECT_EQ(layer()->ring(), anchor(QStringLiteral("tour.reply")));
    EXPECT_TRUE(card()->backButton()->isVisible());
    EXPECT_TRUE(replyField()->toPlainText().isEmpty()) << "Ctrl+Return sent nothing";
    for (int step = 3; step < count; ++step) {
        press(Qt::Key_Right);
        ASSERT_TRUE(waitUntil([&] { return settled(step); })) << step;
    }
    EXPECT_EQ(card()->nextButton()->text(), QStringLiteral("done"));
    EXPECT_TRUE(card()->showsReplay());
    EXPECT_FALSE(done());
    press(Qt::Key_Return);
    EXPECT_EQ(tour().tourStep(), std::nullopt);
    EXPECT_FALSE(layer()->isVisible());
    EXPECT_FALSE(card()->isVisible());
    EXPECT_TRUE(done());

    // Once it is over, Return types into the reply box again.
    press(Qt::Key_Return);
    EXPECT_EQ(replyField()->toPlainText(), QStringLiteral("\n"));
}

TEST_F(TourAppTest, HelpReplaysTheTourAtOnceAndEscapeOrEscClosesItOnAnyStep)
{
    Defaults::shared().set(QString::fromLatin1(Tour::doneKey), true);
    ASSERT_NO_FATAL_FAILURE(openIssueTwo());
    tour().startTourOnce();
    clock.advance(Tour::onceDelayMs);
    EXPECT_EQ(tour().tourStep(), std::nullopt) << "seen before: no tour after the welcome";

    QAction* replay = app->menus().action(QStringLiteral("Quillmore Tour"));
    ASSERT_NE(replay, nullptr);
    replay->trigger();
    ASSERT_TRUE(waitUntil([&] { return settled(0); }));
    EXPECT_TRUE(done());
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    ASSERT_TRUE(waitUntil([&] { return settled(2); }));
    replyField()->setFocus();
    press(Qt::Key_Escape);
    EXPECT_EQ(tour().tourStep(), std::nullopt);
    EXPECT_FALSE(card()->isVisible());

    replay->trigger();
    ASSERT_TRUE(waitUntil([&] { return settled(0); }));
    Defaults::shared().remove(QString::fromLatin1(Tour::doneKey));
    clickAt(card()->closeButton(), card()->closeButton()->rect().center());
    EXPECT_EQ(tour().tourStep(), std::nullopt);
    EXPECT_TRUE(done());

    // The keys have their own meaning again: Left moves the cursor in the reply box.
    replyField()->setFocus();
    QTest::keyClicks(replyField(), QStringLiteral("ab"));
    press(Qt::Key_Left);
    EXPECT_EQ(replyField()->textCursor().position(), 1);
}

TEST_F(TourAppTest, AnOpenMenuTakesItsKeysBeforeTheTour)
{
    ASSERT_NO_FATAL_FAILURE(openIssueTwo());
    tour().startTour();
    ASSERT_TRUE(waitUntil([&] { return settled(0); }));
    QMenu* menu = app->menus().windowMenu();
    ASSERT_NE(menu, nullptr);
    menu->popup(window().mapToGlobal(QPoint(20, 40)));
    ASSERT_TRUE(waitUntil([&] { return QApplication::activePopupWidget() == menu; }));
    press(Qt::Key_Down);
    press(Qt::Key_Right);
    EXPECT_EQ(tour().tourStep(), 0) << "Right opened a menu instead";
    EXPECT_NE(QApplication::activePopupWidget(), menu);
    press(Qt::Key_Escape);
    EXPECT_EQ(QApplication::activePopupWidget(), menu);
    press(Qt::Key_Escape);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(tour().tourStep(), 0) << "Escape closed the menu and left the tour";
    press(Qt::Key_Escape);
    EXPECT_EQ(tour().tourStep(), std::nullopt);
}

TEST_F(TourAppTest, TheCardsButtonsMoveTheTourAndClicksReachTheDimmedWindow)
{
    ASSERT_NO_FATAL_FAILURE(openIssueTwo());
    app->menus().action(QStringLiteral("Quillmore Tour"))->trigger();
    ASSERT_TRUE(waitUntil([&] { return settled(0); }));
    // The dim over the detail takes no clicks: the reply box beneath it takes the focus.
    ASSERT_FALSE(replyField()->hasFocus());
    clickAt(replyField()->viewport(), replyField()->viewport()->rect().center());
    EXPECT_TRUE(replyField()->hasFocus());
    EXPECT_EQ(tour().tourStep(), 0);

    clickAt(card()->nextButton(), card()->nextButton()->rect().center());
    ASSERT_TRUE(waitUntil([&] { return settled(1); }));
    clickAt(card()->backButton(), card()->backButton()->rect().center());
    ASSERT_TRUE(waitUntil([&] { return settled(0); }));
}

TEST_F(TourAppTest, EachStepOverTheMainWindowAtTwoSizes)
{
    ASSERT_NO_FATAL_FAILURE(openIssueTwo());
    snapshotEachStep({1320, 810});
    snapshotEachStep({1140, 700});
}

}
}
