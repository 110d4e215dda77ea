// The updater's rules: which channel counts, which item is the update, and
// what the organisation's keys and a build without a feed do.

#include "maker/beta_updates.h"
#include "maker/feed_item.h"
#include "support/updates_fixture.h"

#include <gtest/gtest.h>

namespace {
namespace updates_test {

// Settles the updater's decisions without a server. Tables feed the beta rule and the choice of
// the newest item, and the updaters made with a feed address are never started or asked to check,
// so that address is not fetched. Settings and managed values live in the place, and updaters made
// from the same place share them, which the last test relies on.
TEST(UpdatesTest, BetaChannelFollowsOrganisationThenChoiceThenBuild)
{
    // The organisation's false wins over everything, while its true merely permits: {true, false,
    // "2.0.0-beta.3"} still gives false. Next comes the person's choice, and without one the
    // running version decides. The mark in the version is matched by case, so "2.0.0-Beta.1"
    // doesn't count as a beta.
    const struct {
        std::optional<bool> managed;
        std::optional<bool> choice;
        const char* running;
        bool allowed;
    } cases[] = {
        {false, true, "2.0.0", false},
        {false, std::nullopt, "2.0.0-beta.3", false},
        {true, false, "2.0.0-beta.3", false},
        {true, std::nullopt, "2.0.0-beta.3", true},
        {true, std::nullopt, "2.0.0", false},
        {std::nullopt, true, "2.0.0", true},
        {std::nullopt, std::nullopt, "2.0.0-beta.1-dev", true},
        {std::nullopt, std::nullopt, "2.0.0-Beta.1", false},
    };
    for (const auto& c : cases) {
        // A fresh place for each row, since a row with std::nullopt means that nothing was ever
        // set.
        UpdatesPlace place;
        if (c.managed)
            place.manage({{QStringLiteral("AllowBetaUpdates"), *c.managed}});
        if (c.choice)
            place.defaults->set(QStringLiteral("updates.beta"), *c.choice);
        // The choice reads back as it was stored, before the organisation is weighed: in the first
        // row it is true although betas aren't allowed.
        EXPECT_EQ(betaUpdatesChoice(*place.defaults), c.choice);
        EXPECT_EQ(allowsBetaUpdates(*place.defaults, place.managed, QString::fromUtf8(c.running)), c.allowed)
            << c.running;
    }
}

TEST(UpdatesTest, TheUpdateIsTheNewestItemOfTheAllowedChannels)
{
    // Deliberately unsorted, so taking the first or last match would fail. 0.5.10 must beat 0.5.2,
    // which holds when the parts are compared as numbers and not as text.
    const QList<FeedItem> items = {
        {.version = QStringLiteral("0.5.0")},
        {.version = QStringLiteral("0.5.2")},
        {.version = QStringLiteral("0.6.0-beta.1"), .beta = true},
        {.version = QStringLiteral("0.6.0-beta.2"), .beta = true},
        {.version = QStringLiteral("0.5.10")},
    };
    const struct {
        const char* running;
        bool betas;
        std::optional<QString> found;
    } cases[] = {
        {"0.5.1", false, QStringLiteral("0.5.10")},
        {"0.5.1", true, QStringLiteral("0.6.0-beta.2")},
        {"0.5.10", false, std::nullopt},
        {"0.6.0-beta.1", true, QStringLiteral("0.6.0-beta.2")},
        {"0.6.0", true, std::nullopt},
    };
    // A beta ranks below its own release, so 0.6.0 finds no update in 0.6.0-beta.2 even with betas
    // on.
    for (const auto& c : cases) {
        const std::optional<FeedItem> update = Updates::newestUpdate(items, QString::fromUtf8(c.running), c.betas);
        EXPECT_EQ(update ? std::optional(update->version) : std::nullopt, c.found) << c.running;
    }
}

TEST(UpdatesTest, NoFeedOrOrganisationsOffMeansNoUpdater)
{
    UpdatesPlace place;
    const std::unique_ptr<Updates> noFeed = place.make(std::nullopt);
    EXPECT_FALSE(noFeed->enabled());
    EXPECT_FALSE(noFeed->runs());
    // Neither call may do anything without a feed; the clock's empty list below shows that no
    // timer was left behind.
    noFeed->start();
    noFeed->checkNow();
    EXPECT_FALSE(noFeed->checking());
    EXPECT_EQ(place.clock.pendingCount(), 0);

    for (const bool off : {true, false}) {
        place.manage({{QStringLiteral("DisableUpdates"), off}});
        const std::unique_ptr<Updates> updates = place.make(QUrl(QStringLiteral("https://example.org/feed.xml")));
        // enabled() stays true in both rounds because there is a feed address. The organisation's
        // switch shows in managedOff() and runs().
        EXPECT_TRUE(updates->enabled());
        EXPECT_EQ(updates->managedOff(), off);
        EXPECT_EQ(updates->runs(), !off);
    }
}

TEST(UpdatesTest, AutomaticChecksFollowTheOrganisationOverThePerson)
{
    UpdatesPlace place;
    std::unique_ptr<Updates> updates = place.make(QUrl(QStringLiteral("https://example.org/feed.xml")));
    EXPECT_TRUE(updates->automaticChecks());
    updates->setAutomaticChecks(false);
    EXPECT_FALSE(updates->automaticChecks());

    // The person's false from above is still stored in the same place, so the true below can come
    // from the organisation alone.
    place.manage({{QStringLiteral("AutomaticUpdates"), true}});
    updates = place.make(QUrl(QStringLiteral("https://example.org/feed.xml")));
    EXPECT_EQ(updates->managedAutomatic(), true);
    EXPECT_TRUE(updates->automaticChecks());
    // Accepted without an error, but the managed value goes on deciding the answer.
    updates->setAutomaticChecks(false);
    EXPECT_TRUE(updates->automaticChecks());
}

} // namespace updates_test
} // namespace
