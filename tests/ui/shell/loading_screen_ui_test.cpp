/*
 * Sets a session's phase, boot step, retry time or retrying flag and reads what the loading screen
 * then shows: texts by object name, visible buttons, and the status line. The failure kinds run
 * through one parameterized test, and single tests cover the boot steps, the countdown, the
 * buttons and the clipboard. Time comes from the fixture's clock, so countdowns and the copied
 * mark move only when a test advances it.
 */
#include "support/shell_fixture.h"

#include "core/date_labels.h"
#include "support/case_name.h"
#include "ui/kit/kit_label.h"
#include "ui/shell/loading_screen.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QSignalSpy>

namespace {
// Its own names, apart from the files compiled with it.
namespace loading_screen_ui_test {

class LoadingScreenTest : public ShellFixture {
protected:
    // Declared before the screen, whose initializer uses it; the model and window come from the
    // base class and are ready by then.
    Session& session = model.session();
    LoadingScreen* screen = place(new LoadingScreen(session));

    void fail(const StartFailure& failure)
    {
        session.setPhase(Session::Phase::failedWith(failure));
        QApplication::processEvents();
    }
    // Several labels with one name are joined by a bar, so two commands read as "sudo apt install
    // gh|gh auth login". No label gives an empty string.
    QString text(const QString& name) const
    {
        const QStringList texts = textsOf<KitLabel>(screen, name);
        return texts.isEmpty() ? QString() : texts.join(u'|');
    }
    // A button that exists but is hidden counts as absent, so null means the user isn't offered
    // it. Visibility is asked relative to the window, which works even if the window itself isn't
    // on screen.
    QAbstractButton* button(const QString& name) const
    {
        for (auto* b : screen->findChildren<QAbstractButton*>(name))
            if (b->isVisibleTo(&window))
                return b;
        return nullptr;
    }
    // The status line's words, spinner left out.
    QString status() const
    {
        QStringList words;
        for (const auto* line : screen->findChildren<QWidget*>(QStringLiteral("status")))
            if (line->isVisibleTo(&window))
                for (const KitLabel* label : line->findChildren<KitLabel*>())
                    words.append(label->text());
        return words.join(u' ');
    }
};

// One failure and what the screen must show for it. The commands are joined by a bar as text()
// does, and empty means none; retry is the button's accessible name.
struct FailureCase {
    const char* name;
    StartFailure failure;
    QString headline;
    QString hint;
    QString commands;
    QString retry;
    QString status; // with a retry 7 seconds ahead
};

class EachFailure : public LoadingScreenTest, public ::testing::WithParamInterface<FailureCase> { };

TEST_P(EachFailure, NamesItsFailureAndItsFix)
{
    const FailureCase& c = GetParam();
    // Set for every kind, though only some count it down: the two that wait for gh or a sign-in
    // must show their waiting words despite it.
    session.setRetryAt(clock.now().addSecs(7));
    fail(c.failure);
    EXPECT_EQ(text(QStringLiteral("headline")), c.headline);
    EXPECT_EQ(text(QStringLiteral("hint")), c.hint);
    EXPECT_EQ(text(QStringLiteral("command")), c.commands);
    ASSERT_NE(button(QStringLiteral("retry")), nullptr);
    EXPECT_EQ(button(QStringLiteral("retry"))->accessibleName(), c.retry);
    EXPECT_EQ(button(QStringLiteral("openTerminal")) != nullptr, !c.commands.isEmpty())
        << "open terminal exactly when there is a command to run";
    EXPECT_EQ(button(QStringLiteral("copy")) != nullptr, !c.commands.isEmpty());
    // The link belongs to the missing tool alone; being signed out also has a command but no link.
    EXPECT_EQ(button(QStringLiteral("cliLink")) != nullptr, c.failure.kind == StartFailure::Kind::noCLI);
    EXPECT_NE(button(QStringLiteral("quit")), nullptr);
    EXPECT_EQ(status(), c.status);
}

// The last argument names each case after its first field. gtest accepts only letters, digits and
// underscores there, and the names must differ.
INSTANTIATE_TEST_SUITE_P(LoadingScreen, EachFailure,
    ::testing::Values(
        FailureCase{"rateLimitedWithoutReset", StartFailure::rateLimited(std::nullopt), "github rate limit reached",
            "too many requests, try again soon.", "", "try now", "retrying in 7s"},
        FailureCase{"other", StartFailure::other(QStringLiteral("GitHub answered 502.")), "couldn't connect to github",
            "GitHub answered 502.", "", "try now", "retrying in 7s"},
        FailureCase{"noCLI", StartFailure::noCLI(), "the github cli isn't installed",
            "install gh and sign in, quillmore continues on its own.", "sudo apt install gh|gh auth login", "check now",
            "waiting for gh"},
        FailureCase{"signedOut", StartFailure::signedOut(), "not signed in to github",
            "sign in with gh, quillmore continues on its own.", "gh auth login", "check now",
            "waiting for gh auth login"},
        FailureCase{"offline", StartFailure::offline(), "can't reach github.com",
            "check your connection, quillmore reconnects on its own.", "", "try now", "retrying in 7s"},
        FailureCase{"tokenRejected", StartFailure::tokenRejected(), "github rejected the sign-in",
            "your gh token expired. sign in again in terminal.", "gh auth login", "try now", "retrying in 7s"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadingScreenTest, StartingShowsTheStepAndNoButtons)
{
    // Steps 2 and 3 share their words, so going from one to the other changes nothing in the text.
    for (const auto& [step, words] : QList<std::pair<int, QString>>{{0, QStringLiteral("reading gh auth token")},
             {1, QStringLiteral("signing in to github")}, {2, QStringLiteral("loading repositories")},
             {3, QStringLiteral("loading repositories")}}) {
        session.setBootStep(step);
        QApplication::processEvents();
        EXPECT_EQ(text(QStringLiteral("bootText")), words) << step;
    }
    EXPECT_TRUE(screen->findChildren<QAbstractButton*>().isEmpty());
}

TEST_F(LoadingScreenTest, ALongHintIsCutTo90CharactersAndTheTipKeepsItWhole)
{
    fail(StartFailure::other(QString(90, u'a')));
    EXPECT_EQ(text(QStringLiteral("hint")), QString(90, u'a'));
    // One character over the limit: 89 are kept and the ellipsis makes 90. An é takes two bytes in
    // UTF-8, so a limit counted in bytes would fail here.
    fail(StartFailure::other(QString(91, u'é')));
    EXPECT_EQ(text(QStringLiteral("hint")), QString(89, u'é') + u'…');
}

TEST_F(LoadingScreenTest, TheRetryCountsDownOnTheClock)
{
    // Seconds are rounded up: 3.2 left reads 4, and 2.2 after one second reads 3. Five more
    // seconds put the time 2.8 in the past, which stops at 0 instead of going negative.
    session.setRetryAt(clock.now().addMSecs(3200));
    fail(StartFailure::offline());
    EXPECT_EQ(status(), QStringLiteral("retrying in 4s"));
    clock.advance(1000);
    EXPECT_EQ(status(), QStringLiteral("retrying in 3s"));
    clock.advance(5000);
    EXPECT_EQ(status(), QStringLiteral("retrying in 0s")) << "a retry time in the past reads 0";
}

TEST(LoadingScreenCountdown, SwitchesToTheClockTimePast90Seconds)
{
    const QDateTime now(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    EXPECT_EQ(LoadingScreen::countdownText(now.addMSecs(200), now), QStringLiteral("retrying in 1s"));
    EXPECT_EQ(LoadingScreen::countdownText(now.addSecs(-5), now), QStringLiteral("retrying in 0s"));
    // Exactly 90 seconds still counts down; the half second more used below is enough to switch to
    // the time of day.
    EXPECT_EQ(LoadingScreen::countdownText(now.addSecs(90), now), QStringLiteral("retrying in 90s"));
    // Falls 30.5 seconds into a minute, so a label with seconds would contain ":30".
    const QDateTime later = now.addMSecs(90500);
    EXPECT_EQ(LoadingScreen::countdownText(later, now), QStringLiteral("retrying at ") + hourAndMinute(later));
    EXPECT_FALSE(LoadingScreen::countdownText(later, now).contains(QStringLiteral(":30"))) << "no seconds";
}

TEST_F(LoadingScreenTest, WhileRetryingEveryButtonIsOffAndTheStatusSaysSo)
{
    fail(StartFailure::noCLI());
    // This failure normally shows "waiting for gh", so the check proves that a running retry takes
    // precedence.
    session.setRetrying(true);
    QApplication::processEvents();
    EXPECT_EQ(status(), QStringLiteral("trying again…")) << "not \"waiting for gh\"";
    for (const char* name : {"openTerminal", "retry", "quit"}) {
        ASSERT_NE(button(QString::fromLatin1(name)), nullptr) << name;
        EXPECT_FALSE(button(QString::fromLatin1(name))->isEnabled()) << name;
    }
    QSignalSpy quit(screen, &LoadingScreen::quitRequested);
    // The button is disabled, so the click must not reach the signal.
    click(button(QStringLiteral("quit")));
    EXPECT_EQ(quit.count(), 0);
}

TEST_F(LoadingScreenTest, TryNowAsksForAStartAtOnceAndQuitAsksToQuit)
{
    session.setRetryAt(clock.now().addSecs(30));
    fail(StartFailure::offline());
    QSignalSpy started(&session, &Session::startWanted);
    QSignalSpy quit(screen, &LoadingScreen::quitRequested);
    // Quit only sends its request and leaves the failure on screen, so retry can still be clicked
    // afterwards.
    click(button(QStringLiteral("quit")));
    EXPECT_EQ(quit.count(), 1);
    click(button(QStringLiteral("retry")));
    EXPECT_EQ(started.count(), 1);
    // The planned time is cleared with the click, so the 30 seconds set above no longer count.
    EXPECT_FALSE(session.retryAt().has_value());
}

TEST_F(LoadingScreenTest, CopyPutsTheCommandsOnTheClipboardAndTheMarkLasts1point6SecondsFromTheFirstClick)
{
    fail(StartFailure::noCLI());
    // Finds the button and its label again at each call, so it holds no pointer across a change of
    // the mark.
    const auto copyLabel = [this] { return button(QStringLiteral("copy"))->findChild<KitLabel*>()->text(); };
    EXPECT_EQ(copyLabel(), QStringLiteral("copy"));
    click(button(QStringLiteral("copy")));
    // Joined with &&, so a shell runs the sign-in only if the install succeeded.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("sudo apt install gh && gh auth login"));
    EXPECT_EQ(copyLabel(), QStringLiteral("copied"));
    clock.advance(1000);
    // A second click 1000 ms in must not start the time over. The mark is still there at 1599 ms
    // and gone at 1600; restarted, it would last until 2600.
    click(button(QStringLiteral("copy")));
    clock.advance(599);
    EXPECT_EQ(copyLabel(), QStringLiteral("copied"));
    clock.advance(1);
    EXPECT_EQ(copyLabel(), QStringLiteral("copy"));
}

} // namespace loading_screen_ui_test
} // namespace
