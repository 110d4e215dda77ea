/*
 * Drives the first-run welcome in the running application, by keys and clicks, from its slides to
 * the checklist on the setup page, and checks when it gives way to the main view. The fixture
 * removes the stored "welcomed" mark, so the application that open() makes begins with the
 * welcome. Start-up is a separate step: tests call startAndWaitFor() when they want it ready or
 * failed, and some look at the pages before that. Welcome holds the current step and WelcomeScreen
 * shows its page, which the tests read through object names. The screen can go away and come back,
 * so its widgets are looked up afresh.
 */
#include "support/app_shell_fixture.h"

#include "app/main_view.h"
#include "onboarding/welcome.h"
#include "support/ui_snapshot.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/fading_picture.h"
#include "ui/onboarding/page_dots.h"
#include "ui/onboarding/welcome_screen.h"
#include "ui/shell/window_drag_area.h"

#include <QAction>
#include <QSignalSpy>
#include <QVariantAnimation>

namespace {
namespace welcome_app_ui_test {

// The application on a first run: nobody welcomed yet.
class WelcomeAppTest : public AppShellTest {
protected:
    WelcomeAppTest() { Defaults::shared().remove(QStringLiteral("welcomed")); }

    // Makes and shows the application but doesn't wait for start-up, so a test can see the welcome
    // while that is still pending.
    void open(QSize size = RootView::defaultSize)
    {
        makeApp();
        window().resize(size);
        activate();
        settleChanges();
    }

    // Null while the welcome isn't on show. page() uses it unchecked, so a test has to know that
    // the screen is there before it asks for the page.
    WelcomeScreen* screen() { return window().welcomeScreen(); }
    Welcome& welcome() { return window().welcome(); }
    QString page() { return screen()->currentPage()->objectName(); }

    // Null when there is no welcome screen, and also when the named widget isn't of type T.
    template <class T = QWidget>
    T* find(const QString& name)
    {
        return screen() ? screen()->findChild<T*>(name) : nullptr;
    }
    // False for a widget that is missing as well as for one that is hidden, so a false result
    // doesn't tell the two apart.
    bool shows(const QString& name)
    {
        QWidget* widget = find(name);
        return widget && widget->isVisible();
    }
    // A missing label gives "(none)", so a failed comparison shows whether the label was absent or
    // just empty.
    QString text(const QString& name)
    {
        const auto* label = find<KitLabel>(name);
        return label ? label->givenText() : QStringLiteral("(none)");
    }
};

TEST_F(WelcomeAppTest, ANewcomerMeetsTheWelcomeAndItsKeysLeadToTheInbox)
{
    open();
    ASSERT_NE(screen(), nullptr);
    EXPECT_TRUE(screen()->isVisible());
    startAndWaitFor(Kind::ready);
    settleChanges();
    ASSERT_NE(window().mainView(), nullptr);
    // The main view already exists behind the welcome, but stays hidden until the welcome is left.
    EXPECT_FALSE(window().mainView()->isVisible());
    EXPECT_EQ(page(), QStringLiteral("slide.inbox"));
    EXPECT_FALSE(shows(QStringLiteral("back")));
    EXPECT_EQ(text(QStringLiteral("readyText")), QStringLiteral("ready  ·  2 repositories"));

    // Left on the first slide has nowhere to go and must not wrap round.
    press(Qt::Key_Left);
    EXPECT_EQ(page(), QStringLiteral("slide.inbox"));
    press(Qt::Key_Right);
    EXPECT_EQ(page(), QStringLiteral("slide.review"));
    EXPECT_TRUE(shows(QStringLiteral("back")));
    press(Qt::Key_Left);
    EXPECT_EQ(page(), QStringLiteral("slide.inbox"));
    // Return moves on just as Right does. From step 0, these three keys lead to step 3, the last
    // slide.
    press(Qt::Key_Return);
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    EXPECT_EQ(page(), QStringLiteral("slide.search"));
    press(Qt::Key_Right);
    EXPECT_EQ(page(), QStringLiteral("setupPage"));
    // Right on the setup page does nothing: the step stays at 4, after slides 0 to 3. The five
    // dots are those four slides and the setup page.
    press(Qt::Key_Right);
    EXPECT_EQ(welcome().step(), 4);
    EXPECT_EQ(screen()->dots()->count(), 5);
    EXPECT_FALSE(shows(QStringLiteral("next")));
    EXPECT_FALSE(shows(QStringLiteral("status")));
    ASSERT_TRUE(shows(QStringLiteral("openInbox")));
    EXPECT_EQ(find<QAbstractButton>(QStringLiteral("openInbox"))->accessibleName(), QStringLiteral("↵  open inbox"));

    // The spy has to be in place before the key, or it would miss the signal.
    QSignalSpy opened(&welcome(), &Welcome::openedInbox);
    press(Qt::Key_Return);
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(screen(), nullptr);
    EXPECT_TRUE(window().mainView()->isVisible());
    EXPECT_EQ(navigation().section(), AppSection::inbox);
    EXPECT_EQ(navigation().listTab(), ListTab::waiting);
    EXPECT_TRUE(Defaults::shared().boolValue(QStringLiteral("welcomed")));
}

TEST_F(WelcomeAppTest, AMoveBetweenSlidesCrossFadesThePagesAndSlidesTheCapsuleAcross)
{
    open();
    ASSERT_NE(screen(), nullptr);
    startAndWaitFor(Kind::ready);
    settleChanges();
    PageDots* dots = screen()->dots();
    // The current page's dot is a capsule 16 wide and the others are 6 wide.
    ASSERT_DOUBLE_EQ(dots->dotRect(0).width(), 16);

    press(Qt::Key_Right);
    EXPECT_EQ(page(), QStringLiteral("slide.review"));
    // Halfway through the fade: the old page shows faded over the new one,
    // and the capsule is between the two dots.
    auto* fade = screen()->findChild<QVariantAnimation*>(QStringLiteral("welcomePageFade"));
    auto* move = dots->findChild<QVariantAnimation*>(QStringLiteral("dotsMove"));
    ASSERT_NE(fade, nullptr);
    ASSERT_NE(move, nullptr);
    // Both animations are paused before they are moved, so that the passing of real time can't
    // carry them on between the checks.
    fade->pause();
    move->pause();
    fade->setCurrentTime(fade->duration() / 2);
    move->setCurrentTime(move->duration() / 2);
    auto* leaving = screen()->findChild<FadingPicture*>(QStringLiteral("leavingPage"));
    ASSERT_NE(leaving, nullptr);
    EXPECT_TRUE(leaving->isVisible());
    EXPECT_GT(leaving->opacity(), 0.0);
    EXPECT_LT(leaving->opacity(), 1.0);
    EXPECT_EQ(leaving->size(), screen()->currentPage()->size());
    // Partway through, the capsule is shared: the dot being left has shrunk from 16 and the next
    // has grown from 6, but neither has reached its end.
    for (int dot : {0, 1}) {
        EXPECT_GT(dots->dotRect(dot).width(), 6) << dot;
        EXPECT_LT(dots->dotRect(dot).width(), 16) << dot;
    }
    // 16 + 6 = 22, and what one dot loses the other has to gain, for instance 11 and 11. Otherwise
    // the row would shift during the move.
    EXPECT_DOUBLE_EQ(dots->dotRect(0).width() + dots->dotRect(1).width(), 22) << "the row keeps its width";

    // At the end only the new page is left, and the capsule is on its dot.
    fade->setCurrentTime(fade->duration());
    move->setCurrentTime(move->duration());
    QApplication::processEvents();
    // Deletions asked for with deleteLater() are not carried out by a plain processEvents() here,
    // so they are sent by hand. Without this the old page's picture could still be found.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(screen()->findChild<FadingPicture*>(QStringLiteral("leavingPage")), nullptr);
    EXPECT_DOUBLE_EQ(dots->dotRect(0).width(), 6);
    EXPECT_DOUBLE_EQ(dots->dotRect(1).width(), 16);
}

TEST_F(WelcomeAppTest, EscapeLeavesWithoutTheTourAndTheHelpMenuBringsTheWelcomeBackAtTheStart)
{
    open();
    startAndWaitFor(Kind::ready);
    settleChanges();
    press(Qt::Key_Right);
    // Changed behind the welcome so that the two ways out can be told apart: opening the inbox
    // goes to the inbox section, while Escape has to leave the section as it is.
    navigation().setSection(AppSection::settings);
    settleChanges();
    QSignalSpy opened(&welcome(), &Welcome::openedInbox);
    press(Qt::Key_Escape);
    EXPECT_EQ(screen(), nullptr);
    EXPECT_EQ(opened.count(), 0);
    EXPECT_EQ(navigation().section(), AppSection::settings);

    QAction* again = nullptr;
    // The menu entry is found by its text among the window's actions, so renaming it breaks this
    // test.
    for (QAction* action : window().actions()) {
        if (action->text() == QStringLiteral("Welcome to Quillmore"))
            again = action;
    }
    ASSERT_NE(again, nullptr);
    again->trigger();
    settleChanges();
    ASSERT_NE(screen(), nullptr);
    // The welcome was left on its second slide, so being on the first shows that it starts over.
    EXPECT_EQ(page(), QStringLiteral("slide.inbox"));
    EXPECT_FALSE(window().mainView()->isVisible());
}

TEST_F(WelcomeAppTest, TheSetupPageWaitsForStartUpBeforeItOffersTheInbox)
{
    open();
    // Skip goes straight to the setup page. Start-up hasn't been run yet, so the page has to show
    // progress in place of its button.
    clickOn(find(QStringLiteral("skip")));
    EXPECT_EQ(page(), QStringLiteral("setupPage"));
    EXPECT_FALSE(shows(QStringLiteral("openInbox")));
    EXPECT_EQ(text(QStringLiteral("progress")), QStringLiteral("reading gh auth token"));
    EXPECT_EQ(text(QStringLiteral("readiness")), QStringLiteral("almost ready"));
    // Return must not open the inbox before start-up is ready, so the screen has to stay.
    press(Qt::Key_Return);
    EXPECT_NE(screen(), nullptr);

    startAndWaitFor(Kind::ready);
    settleChanges();
    ASSERT_TRUE(waitUntil([&] { return shows(QStringLiteral("openInbox")); }));
    EXPECT_EQ(text(QStringLiteral("readiness")), QStringLiteral("all set"));
    QStringList values;
    for (const KitLabel* value : find(QStringLiteral("checklist"))->findChildren<KitLabel*>(QStringLiteral("value")))
        values.append(value->givenText());
    // Only the first two values are compared: the signed-in login and the count of 2. Later rows
    // can change without breaking this test.
    EXPECT_EQ(values.mid(0, 2), (QStringList{QStringLiteral("mona"), QStringLiteral("2")}));
    // Back from the setup page leads to the last slide, although skip came here from the first.
    clickOn(find(QStringLiteral("back")));
    EXPECT_EQ(page(), QStringLiteral("slide.search"));
}

// A first run that can't sign in shows the failure's fix, not the welcome
// over it; a retry that gets going brings the welcome back, on its first slide.
TEST_F(WelcomeAppTest, AFailedStartTakesThePlaceOfThePendingWelcomeUntilARetryGetsGoing)
{
    // Set before open(), so that start-up meets a gh that exits with 1 and prints no token.
    ghPath = fakes.add({.name = QStringLiteral("gh"), .standardError = "not logged in\n", .exitCode = 1});
    open();
    ASSERT_NE(screen(), nullptr);
    const QString first = page();
    // Two steps on, so that a return to the first slide can be told from staying in place.
    welcome().next();
    welcome().next();
    settleChanges();
    ASSERT_NE(page(), first);
    startAndWaitFor(Kind::failed);
    settleChanges();
    // The welcome is still wanted while its screen is gone. That is what lets the retry bring it
    // back.
    EXPECT_TRUE(navigation().showWelcome());
    EXPECT_EQ(screen(), nullptr);
    ASSERT_NE(window().loadingScreen(), nullptr);
    EXPECT_TRUE(window().loadingScreen()->isVisible());
    const QString shown = textsOf(window().loadingScreen()).join(QLatin1Char('\n'));
    EXPECT_TRUE(shown.contains(QStringLiteral("gh auth login"))) << shown.toStdString();
    EXPECT_TRUE(window().dragStrip()->isVisible());

    // Adds gh again, this time with output and no failure. ghPath isn't set anew, so this one has
    // to answer at the path already in use.
    fakes.add({.name = QStringLiteral("gh"), .standardOutput = "gho_shell\n"});
    session().retryStartNow();
    ASSERT_TRUE(waitUntil([&] { return session().phase().kind == Kind::ready; }));
    settleChanges();
    ASSERT_NE(screen(), nullptr);
    EXPECT_TRUE(screen()->isVisible());
    EXPECT_EQ(welcome().step(), 0) << "back on its first slide, not where the person had reached";
    EXPECT_EQ(page(), first);
    EXPECT_FALSE(window().mainView()->isVisible());
    // The mark is already stored although the inbox hasn't been opened, so it doesn't depend on
    // finishing the welcome.
    EXPECT_TRUE(Defaults::shared().boolValue(QStringLiteral("welcomed")));
}

TEST_F(WelcomeAppTest, ARefusedLoginItemLeavesTheRowOffWithTheReasonBeneath)
{
    open();
    startAndWaitFor(Kind::ready);
    settleChanges();
    welcome().skip();
    settleChanges();
    EXPECT_EQ(text(QStringLiteral("loginBox")), QStringLiteral("[ ]"));
    EXPECT_FALSE(shows(QStringLiteral("loginError")));
    // The click is refused because the tests don't run as the installed app. The box has to stay
    // empty, and the reason appears only now.
    clickOn(find(QStringLiteral("loginRow")));
    EXPECT_EQ(text(QStringLiteral("loginBox")), QStringLiteral("[ ]"));
    EXPECT_TRUE(shows(QStringLiteral("loginError")));
    EXPECT_EQ(text(QStringLiteral("loginError")), QStringLiteral("Only the installed app can open at login."));
    saveSnapshot(window(), QStringLiteral("onboarding"), QStringLiteral("checklist-login-refused"));
}

TEST_F(WelcomeAppTest, TheTrayRowTurnsTheIconOffAndOn)
{
    // With nothing stored the row has to show its default, which is on.
    Defaults::shared().remove(QStringLiteral("menuBarIcon"));
    open();
    welcome().skip();
    settleChanges();
    EXPECT_EQ(text(QStringLiteral("trayBox")), QStringLiteral("[x]"));
    clickOn(find(QStringLiteral("trayRow")));
    // Compared as a JSON value, so that a missing key fails here and isn't taken for false.
    EXPECT_EQ(Defaults::shared().value(QStringLiteral("menuBarIcon")), QJsonValue(false));
    EXPECT_EQ(text(QStringLiteral("trayBox")), QStringLiteral("[ ]"));
    clickOn(find(QStringLiteral("trayRow")));
    EXPECT_EQ(Defaults::shared().value(QStringLiteral("menuBarIcon")), QJsonValue(true));
    EXPECT_EQ(text(QStringLiteral("trayBox")), QStringLiteral("[x]"));
}

TEST_F(WelcomeAppTest, TheChecklistsRowsAreReachedByTabAndPressedByKey)
{
    Defaults::shared().remove(QStringLiteral("menuBarIcon"));
    open();
    startAndWaitFor(Kind::ready);
    settleChanges();
    welcome().skip();
    settleChanges();
    ASSERT_EQ(page(), QStringLiteral("setupPage"));
    QWidget* tray = find(QStringLiteral("trayRow"));
    ASSERT_NE(tray, nullptr);
    QList<QWidget*> reached;
    // Follows Tab until a widget comes round again, with at most 12 presses in case it never does.
    // Moments without any focus are not recorded, so they don't end the walk.
    for (int i = 0; i < 12 && !reached.contains(QApplication::focusWidget()); ++i) {
        if (QApplication::focusWidget())
            reached.append(QApplication::focusWidget());
        press(Qt::Key_Tab);
    }
    for (const char* name : {"loginRow", "trayRow"})
        EXPECT_TRUE(reached.contains(find(QString::fromLatin1(name)))) << name;

    // Focus is set directly, so the key checks don't depend on where the walk ended.
    tray->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Space);
    EXPECT_EQ(Defaults::shared().value(QStringLiteral("menuBarIcon")), QJsonValue(false));
    // Return would press the page's own button if the row didn't take it. The setting going back
    // to true and the page staying put show that the row did.
    press(Qt::Key_Return);
    EXPECT_EQ(Defaults::shared().value(QStringLiteral("menuBarIcon")), QJsonValue(true));
    EXPECT_EQ(page(), QStringLiteral("setupPage")) << "Return pressed the focused row, not the page's button";
}

TEST_F(WelcomeAppTest, TabReachesTheSlidesButtonsWithARingAndTheKeysPressThem)
{
    open();
    startAndWaitFor(Kind::ready);
    settleChanges();
    ASSERT_EQ(page(), QStringLiteral("slide.inbox"));
    const TabWalk walk = walkTab(3);
    EXPECT_TRUE(walk.faults.isEmpty()) << walk.faults.join(u'\n').toStdString();
    for (const char* name : {"next", "skip"})
        EXPECT_TRUE(walk.stops.contains(find(QString::fromLatin1(name)))) << name;

    // The footer is made anew on every page: the keys stay on its button.
    find(QStringLiteral("next"))->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    EXPECT_EQ(page(), QStringLiteral("slide.review"));
    // The button is looked up again, because the one that was pressed belonged to the earlier
    // footer.
    EXPECT_EQ(QApplication::focusWidget(), find(QStringLiteral("next")));
    find(QStringLiteral("back"))->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Space);
    EXPECT_EQ(page(), QStringLiteral("slide.inbox"));
    // The pressed button doesn't exist on this page, so focus has to move to one that does.
    EXPECT_EQ(QApplication::focusWidget(), find(QStringLiteral("next"))) << "no back on the first slide";
    find(QStringLiteral("skip"))->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    EXPECT_EQ(page(), QStringLiteral("setupPage"));
    // Focus lands on the button that opens the inbox, which is why Return alone is enough below.
    ASSERT_EQ(QApplication::focusWidget(), find(QStringLiteral("openInbox")));
    QSignalSpy opened(&welcome(), &Welcome::openedInbox);
    press(Qt::Key_Return);
    EXPECT_EQ(opened.count(), 1);
}

// Every page at the default size and at a small one, for a person to look at.
TEST_F(WelcomeAppTest, Snapshots)
{
    // The contour map behind the card drawn whole at once.
    Defaults::shared().set(QStringLiteral("reduceMotion"), true);
    // No fade at all counts as shown too, since there may be no animation to find.
    const auto pageShown = [&] {
        auto* fade = window().findChild<QVariantAnimation*>(QStringLiteral("welcomePageFade"));
        return !fade || fade->state() == QAbstractAnimation::Stopped;
    };
    for (const QSize size : {RootView::defaultSize, QSize(1140, 700)}) {
        open(size);
        startAndWaitFor(Kind::ready);
        settleChanges();
        const QString suffix = QStringLiteral("-%1x%2").arg(size.width()).arg(size.height());
        // Runs up to and including slideCount(), because the step after the last slide is the
        // setup page: with four slides, steps 0 to 4.
        for (int step = 0; step <= welcome().slideCount(); ++step) {
            welcome().setStep(step);
            settleChanges();
            ASSERT_TRUE(waitUntil(pageShown));
            settleChanges();
            // The setup page is saved under "checklist" and a slide under its object name, each
            // with the size added, as in "slide.inbox-1140x700".
            const QString name = welcome().onSetupPage() ? QStringLiteral("checklist") : page();
            saveSnapshot(window(), QStringLiteral("onboarding"), name + suffix);
        }
        // Each size gets a new application. The first round leaves the "welcomed" mark stored, so
        // it has to be removed again or the second round would have no welcome to show.
        app.reset();
        forgetLastRun();
        Defaults::shared().remove(QStringLiteral("welcomed"));
    }
    // The settings are shared with the tests that run later, and the cross-fade test needs its
    // motion.
    Defaults::shared().remove(QStringLiteral("reduceMotion"));
}

}
}
