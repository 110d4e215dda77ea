/*
 * Checks which branches `recentPushesFrom` offers out of a decoded reply, and how dismissals are
 * kept in a `Defaults` store. The filter cases build reply nodes as JSON, decode them and pass
 * them on with a fixed `now`, so that ages don't depend on the day the tests run. The store cases
 * put a value into a JSON file in a temporary folder, add one dismissal and read the list back,
 * also through a second store. The two halves meet in the key text `repo#branch@oid`, which the
 * filter takes as dismissed and `dismissalKey` makes.
 */
#include "compose/dismissed_pushes.h"
#include "compose/recent_push_reply.h"
#include "platform/defaults.h"
#include "support/records.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace recent_pushes_test {

// ---- Which refs are offered ----

const QDateTime now = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
// Four hours before `now`, well inside the two-day limit, so a case that uses it is decided by
// something other than age.
const QString young = QStringLiteral("2026-01-01T08:00:00Z");

// A node of the reply: a commit target unless `target` says otherwise.
QJsonObject node(const QString& name, const QJsonValue& target, int pulls = 0)
{
    return {{QStringLiteral("name"), name}, {QStringLiteral("target"), target},
        {QStringLiteral("associatedPullRequests"), QJsonObject{{QStringLiteral("totalCount"), pulls}}}};
}

// The author is a plain JSON value, so that a case can pass null or an object whose user is null.
QJsonObject commit(const QString& oid, const QString& date, const QJsonValue& author)
{
    return {{QStringLiteral("oid"), oid}, {QStringLiteral("committedDate"), date}, {QStringLiteral("author"), author}};
}

QJsonObject by(const QString& login)
{
    return {{QStringLiteral("user"), QJsonObject{{QStringLiteral("login"), login}}}};
}

struct FilterCase {
    const char* name;
    QJsonObject node;
    bool offered;
};

class RecentPushFilter : public ::testing::TestWithParam<FilterCase> { };

TEST_P(RecentPushFilter, OffersOnlyTheUsersOwnYoungBranchesWithoutPullRequests)
{
    GHRepo repo = Records::repo(QStringLiteral("octo/app"));
    repo.defaultBranch = QStringLiteral("main");
    // Decoding the JSON, rather than filling a `Ref` by hand, also tests what nulls and absent
    // fields turn into.
    const auto ref = decodeJsonValue<RecentPushReply::Ref>(GetParam().node, JsonKeys::fieldNames);
    // The user is "Me" while the cases write "me" or "ME", so every offered case also needs the
    // login compared without regard to case. The dismissed key names head h1 of "hidden", and with
    // h2 the same branch is offered again.
    const QList<RecentPush> offered =
        recentPushesFrom({ref}, repo, QStringLiteral("Me"), now, {QStringLiteral("octo/app#hidden@h1")});
    // An assertion that ends the test, since `offered[0]` below must not be read from an empty
    // list.
    ASSERT_EQ(offered.size(), GetParam().offered ? 1 : 0);
    if (GetParam().offered) {
        const QJsonObject target = GetParam().node.value("target").toObject();
        EXPECT_EQ(offered[0],
            (RecentPush{GetParam().node.value("name").toString(), target.value("oid").toString(),
                target.value("committedDate").toString()}));
    }
}

// The limit is `now` less two days, 2025-12-30T12:00:00Z, and a commit of exactly that second is
// already too old. Zones are taken into account: 13:00:01+01:00 is 12:00:01Z, one second inside
// the limit, while 13:00:00+01:00 falls on it. Dates with a fraction or without a zone are turned
// down although they would be young enough. There is no upper limit, so a date in the future is
// offered.
INSTANTIATE_TEST_SUITE_P(Cases, RecentPushFilter,
    ::testing::Values(FilterCase{"ownYoungBranch", node("feature", commit("a1", young, by("me"))), true},
        FilterCase{"loginInOtherCase", node("feature", commit("a1", young, by("ME"))), true},
        FilterCase{"defaultBranch", node("main", commit("m1", young, by("me"))), false},
        FilterCase{"withAPullRequest", node("feature", commit("a1", young, by("me")), 1), false},
        FilterCase{"withSeveralPullRequests", node("feature", commit("a1", young, by("me")), 3), false},
        FilterCase{"someoneElses", node("feature", commit("a1", young, by("someone"))), false},
        FilterCase{"commitWithoutAccount",
            node("feature", commit("a1", young, QJsonObject{{"user", QJsonValue::Null}})), false},
        FilterCase{"commitWithoutAuthor", node("feature", commit("a1", young, QJsonValue::Null)), false},
        FilterCase{"notACommit", node("tagged", QJsonObject{}), false},
        FilterCase{"noTarget", node("feature", QJsonValue::Null), false},
        FilterCase{"noOid", node("feature", QJsonObject{{"committedDate", young}, {"author", by("me")}}), false},
        FilterCase{"exactlyTwoDaysOld", node("feature", commit("a1", "2025-12-30T12:00:00Z", by("me"))), false},
        FilterCase{"aSecondYounger", node("feature", commit("a1", "2025-12-30T12:00:01Z", by("me"))), true},
        FilterCase{"youngerInAnotherZone", node("feature", commit("a1", "2025-12-30T13:00:01+01:00", by("me"))), true},
        FilterCase{
            "twoDaysOldInAnotherZone", node("feature", commit("a1", "2025-12-30T13:00:00+01:00", by("me"))), false},
        FilterCase{"inTheFuture", node("feature", commit("a1", "2026-01-02T12:00:00Z", by("me"))), true},
        FilterCase{"dateWithFraction", node("feature", commit("a1", "2026-01-01T08:00:00.5Z", by("me"))), false},
        FilterCase{"dateWithoutZone", node("feature", commit("a1", "2026-01-01T08:00:00", by("me"))), false},
        FilterCase{"dismissedAtItsHead", node("hidden", commit("h1", young, by("me"))), false},
        FilterCase{"dismissedAtAnEarlierHead", node("hidden", commit("h2", young, by("me"))), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecentPushFilter, KeepsTheReplysOrderAndItsDateText)
{
    // 11:00+02:00 is 09:00Z, which is young, and the text must come back with its offset rather
    // than rewritten in UTC. The branch between the two belongs to someone else and drops out
    // without disturbing the order.
    const QJsonArray nodes{node("newer", commit("n1", "2026-01-01T11:00:00+02:00", by("me"))),
        node("theirs", commit("t1", young, by("other"))), node("older", commit("o1", young, by("me")))};
    const QJsonObject refs{{"refs", QJsonObject{{"nodes", nodes}}}};
    const auto reply = decodeJsonValue<RecentPushReply>(QJsonObject{{"repository", refs}}, JsonKeys::fieldNames);
    const GHRepo repo = Records::repo(QStringLiteral("octo/app"));
    const QList<RecentPush> offered =
        recentPushesFrom(reply.repository->refs->nodes, repo, QStringLiteral("me"), now, {});
    EXPECT_EQ(offered, (QList<RecentPush>{{"newer", "n1", "2026-01-01T11:00:00+02:00"}, {"older", "o1", young}}));
}

// ---- The dismissed pushes' store ----

struct StoreCase {
    const char* name;
    QJsonValue stored; // undefined: nothing stored
    int count; // after one more dismissal
    QString first;
};

// `to` is left out: `keys(1, 200)` makes 199 keys, b1 to b199.
QJsonArray keys(int from, int to)
{
    QJsonArray made;
    for (int i = from; i < to; ++i)
        made.append(QStringLiteral("o/r#b%1@s").arg(i));
    return made;
}

class DismissedPushStore : public ::testing::TestWithParam<StoreCase> { };

TEST_P(DismissedPushStore, AppendsTheKeyAndKeepsTheNewest200)
{
    // Declared before the store so that it is destroyed after it; the folder is removed along with
    // this object.
    const QTemporaryDir folder;
    Defaults store(folder.filePath(QStringLiteral("defaults.json")));
    if (!GetParam().stored.isUndefined())
        store.set(QStringLiteral("dismissedPushes"), GetParam().stored);
    // The same text as the first entry of `keys(0, n)`, so those cases dismiss a push that is
    // already in the store.
    const QString key = dismissalKey(QStringLiteral("o/r"), QStringLiteral("b0"), QStringLiteral("s"));
    EXPECT_EQ(key, "o/r#b0@s");
    storeDismissal(store, key);
    const QStringList kept = dismissedPushes(store);
    EXPECT_EQ(kept.size(), GetParam().count);
    EXPECT_EQ(kept.first(), GetParam().first);
    EXPECT_EQ(kept.last(), key);
    // Written, not only held: a store read afresh sees the same.
    EXPECT_EQ(dismissedPushes(Defaults(folder.filePath(QStringLiteral("defaults.json")))), kept);
}

// The limit applies after the append. 199 keys and one more make 200, and all stay. 200 and one
// more make 201, so the b0 in front goes while the new b0 stands last. 250 and one more make 251,
// so b0 to b50 go and b51 comes first. A value that isn't a list, or a list with anything but
// texts in it, counts as empty, which leaves the new key alone.
INSTANTIATE_TEST_SUITE_P(Cases, DismissedPushStore,
    ::testing::Values(StoreCase{"nothingStored", QJsonValue::Undefined, 1, "o/r#b0@s"},
        StoreCase{"theSameKeyAgainIsKeptTwice", keys(0, 2), 3, "o/r#b0@s"},
        StoreCase{"below200", keys(1, 200), 200, "o/r#b1@s"},
        StoreCase{"at200TheOldestGoes", keys(0, 200), 200, "o/r#b1@s"},
        StoreCase{"aLongerStoreIsCut", keys(0, 250), 200, "o/r#b51@s"},
        StoreCase{"notAList", QJsonValue(QStringLiteral("o/r#x@s")), 1, "o/r#b0@s"},
        StoreCase{"notAllTexts", QJsonArray{QStringLiteral("o/r#x@s"), 3}, 1, "o/r#b0@s"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace recent_pushes_test
} // namespace
