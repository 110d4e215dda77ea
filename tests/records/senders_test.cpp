/*
 * Covers how authors are sorted into people and bots: isBotLogin() decides for one login,
 * peopleBeforeBots() applies that to a list, and loadSenders() reads the user's own choices from
 * the defaults. A choice maps a login to true for a bot or false for a person, and wins over what
 * the login looks like.
 */
#include "records/senders.h"
#include "platform/defaults.h"
#include "support/records.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace senders_test {

Conversation by(const QString& author, qint64 number)
{
    Conversation c = Records::issue(QStringLiteral("octo/app"), number);
    c.author = author;
    return c;
}

TEST(SendersTest, BotsByTheirLoginUnlessMoved)
{
    const Senders none;
    EXPECT_TRUE(isBotLogin(QStringLiteral("dependabot[bot]"), none));
    // The "[bot]" ending has to match exactly, capitals included.
    EXPECT_FALSE(isBotLogin(QStringLiteral("Dependabot[Bot]"), none));
    EXPECT_FALSE(isBotLogin(QStringLiteral("mona"), none));

    // The keys are in lower case because the login is lowered before the lookup; a key with
    // capitals would not be found.
    const Senders moved{{QStringLiteral("dependabot[bot]"), false}, {QStringLiteral("ci-runner"), true}};
    EXPECT_FALSE(isBotLogin(QStringLiteral("dependabot[bot]"), moved));
    EXPECT_FALSE(isBotLogin(QStringLiteral("Dependabot[bot]"), moved)); // looked up lower-cased
    EXPECT_TRUE(isBotLogin(QStringLiteral("CI-Runner"), moved));
}

TEST(SendersTest, PeopleBeforeBotsKeepsEachGroupsOrder)
{
    const QList<Conversation> list{by(QStringLiteral("renovate[bot]"), 1), by(QStringLiteral("mona"), 2),
        by(QStringLiteral("ci-runner"), 3), by(QStringLiteral("hubot"), 4),
        by(QStringLiteral("github-actions[bot]"), 5)};
    // The choice makes ci-runner a bot, so 3 leaves the people and keeps its place between 1 and
    // 5. Within each group nothing is sorted.
    const Senders senders{{QStringLiteral("ci-runner"), true}};
    QList<qint64> order;
    for (const Conversation& c : peopleBeforeBots(list, senders))
        order.append(c.number);
    EXPECT_EQ(order, QList<qint64>({2, 4, 1, 3, 5}));
}

TEST(SendersTest, StoredChoicesReadOnlyWhenEveryValueIsABoolean)
{
    QTemporaryDir folder;
    Defaults defaults(folder.path() + QStringLiteral("/defaults.json"));
    EXPECT_TRUE(loadSenders(defaults).isEmpty());

    defaults.set(QStringLiteral("inbox.senders"), QJsonObject{{"ci-runner", true}, {"dependabot[bot]", false}});
    EXPECT_EQ(loadSenders(defaults),
        (Senders{{QStringLiteral("ci-runner"), true}, {QStringLiteral("dependabot[bot]"), false}}));

    // One value of the wrong type discards the whole set, so ci-runner's valid choice is lost as
    // well.
    defaults.set(QStringLiteral("inbox.senders"), QJsonObject{{"ci-runner", true}, {"mona", "person"}});
    EXPECT_TRUE(loadSenders(defaults).isEmpty());
    EXPECT_EQ(defaults.object(QStringLiteral("inbox.senders"))->size(), 2); // left as it was

    defaults.set(QStringLiteral("inbox.senders"), QStringLiteral("ci-runner"));
    EXPECT_TRUE(loadSenders(defaults).isEmpty());
}

} // namespace senders_test
} // namespace
