// The updates footer in each of its states, wide and narrow, with PNG
// snapshots (ui-snapshots/settings/footer-*.png).

#include "support/updates_fixture.h"
#include "standin/github_stand_in.h"
#include "support/ui_snapshot.h"
#include "support/wait.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/styled_button.h"
#include "ui/settings/settings_pane_button.h"
#include "ui/settings/updates_footer.h"

#include <gtest/gtest.h>

namespace {
namespace updates_footer_ui_test {

const QByteArray feed = "<rss><channel><item><sparkle:shortVersionString>0.5.2</sparkle:shortVersionString>"
                        "<link>https://example.org/get</link></item></channel></rss>";

class UpdatesFooterTest : public ::testing::Test {
protected:
    UpdatesPlace place;
    GitHubStandIn server;
    // Members are initialized in declaration order, so the server must come before the address
    // built from it.
    QUrl feedUrl{server.baseUrl() + QStringLiteral("feed.xml")};
    std::unique_ptr<Updates> updates;
    std::unique_ptr<UpdatesFooter> footer;

    // The old footer is dropped first because it refers to the updates object that the next line
    // replaces. No feed address stands for a build without an updater.
    UpdatesFooter& show(std::optional<QUrl> feedAddress, int width, const QString& running = QStringLiteral("0.5.1"))
    {
        footer.reset();
        updates = place.make(std::move(feedAddress), running);
        footer = std::make_unique<UpdatesFooter>(*updates,
            new SettingsPaneButton(
                {.key = 6, .title = QStringLiteral("what's new"), .subtitle = QStringLiteral("5 releases")}));
        // Only the width is the test's choice; the height is the one the footer asks for.
        footer->resize(width, footer->sizeHint().height());
        footer->show();
        QApplication::processEvents();
        return *footer;
    }
    QString status() const { return footer->statusLabel()->givenText(); }
    void snapshot(const QString& name)
    {
        saveSnapshot(*footer, QStringLiteral("settings"), QStringLiteral("footer-") + name);
    }
};

TEST_F(UpdatesFooterTest, WithoutAnUpdaterItSaysWhyAndOffersNothing)
{
    show(std::nullopt, 340);
    EXPECT_EQ(status(), QStringLiteral("this build doesn't look for updates"));
    EXPECT_EQ(footer->button(), nullptr);
    EXPECT_EQ(footer->tipText(), QString());
    snapshot(QStringLiteral("no-updater"));

    // The feed address is passed this time, so it is the managed setting alone that takes the
    // button away.
    place.manage({{QStringLiteral("DisableUpdates"), true}});
    show(feedUrl, 340);
    EXPECT_EQ(status(), QStringLiteral("updates come from your organization"));
    EXPECT_EQ(footer->button(), nullptr);
    snapshot(QStringLiteral("managed"));
}

TEST_F(UpdatesFooterTest, FollowsACheckFromUpToDateToAvailable)
{
    // Two hours before the fixture's clock, 7200 seconds, which the status below words as "2h
    // ago".
    place.defaults->set(
        QStringLiteral("updates.lastCheck"), place.clock.now().addSecs(-2 * 3600).toUTC().toString(Qt::ISODateWithMs));
    StandInGate gate;
    // The gate holds the reply back, so the checking state lasts until the test has looked at it.
    server.route("GET", QStringLiteral("/feed.xml"), StandInReply{200, {}, feed}).holdUntil(gate);
    show(feedUrl, 340);
    EXPECT_EQ(footer->versionLabel()->givenText(), QStringLiteral("v0.5.1"));
    EXPECT_EQ(status(), QStringLiteral("up to date · checked 2h ago"));
    EXPECT_EQ(footer->button()->text(), QStringLiteral("check now"));
    EXPECT_TRUE(footer->tipText().endsWith(QStringLiteral(" · checks every 6 hours")));
    snapshot(QStringLiteral("up-to-date"));

    footer->button()->click();
    // Read with no event processing after the click, so the footer must change its words at once.
    EXPECT_EQ(status(), QStringLiteral("looking for a new version…"));
    EXPECT_EQ(footer->button()->text(), QStringLiteral("checking…"));
    EXPECT_FALSE(footer->button()->isEnabled());
    snapshot(QStringLiteral("checking"));

    gate.open();
    // The reply arrives through the event loop, so the test waits for the check to end before it
    // reads the result.
    ASSERT_TRUE(waitUntil([&] { return !updates->checking(); }));
    QApplication::processEvents();
    EXPECT_EQ(status(), QStringLiteral("0.5.2 is available"));
    EXPECT_EQ(footer->button()->text(), QStringLiteral("update"));
    EXPECT_TRUE(footer->button()->isEnabled());
    snapshot(QStringLiteral("available"));
}

TEST_F(UpdatesFooterTest, ANarrowFooterTakesTheShortForms)
{
    show(feedUrl, 330, QStringLiteral("0.6.0-beta.3-dev"));
    EXPECT_EQ(footer->versionLabel()->givenText(), QStringLiteral("v0.6.0 beta 3 · dev"));
    // Stored between the two calls, so only the second footer has a last check. At 190 wide it
    // drops the "checked" part and writes beta as β.
    place.defaults->set(QStringLiteral("updates.lastCheck"), place.clock.now().toUTC().toString(Qt::ISODateWithMs));
    show(feedUrl, 190, QStringLiteral("0.6.0-beta.3-dev"));
    EXPECT_EQ(footer->versionLabel()->givenText(), QStringLiteral("v0.6.0 β3 · dev"));
    EXPECT_EQ(status(), QStringLiteral("up to date"));
    snapshot(QStringLiteral("narrow"));
}

} // namespace updates_footer_ui_test
} // namespace
