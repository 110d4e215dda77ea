// The updater and the beta notes against a feed served on loopback: a check
// that finds a newer version, one that fails, one that times out, the
// schedule, and the beta notes read from the same feed.

#include "maker/beta_notes.h"
#include "maker/app_release.h"
#include "support/updates_fixture.h"
#include "standin/github_stand_in.h"
#include "support/task_wait.h"
#include "support/url_catcher.h"
#include "support/wait.h"

#include <QDesktopServices>

#include <gtest/gtest.h>

namespace {
namespace updates_integration_test {

const QByteArray feed = "<?xml version=\"1.0\"?><rss xmlns:sparkle=\"https://example.org/feed\"><channel>"
                        "<item><sparkle:shortVersionString>0.5.2</sparkle:shortVersionString>"
                        "<sparkle:version>520</sparkle:version><link>https://example.org/get/0.5.2</link>"
                        "<description>&lt;li&gt;Quicker&lt;/li&gt;</description></item>"
                        "<item><sparkle:shortVersionString>0.6.0-beta.1</sparkle:shortVersionString>"
                        "<sparkle:version>601</sparkle:version><sparkle:channel>beta</sparkle:channel>"
                        "<link>http://example.org/get/beta</link>"
                        "<pubDate>Tue, 15 Dec 2026 10:00:00 +0000</pubDate>"
                        "<description><![CDATA[<li>Beta notes</li>]]></description></item>"
                        "</channel></rss>";

class UpdatesIntegrationTest : public ::testing::Test {
protected:
    UpdatesPlace place;
    GitHubStandIn server;
    // Has to stay below server: members are initialised in the order they are declared, and this
    // one asks the server for its address.
    QUrl feedUrl{server.baseUrl() + QStringLiteral("feed.xml")};

    void serveFeed(const StandInReply& reply) { server.route("GET", QStringLiteral("/feed.xml"), reply); }

    // Without `before` this waits for the first check ever stored. For a later check pass the time
    // read beforehand, and advance the clock first: a check that ends at the same clock time
    // stores an equal time, and the wait would never be satisfied. A failed ASSERT here leaves
    // just this helper, so the calling test runs on.
    static void waitForCheckEnd(const Updates& updates, std::optional<QDateTime> before = std::nullopt)
    {
        ASSERT_TRUE(waitUntil([&] { return !updates.checking() && updates.lastChecked() != before; }));
    }
};

TEST_F(UpdatesIntegrationTest, ACheckFindsTheNewerVersionAndWhereToGetIt)
{
    serveFeed({200, {{"Content-Type", "application/rss+xml"}}, feed});
    const std::unique_ptr<Updates> updates = place.make(feedUrl);
    // The spy comes before checkNow() so that signals sent while the check starts are counted too.
    QSignalSpy changes(updates.get(), &Updates::changed);
    updates->checkNow();
    EXPECT_TRUE(updates->checking());
    updates->checkNow(); // one check at a time
    waitForCheckEnd(*updates);
    // One request for two calls shows that the second was dropped, not queued.
    EXPECT_EQ(server.requestsTo(QStringLiteral("/feed.xml")).size(), 1);
    EXPECT_EQ(updates->available(), QStringLiteral("0.5.2"));
    EXPECT_EQ(updates->availableLink(), QUrl(QStringLiteral("https://example.org/get/0.5.2")));
    EXPECT_EQ(updates->lastChecked(), place.clock.now());
    EXPECT_GE(changes.size(), 2);

    UrlCatcher catcher;
    // Catches the https address, so the test sees what would be opened and no browser starts.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    EXPECT_TRUE(updates->openDownload());
    // The handler is set for the whole process and catcher is a local, so it must go before the
    // test ends.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(catcher.opened, (QList<QUrl>{QUrl(QStringLiteral("https://example.org/get/0.5.2"))}));

    // With betas chosen, the beta is the update; its plain http link is not offered.
    place.defaults->set(QStringLiteral("updates.beta"), true);
    // Moves the time on so that the second check stores a value that differs from `first`.
    place.clock.advance(60'000);
    const std::optional<QDateTime> first = updates->lastChecked();
    updates->checkNow();
    waitForCheckEnd(*updates, first);
    EXPECT_EQ(updates->available(), QStringLiteral("0.6.0-beta.1"));
    EXPECT_EQ(updates->availableLink(), std::nullopt);
    EXPECT_FALSE(updates->openDownload());

    // A newer running version finds none, and the last finding goes.
    const std::unique_ptr<Updates> newer = place.make(feedUrl, QStringLiteral("0.7.0"));
    // The new updater begins with the time the earlier checks stored, so this wait rests on
    // checking() alone, which checkNow() sets before it returns. Betas are still chosen here, and
    // 0.7.0 is above both items of the feed.
    newer->checkNow();
    waitForCheckEnd(*newer);
    EXPECT_EQ(newer->available(), std::nullopt);
}

TEST_F(UpdatesIntegrationTest, FailedChecksEndAndKeepTheLastFinding)
{
    serveFeed({200, {}, feed});
    const std::unique_ptr<Updates> updates = place.make(feedUrl);
    updates->checkNow();
    waitForCheckEnd(*updates);
    // The finding that the failures below must leave in place; without it the loop would prove
    // nothing.
    ASSERT_EQ(updates->available(), QStringLiteral("0.5.2"));

    EXPECT_EQ(updates->lastFailure(), std::nullopt);

    // Two kinds of failure with a text for each: an error status counts as no answer, a 200 with
    // an unusable body as unreadable. The third body breaks off in the middle, the fourth declares
    // an entity and uses it.
    const struct {
        StandInReply reply;
        const char* failure;
    } failures[] = {
        {StandIn::statusOnly(500), "the release feed didn't answer"},
        {StandIn::statusOnly(404), "the release feed didn't answer"},
        {{200, {}, "<rss><channel><item>"}, "the release feed couldn't be read"},
        {{200, {}, "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY a \"a\">]><rss>&a;</rss>"},
            "the release feed couldn't be read"},
    };
    for (const auto& failure : failures) {
        serveFeed(failure.reply);
        // A failed check stores its time as well, and the wait below needs that time to differ
        // from `before`.
        place.clock.advance(1000);
        const std::optional<QDateTime> before = updates->lastChecked();
        updates->checkNow();
        waitForCheckEnd(*updates, before);
        EXPECT_EQ(updates->available(), QStringLiteral("0.5.2")) << failure.reply.status;
        EXPECT_EQ(updates->lastChecked(), place.clock.now());
        EXPECT_EQ(updates->lastFailure(), QString::fromUtf8(failure.failure)) << failure.reply.status;
    }

    // The next check that reads the feed clears the failure.
    serveFeed({200, {}, feed});
    place.clock.advance(1000);
    const std::optional<QDateTime> before = updates->lastChecked();
    updates->checkNow();
    waitForCheckEnd(*updates, before);
    EXPECT_EQ(updates->lastFailure(), std::nullopt);
}

TEST_F(UpdatesIntegrationTest, ACheckAskedForByHandReportsOnceWhenItEnds)
{
    serveFeed({200, {}, feed});
    // With 0.7.0 running the feed has nothing newer, so this also shows that a check that finds
    // nothing still reports.
    const std::unique_ptr<Updates> updates = place.make(feedUrl, QStringLiteral("0.7.0"));
    QSignalSpy reports(updates.get(), &Updates::reported);
    updates->checkAndReport();
    updates->checkAndReport(); // joins the check that runs
    waitForCheckEnd(*updates);
    EXPECT_EQ(reports.size(), 1);
    EXPECT_EQ(server.requestsTo(QStringLiteral("/feed.xml")).size(), 1);

    // A check the schedule started reports nothing.
    place.clock.advance(1000);
    const std::optional<QDateTime> before = updates->lastChecked();
    updates->checkNow();
    waitForCheckEnd(*updates, before);
    EXPECT_EQ(reports.size(), 1);
}

TEST_F(UpdatesIntegrationTest, ACheckThatGetsNoAnswerEndsAtItsTimeOut)
{
    // Nothing in this test opens the gate, so the reply stays held and the 300 ms time-out passed
    // below is what ends the check.
    StandInGate gate;
    server.route("GET", QStringLiteral("/feed.xml"), StandInReply{200, {}, feed}).holdUntil(gate);
    const std::unique_ptr<Updates> updates =
        place.make(feedUrl, QStringLiteral("0.5.1"), std::chrono::milliseconds(300));
    updates->checkNow();
    ASSERT_TRUE(updates->checking());
    waitForCheckEnd(*updates);
    EXPECT_EQ(updates->available(), std::nullopt);
    // A check that timed out counts as a check: its time is stored although it found nothing.
    EXPECT_TRUE(updates->lastChecked().has_value());
}

TEST_F(UpdatesIntegrationTest, ChecksRunOnTheirScheduleAndRememberTheLastOne)
{
    serveFeed({200, {}, feed});
    std::unique_ptr<Updates> updates = place.make(feedUrl);
    updates->start();
    // Advancing by nothing lets the clock run what is due at this very moment, here the first
    // check.
    place.clock.advance(0);
    // The first check runs at once; a scheduled check doesn't show "checking".
    EXPECT_FALSE(updates->checking());
    // checking() stays false during a scheduled check, so the stored time is the sign that it
    // ended.
    ASSERT_TRUE(waitUntil([&] { return updates->lastChecked().has_value(); }));
    EXPECT_EQ(updates->available(), QStringLiteral("0.5.2"));

    // Stops one second short of the interval, where no second request may have come; the next
    // second completes it and brings the request.
    place.clock.advance(Updates::checkIntervalMs - 1000);
    EXPECT_EQ(server.requestsTo(QStringLiteral("/feed.xml")).size(), 1);
    place.clock.advance(1000);
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo(QStringLiteral("/feed.xml")).size() == 2; }));

    // The next run counts from the last check it finds stored.
    ASSERT_TRUE(waitUntil([&] { return updates->lastChecked() == place.clock.now(); }));
    // The wait above has to come first: the server counts a request before the updater has stored
    // its time, and the new updater takes its start from the stored one.
    updates = place.make(feedUrl);
    EXPECT_EQ(updates->lastChecked(), place.clock.now());
    updates->start();
    // An updater with nothing stored checks at once, as above. This one finds a check just made,
    // so a minute later the count is still 2.
    place.clock.advance(60'000);
    EXPECT_EQ(server.requestsTo(QStringLiteral("/feed.xml")).size(), 2);

    // Switched off, the schedule passes its turn.
    updates->setAutomaticChecks(false);
    place.clock.advance(Updates::checkIntervalMs);
    EXPECT_EQ(server.requestsTo(QStringLiteral("/feed.xml")).size(), 2);
}

TEST_F(UpdatesIntegrationTest, BetaNotesComeFromTheSameFeed)
{
    serveFeed({200, {}, feed});
    const QList<Release> notes = finish(BetaNotes::load(feedUrl));
    // The feed's 0.5.2 item is left out because it isn't on the beta channel. The title is drawn
    // from the version, 0.6.0-beta.1 giving "Beta 1", and the note is the text of the list item
    // without its tags.
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0].version, QStringLiteral("0.6.0-beta.1"));
    EXPECT_EQ(notes[0].title, QStringLiteral("Beta 1"));
    EXPECT_EQ(notes[0].notes, QStringList{QStringLiteral("Beta notes")});

    // A feed that fails and a build that has none both end in an empty list, so a caller can't
    // tell them apart by the result.
    serveFeed(StandIn::statusOnly(503));
    EXPECT_TRUE(finish(BetaNotes::load(feedUrl)).isEmpty());
    EXPECT_TRUE(finish(BetaNotes::load(std::nullopt)).isEmpty());
}

} // namespace updates_integration_test
} // namespace
