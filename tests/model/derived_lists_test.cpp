/*
 * Checks the lists the model works out from its stored state: pull request numbers of missions,
 * the threads waiting for the user, and a list merged with pinned items. Tests set repositories,
 * threads, missions, hidden items or senders and read the result, often again after one change.
 * The lists have to follow each such change and the clock. Repository names are compared exactly
 * for the selection but without regard to case when merging.
 */
#include "fresh_stored_state.h"
#include "manual_clock.h"
#include "mission_maker.h"
#include "model/app_model.h"
#include "support/records.h"

#include <gtest/gtest.h>

namespace {

// All threads share one update time. The test of hidden items compares its stamps with it, so
// changing the time here changes which items count as having news.
Conversation thread(qint64 number, const QString& author, const QString& state = QStringLiteral("open"))
{
    Conversation c = Records::pull(QStringLiteral("octo/app"), number);
    c.author = author;
    c.state = state;
    c.updated = QStringLiteral("2026-01-01T10:00:00Z");
    return c;
}

// Keeps the order, so the comparisons below check sorting as well as membership.
QList<qint64> numbers(const QList<Conversation>& list)
{
    QList<qint64> out;
    for (const Conversation& c : list)
        out.append(c.number);
    return out;
}

class DerivedListsTest : public ::testing::Test {
protected:
    DerivedListsTest()
    {
        // With nothing selected, the first repository, octo/app, is the one that shows.
        model.setRepos({Records::repo(QStringLiteral("octo/app")), Records::repo(QStringLiteral("octo/lib"))});
        model.setMe(Records::user(QStringLiteral("mona")));
    }

    FreshStoredState fresh;
    ManualClock clock;
    AppModel model {AppModel::Setup {.clock = &clock, .showcase = QStringList {}}};
};

struct PullNumberCase {
    const char* prURL;
    std::optional<qint64> number;
};

// The number is the last part that is not empty, so a trailing slash does no harm but /files after
// the number does. The part has to be a whole number: +12 reads as 12, while 7a and a 7 after a
// space are refused. Twenty nines do not fit in 64 bits and give nothing.
TEST_F(DerivedListsTest, MissionPullNumbersReadTheAddressesLastPart)
{
    const PullNumberCase cases[] = {
        {"https://github.com/octo/app/pull/7", 7},
        {"https://github.com/octo/app/pull/7/", 7},
        {"https://github.com/octo/app/pull/+12", 12},
        {"https://github.com/octo/app/pull/7/files", std::nullopt},
        {"https://github.com/octo/app/pull/7a", std::nullopt},
        {"https://github.com/octo/app/pull/ 7", std::nullopt},
        {"https://github.com/octo/app/pull/99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"///", std::nullopt},
    };
    for (const PullNumberCase& c : cases) {
        // Clears the mission of the case before, whose number would otherwise remain in the set.
        model.setMissions({});
        addMission(model, QStringLiteral("octo/app"), QString::fromLatin1(c.prURL));
        const QSet<qint64> expected = c.number ? QSet<qint64> {*c.number} : QSet<qint64> {};
        EXPECT_EQ(model.missionPullNumbers(), expected) << c.prURL;
    }
}

TEST_F(DerivedListsTest, MissionPullNumbersCountOnlyTheShownRepository)
{
    addMission(model, QStringLiteral("octo/app"), QStringLiteral("https://github.com/octo/app/pull/7"));
    addMission(model, QStringLiteral("octo/lib"), QStringLiteral("https://github.com/octo/lib/pull/8"));
    // A mission without a pull request address adds nothing.
    addMission(model, QStringLiteral("octo/app"), std::nullopt);

    // No selection, or one the user doesn't have: the first repository shows.
    EXPECT_EQ(model.missionPullNumbers(), QSet<qint64>({7}));
    model.setSelectedRepo(QStringLiteral("gone/repo"));
    EXPECT_EQ(model.missionPullNumbers(), QSet<qint64>({7}));
    model.setSelectedRepo(QStringLiteral("octo/lib"));
    EXPECT_EQ(model.missionPullNumbers(), QSet<qint64>({8}));
    // The other case does not match octo/lib, so the first repository shows and the answer is 7,
    // not 8.
    model.setSelectedRepo(QStringLiteral("Octo/Lib")); // exact names only
    EXPECT_EQ(model.missionPullNumbers(), QSet<qint64>({7}));

    model.setRepos({});
    EXPECT_TRUE(model.missionPullNumbers().isEmpty());
}

TEST_F(DerivedListsTest, WaitingThreadsAreOpenItemsOfOthersAndTheMissionsPulls)
{
    // Only 2 waits at first: 1 and 7 are the user's own, and 3 is closed. Once a mission has
    // opened pull request 7, it waits although mona is its author.
    model.setThreads({thread(1, QStringLiteral("mona")), thread(2, QStringLiteral("hubot")),
        thread(3, QStringLiteral("hubot"), QStringLiteral("closed")), thread(7, QStringLiteral("mona"))});
    EXPECT_EQ(numbers(model.waitingThreads()), QList<qint64>({2}));

    addMission(model, QStringLiteral("octo/app"), QStringLiteral("https://github.com/octo/app/pull/7"));
    EXPECT_EQ(numbers(model.waitingThreads()), QList<qint64>({2, 7}));

    // Signed out: every open item waits.
    model.setMe(std::nullopt);
    // With no user there are no own items to leave out, so 1 joins the list. The closed 3 stays
    // out.
    EXPECT_EQ(numbers(model.waitingThreads()), QList<qint64>({1, 2, 7}));
}

TEST_F(DerivedListsTest, DoneAndSnoozedItemsWaitAgainOnNewsOrWhenTheSnoozeEnds)
{
    const QString stamp = QStringLiteral("2026-01-01T10:00:00Z");
    model.setThreads({thread(1, QStringLiteral("hubot")), thread(2, QStringLiteral("hubot")),
        thread(3, QStringLiteral("hubot")), thread(4, QStringLiteral("hubot"))});
    // An item without an end time is done, and it stays hidden while its stamp matches the
    // thread's update time. So 1 is hidden, but 2 has an older stamp and waits again. Item 3 is
    // snoozed for an hour, and 4 waits because the entry belongs to octo/lib.
    model.setHidden({
        {QStringLiteral("octo/app#1"), HiddenItem {std::nullopt, stamp}},
        {QStringLiteral("octo/app#2"), HiddenItem {std::nullopt, QStringLiteral("2025-12-31T10:00:00Z")}},
        {QStringLiteral("octo/app#3"), HiddenItem {clock.now().addSecs(3600), stamp}},
        {QStringLiteral("octo/lib#4"), HiddenItem {std::nullopt, stamp}}, // another repository's key
    });
    EXPECT_EQ(numbers(model.waitingThreads()), QList<qint64>({2, 4}));

    // The clock lands exactly on the end time, which already counts as over.
    clock.advance(3600 * 1000); // the snooze ends now
    EXPECT_EQ(numbers(model.waitingThreads()), QList<qint64>({2, 3, 4}));

    Conversation changed = thread(1, QStringLiteral("hubot"));
    // An hour later than the stamp stored for 1, so the item has news and is no longer hidden.
    changed.updated = QStringLiteral("2026-01-01T11:00:00Z");
    model.setThreads({changed});
    EXPECT_EQ(numbers(model.waitingThreads()), QList<qint64>({1}));
}

TEST_F(DerivedListsTest, WaitingThreadsPutBotsAfterPeople)
{
    model.setThreads({thread(1, QStringLiteral("dependabot[bot]")), thread(2, QStringLiteral("ci-runner")),
        thread(3, QStringLiteral("hubot")), thread(4, QStringLiteral("renovate[bot]"))});
    // What is known about a sender outranks the name: ci-runner is a bot, and renovate[bot] is
    // not, despite its suffix. Without an entry the [bot] suffix decides, so 1 is a bot. People 3
    // and 4 come first, then 1 and 2, each group in its old order.
    model.setSenders({{QStringLiteral("ci-runner"), true}, {QStringLiteral("renovate[bot]"), false}});
    EXPECT_EQ(numbers(model.waitingThreads()), QList<qint64>({3, 4, 1, 2}));
}

TEST_F(DerivedListsTest, MergePinnedAddsThePinnedItemsTheListLacks)
{
    Conversation otherRepo = thread(5, QStringLiteral("hubot"));
    otherRepo.repo = QStringLiteral("octo/lib");
    Conversation pinnedTwo = thread(2, QStringLiteral("hubot"));
    pinnedTwo.title = QStringLiteral("pinned copy");
    Conversation upperCase = thread(9, QStringLiteral("hubot"));
    upperCase.repo = QStringLiteral("Octo/App");
    // Mixes pinned items to add with ones to skip: 5 belongs to another repository and 2 is
    // already in the list.
    model.setPinnedThreads({thread(4, QStringLiteral("hubot")), otherRepo, pinnedTwo, upperCase, thread(3, QStringLiteral("hubot"))});

    const QList<Conversation> merged
        = model.mergePinned({thread(2, QStringLiteral("hubot")), thread(1, QStringLiteral("hubot"))}, QStringLiteral("octo/APP"));
    // The list comes first in its own order, then the missing pinned items in theirs. Number 9 is
    // included because octo/APP matches both octo/app and Octo/App.
    EXPECT_EQ(numbers(merged), QList<qint64>({2, 1, 4, 9, 3}));
    EXPECT_NE(merged[0].title, QStringLiteral("pinned copy")); // the list's own entry stays
    EXPECT_TRUE(model.mergePinned({}, QStringLiteral("other/repo")).isEmpty());
}

}
