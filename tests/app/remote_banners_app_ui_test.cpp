/*
 * Runs the whole application against scripted replies for the feature switches and GitHub's
 * status, and checks the banners, the refusal of a switched-off action and the sections held back.
 * The fixture clears what earlier runs stored and gives both routes a quiet reply, so a test
 * replaces only the route it is about, before `makeApp`. To have the status read again, a test
 * changes the route, advances the clock and calls `activated`. Replies and fades take time, so
 * results are waited for.
 */
#include "app/app_menus.h"
#include "support/app_shell_fixture.h"
#include "app/main_view.h"
#include "model/confirm_request.h"
#include "ui/kit/plain_button.h"
#include "ui/maker/github_status_banner.h"
#include "ui/maker/switches_banner.h"
#include "ui/shell/top_bar.h"
#include "support/ui_snapshot.h"

#include <QJsonArray>
#include <QVariantAnimation>

namespace {
// Its own names, apart from the files compiled with it.
namespace remote_banners_app_ui_test {

QJsonObject component(const char* name, const char* status) { return QJsonObject{{"name", name}, {"status", status}}; }

// `statusPage({})` has neither components nor incidents, which is the untroubled reply the fixture
// starts from.
StandInReply statusPage(const QJsonArray& components, const QJsonArray& incidents = {})
{
    return StandIn::json(200, QJsonObject{{"components", components}, {"incidents", incidents}});
}

// The whole application with the maker's service and GitHub's status page
// played by the API stand-in.
class RemoteBannersTest : public AppShellTest {
protected:
    RemoteBannersTest()
    {
        for (const char* key :
            {"switches.off", "switches.notes", "switches.read", "switches.dismissed", "githubstatus.dismissed"})
            Defaults::shared().remove(QString::fromLatin1(key));
        qputenv("QUILLMORE_SERVICE_ROOT", apiStandIn().baseUrl().toUtf8());
        qputenv("QUILLMORE_STATUS_ROOT", apiStandIn().baseUrl().toUtf8());
        flags(QJsonObject{});
        apiStandIn().route("GET", QStringLiteral("/api/v2/summary.json"), statusPage({}));
    }
    // The app goes first, so that it never runs with the roots emptied.
    ~RemoteBannersTest() override
    {
        app.reset();
        qputenv("QUILLMORE_SERVICE_ROOT", "");
        qputenv("QUILLMORE_STATUS_ROOT", "");
    }

    // Each key of `off` names a feature and its value the versions it is off for: "*" is every
    // version, "<0.0.1" only those below 0.0.1. Call it before `makeApp` for the first read to see
    // it.
    void flags(const QJsonObject& off, const QJsonObject& notes = {})
    {
        apiStandIn().route(
            "GET", QStringLiteral("/flags.json"), StandIn::json(200, QJsonObject{{"off", off}, {"notes", notes}}));
    }

    MainView* mainView() { return window().mainView(); }
    // Finds a banner by its type, hidden ones included, so a test can also ask whether one is not
    // visible. Null while there is no main view.
    template <class Banner>
    Banner* banner()
    {
        return mainView() ? mainView()->findChild<Banner*>() : nullptr;
    }
    // The banner shown and its fade ended.
    template <class Banner>
    bool settled(bool shown)
    {
        // A running fade is a child object named "noticeFade", so the banner has come to rest once
        // that child is gone. Midway through fading in, the banner is visible but still has the
        // child, and this answers false. A banner that does not exist is not settled either, even
        // when asked for hidden.
        Banner* found = banner<Banner>();
        return found && found->isVisible() == shown
            && !found->template findChild<QVariantAnimation*>(QStringLiteral("noticeFade"));
    }
};

TEST_F(RemoteBannersTest, GitHubsTroubleShowsUnderTheTopBarUntilItsCloseHidesItTillTheTroubleChanges)
{
    // Of the two components only Actions is in trouble, and "degraded_performance" reads as "slow"
    // in the banner. Git Operations is "operational" and goes unmentioned.
    apiStandIn().route("GET", QStringLiteral("/api/v2/summary.json"),
        statusPage({component("Actions", "degraded_performance"), component("Git Operations", "operational")},
            {QJsonObject{{"name", "Delays in starting runs"}, {"status", "investigating"},
                {"incident_updates", QJsonArray{QJsonObject{{"body", "We are looking into it."}}}}}}));
    makeApp();
    startAndWaitFor(Kind::ready);
    activate();
    window().resize(1320, 810);
    ASSERT_TRUE(waitUntil([&] { return settled<GitHubStatusBanner>(true); }));
    GitHubStatusBanner* shown = banner<GitHubStatusBanner>();
    EXPECT_EQ(shown->text(),
        QStringLiteral(
            "GitHub is having trouble: Actions is slow. Things here may be late or missing until it's fixed."));
    // The incident's name, a blank line, then the text of its update. An incident without updates
    // gives the name alone, as the next reply shows.
    EXPECT_EQ(shown->linkTip(), QStringLiteral("Delays in starting runs\n\nWe are looking into it."));
    EXPECT_FALSE(banner<SwitchesBanner>()->isVisible());
    const QPoint below = shown->mapTo(mainView(), QPoint(0, 0));
    // `QRect::bottom()` is the last row inside the rectangle, so the row below it is one more.
    // `right()` works the same way: in a banner 1000 wide, a frame whose right is 991 leaves 1000
    // - 991 - 1 = 8.
    EXPECT_EQ(below.y(), mainView()->topBar()->geometry().bottom() + 1) << "directly under the top bar";
    EXPECT_EQ(shown->frame()->geometry().left(), 8);
    EXPECT_EQ(shown->width() - shown->frame()->geometry().right() - 1, 8);
    saveSnapshot(window(), QStringLiteral("desktop"), QStringLiteral("status-banner"));

    clickOn(shown->hideButton());
    ASSERT_TRUE(waitUntil([&] { return settled<GitHubStatusBanner>(false); }));
    // What is remembered is the component and its state, not the incident. A new incident name
    // therefore keeps the banner hidden, while "down" in place of "slow" brings it back.
    EXPECT_EQ(Defaults::shared().string(QStringLiteral("githubstatus.dismissed")), QStringLiteral("Actions=slow"));

    // The same trouble read again keeps it hidden; a change brings it back.
    apiStandIn().route("GET", QStringLiteral("/api/v2/summary.json"),
        statusPage({component("Actions", "degraded_performance")},
            {QJsonObject{{"name", "Still delayed"}, {"status", "monitoring"}}}));
    clock.advance(120'000);
    app->model().gitHubStatus().activated();
    // Waiting for the new incident name proves that the second reply was read. Without it, the
    // banner could be found hidden merely because nothing had arrived yet.
    ASSERT_TRUE(waitUntil([&] { return app->model().gitHubStatus().latest() == QStringLiteral("Still delayed"); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(banner<GitHubStatusBanner>()->presented());
    EXPECT_EQ(banner<GitHubStatusBanner>()->linkTip(), QStringLiteral("Still delayed"));

    apiStandIn().route(
        "GET", QStringLiteral("/api/v2/summary.json"), statusPage({component("Actions", "major_outage")}));
    clock.advance(120'000);
    app->model().gitHubStatus().activated();
    ASSERT_TRUE(waitUntil([&] { return settled<GitHubStatusBanner>(true); }));
    EXPECT_EQ(banner<GitHubStatusBanner>()->text(),
        QStringLiteral(
            "GitHub is having trouble: Actions is down. Things here may be late or missing until it's fixed."));
    // This reply lists no incidents, so the tip falls back to a general text.
    EXPECT_EQ(banner<GitHubStatusBanner>()->linkTip(), QStringLiteral("GitHub's status page"));
}

TEST_F(RemoteBannersTest, ASwitchedOffFeatureShowsItsBannerAndTheGateRefusesIt)
{
    // Merging is off for every version. The rule for releases covers only versions below 0.0.1,
    // which the running one is not, so the banner leaves releases out and the gate lets them
    // through.
    flags(QJsonObject{{"merge", "*"}, {"release", "<0.0.1"}});
    makeApp();
    startAndWaitFor(Kind::ready);
    activate();
    window().resize(1320, 810);
    ASSERT_TRUE(waitUntil([&] { return settled<SwitchesBanner>(true); }));
    EXPECT_EQ(banner<SwitchesBanner>()->text(),
        QStringLiteral("Merging is turned off for now while we fix a problem. You can still do it on GitHub."));
    EXPECT_FALSE(banner<GitHubStatusBanner>()->isVisible());
    saveSnapshot(window(), QStringLiteral("desktop"), QStringLiteral("switches-banner"));

    // Asking the gate has an effect: a refusal also puts up a confirm dialog, which is cleared
    // below before the test goes on to click the banner.
    EXPECT_FALSE(app->model().featureGate().allows(Feature::merge, QStringLiteral("https://github.com/pulls")));
    ASSERT_NE(overlays().confirm(), nullptr);
    EXPECT_EQ(overlays().confirm()->title, QStringLiteral("Merging is turned off for now"));
    overlays().setConfirm(nullptr);
    EXPECT_TRUE(app->model().featureGate().allows(
        Feature::release, QStringLiteral("https://github.com/mona/app/releases/new")));

    clickOn(banner<SwitchesBanner>()->hideButton());
    ASSERT_TRUE(waitUntil([&] { return settled<SwitchesBanner>(false); }));
    // Only the switch that applies is remembered; "release" is missing because its rule does not
    // reach this version.
    EXPECT_EQ(Defaults::shared().string(QStringLiteral("switches.dismissed")), QStringLiteral("merge=*|"));
}

TEST_F(RemoteBannersTest, SectionsHeldBackUntilTheSwitchesAreReadOpenOnceTheyAre)
{
    StandInGate gate;
    // Replaces the fixture's reply with one held until the gate opens, so the app becomes ready
    // while the switches are still unread.
    apiStandIn()
        .route("GET", QStringLiteral("/flags.json"),
            StandIn::json(200, QJsonObject{{"off", QJsonObject{{"soon-changes", "*"}}}}))
        .holdUntil(gate);
    makeApp();
    startAndWaitFor(Kind::ready);
    // Until the switches have been read, a section that may be held back counts as held back.
    EXPECT_TRUE(navigation().isComingSoon(AppSection::code)) << "never read on this machine";
    QAction* newMission = app->menus().action(QStringLiteral("New Mission"));
    ASSERT_NE(newMission, nullptr);
    EXPECT_FALSE(newMission->isEnabled());
    gate.open();
    ASSERT_TRUE(waitUntil([&] { return app->model().switches().hasRead(); }));
    EXPECT_FALSE(navigation().isComingSoon(AppSection::code));
    // The reply names "soon-changes", so that section stays closed after the read, while code,
    // which it does not name, opens.
    EXPECT_TRUE(navigation().isComingSoon(AppSection::changes));
    // The menus follow the switches, not only the next change of the navigation.
    EXPECT_TRUE(newMission->isEnabled());
}

} // namespace remote_banners_app_ui_test
} // namespace
