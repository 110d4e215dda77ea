#include "support/app_shell_fixture.h"

#include "app/app_menus.h"
#include "app/main_view.h"
#include "maker/feedback_form.h"
#include "standin/stand_in_gate.h"
#include "support/ui_snapshot.h"
#include "support/url_catcher.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/styled_button.h"
#include "ui/maker/feedback_panel.h"
#include "ui/maker/whats_new_card.h"

#include <QAction>
#include <QDesktopServices>
#include <QPlainTextEdit>

namespace {
namespace releases_app_ui_test {

// The application started as a person updating from `seen` to 0.5.0, the
// welcome long done, with the maker's service played by the stand-in.
class ReleasesAppTest : public AppShellTest {
protected:
    // The environment has to be in place before `startAs` builds the app. Both URL schemes go to
    // `browser`, so a link the app opens is recorded there and no real browser starts.
    ReleasesAppTest()
    {
        qputenv("QUILLMORE_SERVICE_ROOT", apiStandIn().baseUrl().toUtf8());
        qputenv("QUILLMORE_FEEDBACK_EMAIL", "notes@example.invalid");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
        Defaults::shared().set(QStringLiteral("welcomed"), true);
    }
    // The URL handlers point at `browser`, a member of this object, so they are unset while it
    // still exists. The environment belongs to the whole process and would otherwise reach the
    // tests that run later.
    ~ReleasesAppTest() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        qunsetenv("QUILLMORE_SERVICE_ROOT");
        qunsetenv("QUILLMORE_FEEDBACK_EMAIL");
    }

    // Writes `seen` before building the app, so the start already finds it. Equal versions, such
    // as 0.5.1 and 0.5.1, bring up no card, which the feedback tests rely on. A failed ASSERT ends
    // only this helper, so the card tests check `card()` themselves.
    void startAs(const QString& version, const QString& seen)
    {
        Defaults::shared().set(QString::fromLatin1(WhatsNew::seenKey), seen);
        app = std::make_unique<QuillmoreApp>(AppModel::Setup{.clock = &clock,
            .showcase = QStringList{},
            .ghOptions = GhOptions{.candidates = {ghPath}},
            .network = &network,
            .version = version});
        // A fixed size keeps the snapshots comparable and leaves dimmed window around the card for
        // the backdrop click.
        window().resize(1200, 760);
        activate();
        startAndWaitFor(Kind::ready);
        ASSERT_TRUE(waitUntil([&] { return window().mainView() != nullptr; }));
        settleChanges();
    }

    // Looked up afresh on each call, since a restart replaces the window. Null means that no sheet
    // is up, which is how the tests see that one has gone.
    CentredSheet* cardSheet() const { return app->window().mainView()->whatsNewSheet(); }
    WhatsNewCard* card() const { return cardSheet() ? qobject_cast<WhatsNewCard*>(cardSheet()->panel()) : nullptr; }
    CentredSheet* feedbackSheet() const { return app->window().mainView()->feedbackSheet(); }
    FeedbackPanel* panel() const
    {
        return feedbackSheet() ? qobject_cast<FeedbackPanel*>(feedbackSheet()->panel()) : nullptr;
    }

    // Waits for the sheet to come in fully, as a person sees it.
    static void settled(CentredSheet* sheet)
    {
        ASSERT_NE(sheet, nullptr);
        sheet->settle();
        settleChanges();
    }

    // Takes the menu's way in, finding the action by its exact text, ellipsis character included.
    // The sheet is settled last, so that later clicks meet the panel at its final place.
    void openFeedback()
    {
        QAction* item = app->menus().action(QStringLiteral("Send Feedback…"));
        ASSERT_NE(item, nullptr);
        item->trigger();
        settleChanges();
        ASSERT_TRUE(panel());
        settled(feedbackSheet());
    }

    UrlCatcher browser;
};

TEST_F(ReleasesAppTest, AnUpdateShowsTheReleasesCardOnceAndShowMeOpensItsDocs)
{
    startAs(QStringLiteral("0.5.0"), QStringLiteral("0.4.1"));
    ASSERT_TRUE(card());
    settled(cardSheet());
    const QStringList texts = textsOf(card());
    EXPECT_TRUE(texts.contains(QStringLiteral("v0.5.0")));
    EXPECT_TRUE(texts.contains(QStringLiteral("A quieter Inbox, and your own changes")));
    EXPECT_TRUE(texts.contains(QStringLiteral("and 16 more changes")));
    // Counted exactly, since the click below picks a button by its index.
    ASSERT_EQ(card()->showMeButtons().size(), 4);
    saveSnapshot(window(), QStringLiteral("desktop"), QStringLiteral("whats-new-card"));

    clickOn(card()->showMeButtons().at(1));
    // The model lets go of the release during the click, while the sheet may take longer to leave;
    // so this is checked at once and the sheet is waited for.
    EXPECT_FALSE(app->model().whatsNew().release());
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened.first().toString(), apiStandIn().baseUrl() + QStringLiteral("docs/changes"));
    EXPECT_TRUE(waitUntil([&] { return cardSheet() == nullptr; }));

    // The next start of the same version shows nothing.
    app.reset();
    // `startAs` writes the seen version itself, so it is handed what the first run stored. A
    // literal here would overwrite that and the check would no longer prove that closing the card
    // was remembered.
    startAs(
        QStringLiteral("0.5.0"), Defaults::shared().string(QString::fromLatin1(WhatsNew::seenKey)).value_or(QString()));
    EXPECT_FALSE(app->model().whatsNew().release());
    EXPECT_EQ(cardSheet(), nullptr);
}

TEST_F(ReleasesAppTest, SeeEverythingOpensTheReleaseListAndEscapeOrTheBackdropClose)
{
    startAs(QStringLiteral("0.4.0"), QStringLiteral("0.3.0"));
    ASSERT_TRUE(card());
    settled(cardSheet());
    EXPECT_EQ(textsOf(card()).count(QStringLiteral("and 19 more changes")), 1);
    clickOn(card()->seeEverythingButton());
    EXPECT_FALSE(app->model().whatsNew().release());
    EXPECT_EQ(navigation().section(), AppSection::settings);
    EXPECT_EQ(app->model().settings().paneRaw(), QStringLiteral("updates"));

    // Escape closes it as "got it" does.
    Defaults::shared().set(QString::fromLatin1(WhatsNew::seenKey), QStringLiteral("0.3.0"));
    // With the seen version set back to 0.3.0, checking again brings the card up in the running
    // app, without a restart.
    app->model().whatsNew().check(false);
    settleChanges();
    settled(cardSheet());
    press(Qt::Key_Escape);
    EXPECT_FALSE(app->model().whatsNew().release());

    // So does a click on the dimmed window around it.
    Defaults::shared().set(QString::fromLatin1(WhatsNew::seenKey), QStringLiteral("0.3.0"));
    app->model().whatsNew().check(false);
    settleChanges();
    settled(cardSheet());
    // Sent to the window and not to a widget, so Qt finds what lies under the point. In a window
    // 760 high that is (30, 730), near the bottom left corner and clear of the centred card.
    QTest::mouseClick(window().windowHandle(), Qt::LeftButton, {}, QPoint(30, window().height() - 30));
    settleChanges();
    EXPECT_FALSE(app->model().whatsNew().release());
}

TEST_F(ReleasesAppTest, TheHelpMenuOpensFeedbackWhereARefusalShows)
{
    startAs(QStringLiteral("0.5.1"), QStringLiteral("0.5.1"));
    EXPECT_EQ(cardSheet(), nullptr) << "0.5.1 has no highlights";
    openFeedback();
    // Nothing is written yet, so there is nothing to send; the button comes alive once the message
    // has text.
    EXPECT_FALSE(panel()->sendButton()->isEnabled());
    saveSnapshot(window(), QStringLiteral("desktop"), QStringLiteral("feedback-panel-idle"));

    apiStandIn().route("POST", QStringLiteral("/api/feedback"),
        StandIn::json(400, QJsonObject{{"error", "Feedback is closed for the weekend."}}));
    QTest::keyClicks(panel()->messageBox(), QStringLiteral("The inbox forgets its tab."));
    clickOn(panel()->kindChips().at(1));
    EXPECT_EQ(panel()->form().kind(), FeedbackKind::problem);
    EXPECT_TRUE(panel()->sendButton()->isEnabled());
    // Clicking a chip may move the focus, and the shortcut is meant to be pressed from within the
    // message.
    panel()->messageBox()->setFocus();
    press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return !panel()->failureText().isEmpty(); }));
    settleChanges();
    // The reply's "error" text is shown word for word. The message stays in the form, so it can be
    // sent again without retyping.
    EXPECT_EQ(panel()->failureText(), QStringLiteral("Feedback is closed for the weekend."));
    EXPECT_TRUE(panel()->mailButton()->isVisible());
    EXPECT_EQ(panel()->form().message(), QStringLiteral("The inbox forgets its tab."));
    saveSnapshot(window(), QStringLiteral("desktop"), QStringLiteral("feedback-panel-failure"));

    // Sent again, it goes, and the panel closes with thanks.
    apiStandIn().route("POST", QStringLiteral("/api/feedback"), StandIn::json(201, "{}"));
    // The route set just above replaces the refusal for the same method and path, so this second
    // try gets the 201.
    clickOn(panel()->sendButton());
    ASSERT_TRUE(waitUntil([&] { return !overlays().showFeedback(); }));
    EXPECT_EQ(overlays().toast(), QStringLiteral("Thanks, it's on its way."));
    EXPECT_TRUE(waitUntil([&] { return feedbackSheet() == nullptr; }));
}

TEST_F(ReleasesAppTest, EscapeClosesFeedbackAndEachOpeningStartsAfresh)
{
    startAs(QStringLiteral("0.5.1"), QStringLiteral("0.5.1"));
    openFeedback();
    QTest::keyClicks(panel()->messageBox(), QStringLiteral("draft"));
    press(Qt::Key_Escape);
    EXPECT_FALSE(overlays().showFeedback());
    ASSERT_TRUE(waitUntil([&] { return feedbackSheet() == nullptr; }));
    openFeedback();
    // The typed "draft" must not come back: closing drops the form's content, and the new form
    // begins with an empty message and the idea kind.
    EXPECT_TRUE(panel()->form().message().isEmpty());
    EXPECT_EQ(panel()->form().kind(), FeedbackKind::idea);
}

} // namespace releases_app_ui_test
} // namespace
