#include "compose/compose.h"
#include "compose/dismissed_pushes.h"
#include "support/opening_support.h"
#include "support/graphql_schema.h"

#include <QJsonDocument>

#include <functional>

namespace {
// Its own names, apart from the files compiled with it.
namespace recent_pushes_integration_test {

// The model's recent pushes against the GitHub stand-in: signed in as "me"
// (the clock at 2026-01-01 12:00 UTC), showing octo/app where pushing is
// allowed, with octo/other beside it.
class RecentPushesTest : public OpeningTest {
public:
    RecentPushesTest()
    {
        Defaults::shared().remove(QStringLiteral("dismissedPushes"));
        signIn();
        repos.setRepos({pushable(QStringLiteral("octo/app")), pushable(QStringLiteral("octo/other"))});
        repos.setSelectedRepo(QStringLiteral("octo/app"));
    }

    // Sets the push permission and leaves the other flag unset, which shows that push alone is
    // enough for a load.
    static GHRepo pushable(const QString& fullName)
    {
        GHRepo made = repo(fullName);
        made.defaultBranch = QStringLiteral("main");
        made.permissions = GHRepo::Permissions{std::nullopt, true};
        return made;
    }

    // Builds a branch that is offered by default: its author is the signed-in user, its commit is
    // four hours before the fixture's clock, and no pull request is attached. Passing 1 for pulls
    // is enough to keep it out of the list.
    static QJsonObject ref(const QString& name, const QString& oid, int pulls = 0)
    {
        return {{"name", name},
            {"target",
                QJsonObject{{"oid", oid}, {"committedDate", "2026-01-01T08:00:00Z"},
                    {"author", QJsonObject{{"user", QJsonObject{{"login", "me"}}}}}}},
            {"associatedPullRequests", QJsonObject{{"totalCount", pulls}}}};
    }

    static QJsonObject reply(const QJsonArray& nodes)
    {
        return {{"data", QJsonObject{{"repository", QJsonObject{{"refs", QJsonObject{{"nodes", nodes}}}}}}}};
    }

    // A later call replaces the earlier reply, which lets a test change what GitHub says between
    // two loads. The reply is the same whichever repository the query names.
    static void answer(const QJsonObject& body)
    {
        apiStandIn().route("POST", QStringLiteral("/graphql"), StandIn::json(200, body));
    }

    QStringList branches() const
    {
        QStringList names;
        for (const RecentPush& push : compose.recentPushes())
            names.append(push.branch);
        return names;
    }

    static QList<RecentPush> earlier()
    {
        return {{QStringLiteral("earlier"), QStringLiteral("e1"), QStringLiteral("2026-01-01T07:00:00Z")}};
    }

    Compose& compose = model.compose();
};

TEST_F(RecentPushesTest, TheReplyForARepositoryNoLongerShownIsDropped)
{
    answer(reply({ref(QStringLiteral("feature"), QStringLiteral("a1"))}));
    compose.setRecentPushes(earlier());
    // The task runs at once up to its first wait, so the query is made for octo/app before the
    // selection changes below.
    QCoro::Task<> load = compose.loadRecentPushes();
    // The user moves on while GitHub answers: the list empties, and stays so.
    repos.setSelectedRepo(QStringLiteral("octo/other"));
    EXPECT_TRUE(compose.recentPushes().isEmpty());
    finish(std::move(load));
    EXPECT_TRUE(compose.recentPushes().isEmpty());
    // One request also shows that changing the selection does not send a query by itself.
    ASSERT_EQ(sentGraphQL().size(), 1);
    EXPECT_EQ(sentGraphQL().first().variables, (QJsonObject{{"o", "octo"}, {"n", "app"}}));

    // The next load asks about the repository now shown.
    finish(compose.loadRecentPushes());
    EXPECT_EQ(branches(), QStringList{"feature"});
    EXPECT_EQ(sentGraphQL().last().variables, (QJsonObject{{"o", "octo"}, {"n", "other"}}));
    expectValidGraphQL(sentGraphQL());
}

TEST_F(RecentPushesTest, OpeningAnotherRepositoryShowsItsOwnPushesAndHidesThemUnderItsName)
{
    // Answers according to the n variable in the request, so the branch shown reveals which
    // repository was asked about.
    apiStandIn().route("POST", QStringLiteral("/graphql"), [](const RecordedRequest& request) {
        const bool other =
            QJsonDocument::fromJson(request.body).object().value("variables").toObject().value("n").toString()
            == QLatin1String("other");
        return StandIn::json(200,
            reply({other ? ref(QStringLiteral("theirs"), QStringLiteral("b1"))
                         : ref(QStringLiteral("feature"), QStringLiteral("a1"))}));
    });
    finish(compose.loadRecentPushes());
    ASSERT_EQ(branches(), QStringList{"feature"});

    routeIssues(
        QStringLiteral("octo/other"), {conversation(3, QStringLiteral("open"), true, QStringLiteral("octo/other"))});
    finish(model.opener().openRepo(QStringLiteral("octo/other")));
    ASSERT_EQ(repos.conversations().size(), 1) << "the list came with the opening, not a sync";
    EXPECT_FALSE(branches().contains("feature"));
    // The pushes may arrive after the opening has finished, so the test waits for them instead of
    // reading the list once.
    ASSERT_TRUE(waitUntil([&] { return branches() == QStringList{"theirs"}; }));

    compose.dismissPush(QStringLiteral("theirs"), QStringLiteral("b1"));
    // The key is the repository, # and the branch, then @ and the head's oid.
    EXPECT_EQ(dismissedPushes(Defaults::shared()), QStringList{"octo/other#theirs@b1"});
    EXPECT_TRUE(branches().isEmpty());
}

// Declared early because LoadCase takes a reference to the fixture, while the fixture needs
// LoadCase as its parameter type.
class RecentPushLoad;

struct LoadCase {
    const char* name;
    // Runs after the default reply is routed and before the earlier list is set, so it may replace
    // either the reply or the state.
    std::function<void(RecentPushLoad&)> arrange;
    bool asks; // whether the query goes out
    bool empties; // else the earlier list stays
};

// Each helper breaks one thing the base constructor set up. The parameter comes through
// WithParamInterface because the base is already a test fixture, and TestWithParam would add a
// second one.
class RecentPushLoad : public RecentPushesTest, public ::testing::WithParamInterface<LoadCase> {
public:
    void signOut() { session.setGh(std::nullopt); }
    void withoutRepositories() { repos.setRepos({}); }
    void withoutMe() { session.setMe(std::nullopt); }
    void withLogin(const QString& login) { session.setMe(Records::user(login)); }
    // The repository keeps its name, so the existing selection still finds it and only the
    // permissions differ.
    void withPermissions(std::optional<GHRepo::Permissions> permissions)
    {
        GHRepo shown = pushable(QStringLiteral("octo/app"));
        shown.permissions = permissions;
        repos.setRepos({shown});
    }
    // The odd name is both listed and selected, with push allowed, so the name's shape is the only
    // thing left to stop the query.
    void showing(const QString& fullName)
    {
        GHRepo odd = pushable(fullName);
        repos.setRepos({odd});
        repos.setSelectedRepo(fullName);
    }
};

TEST_P(RecentPushLoad, MissingPreconditionsEmptyTheListAndFailuresKeepIt)
{
    answer(reply({ref(QStringLiteral("feature"), QStringLiteral("a1"))}));
    GetParam().arrange(*this);
    // Set after arrange, because changing the selection empties the list and would leave nothing
    // for the load to keep or clear.
    compose.setRecentPushes(earlier());
    finish(compose.loadRecentPushes());
    EXPECT_EQ(compose.recentPushes(), GetParam().empties ? QList<RecentPush>{} : earlier());
    settle();
    EXPECT_EQ(sentGraphQL().size(), GetParam().asks ? 1 : 0);
}

// The two flags separate four outcomes. A missing precondition sends nothing and empties the list;
// a name that is not owner/name sends nothing and keeps it; an error or unusable reply keeps it
// after asking; and a good reply with nothing to offer empties it.
INSTANTIATE_TEST_SUITE_P(Cases, RecentPushLoad,
    ::testing::Values(LoadCase{"noClient", [](RecentPushLoad& t) { t.signOut(); }, false, true},
        LoadCase{"noSignedInUser", [](RecentPushLoad& t) { t.withoutMe(); }, false, true},
        LoadCase{"anEmptyLogin", [](RecentPushLoad& t) { t.withLogin(QString()); }, false, true},
        LoadCase{"noPermissions", [](RecentPushLoad& t) { t.withPermissions(std::nullopt); }, false, true},
        LoadCase{"noPushFlag",
            [](RecentPushLoad& t) {
                // The other permission is granted here, yet an unset push flag still counts as not
                // allowed.
                t.withPermissions(GHRepo::Permissions{true, std::nullopt});
            },
            false, true},
        LoadCase{"pushRefused",
            [](RecentPushLoad& t) {
                t.withPermissions(GHRepo::Permissions{true, false});
            },
            false, true},
        LoadCase{"noRepositories", [](RecentPushLoad& t) { t.withoutRepositories(); }, false, true},
        LoadCase{"aNameWithoutOwner", [](RecentPushLoad& t) { t.showing(QStringLiteral("app")); }, false, false},
        LoadCase{
            "aNameOfThreePieces", [](RecentPushLoad& t) { t.showing(QStringLiteral("octo/app/x")); }, false, false},
        LoadCase{"aGraphQLError",
            [](RecentPushLoad& t) {
                t.answer(QJsonObject{{"data", QJsonValue::Null},
                    {"errors", QJsonArray{QJsonObject{{"message", "Something went wrong"}}}}});
            },
            true, false},
        LoadCase{"aRepositoryGitHubDoesNotShow",
            [](RecentPushLoad& t) {
                t.answer(QJsonObject{{"data", QJsonObject{{"repository", QJsonValue::Null}}}});
            },
            true, false},
        LoadCase{"aNodeWithoutItsCount",
            [](RecentPushLoad& t) {
                // One node without associatedPullRequests spoils the whole reply, so the load
                // counts as failed and not as an empty result.
                t.answer(t.reply({QJsonObject{{"name", "feature"}, {"target", QJsonValue::Null}}}));
            },
            true, false},
        LoadCase{"nothingOffered",
            [](RecentPushLoad& t) { t.answer(t.reply({t.ref(QStringLiteral("feature"), QStringLiteral("a1"), 1)})); },
            true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecentPushesTest, HidingAPushKeysItToTheShownRepositoryAndDropsTheBranch)
{
    // The branch feature appears twice with different heads, so dismissing a1 must also remove the
    // a0 entry. Both go in a single change signal.
    compose.setRecentPushes({{QStringLiteral("feature"), QStringLiteral("a1"), QStringLiteral("2026-01-01T10:00:00Z")},
        {QStringLiteral("other"), QStringLiteral("b1"), QStringLiteral("2026-01-01T09:00:00Z")},
        {QStringLiteral("feature"), QStringLiteral("a0"), QStringLiteral("2026-01-01T08:00:00Z")}});
    int changes = 0;
    QObject::connect(&compose, &Compose::recentPushesChanged, [&changes] { ++changes; });
    compose.dismissPush(QStringLiteral("feature"), QStringLiteral("a1"));
    EXPECT_EQ(branches(), QStringList{"other"});
    EXPECT_EQ(changes, 1);

    // A selection that names no repository keys it to the first one.
    repos.setSelectedRepo(QStringLiteral("gone/away"));
    compose.dismissPush(QStringLiteral("other"), QStringLiteral("b1"));
    EXPECT_EQ(dismissedPushes(Defaults::shared()), (QStringList{"octo/app#feature@a1", "octo/app#other@b1"}));
    EXPECT_TRUE(branches().isEmpty());

    // Without repositories nothing is stored or dropped.
    compose.setRecentPushes(earlier());
    repos.setRepos({});
    compose.dismissPush(QStringLiteral("earlier"), QStringLiteral("e1"));
    EXPECT_EQ(dismissedPushes(Defaults::shared()).size(), 2);
    EXPECT_EQ(compose.recentPushes(), earlier());
}

TEST_F(RecentPushesTest, AHiddenPushComesBackWithANewCommitOrOnceItsKeyIsCutFromTheStore)
{
    answer(reply(
        {ref(QStringLiteral("feature"), QStringLiteral("a1")), ref(QStringLiteral("other"), QStringLiteral("b1"))}));
    finish(compose.loadRecentPushes());
    compose.dismissPush(QStringLiteral("feature"), QStringLiteral("a1"));
    // The reply still contains feature at a1, so only the stored key can keep it out of the list.
    finish(compose.loadRecentPushes());
    EXPECT_EQ(branches(), QStringList{"other"});

    // Hidden in another repository, the same branch and head are offered here.
    compose.dismissPush(QStringLiteral("other"), QStringLiteral("b1"));
    repos.setSelectedRepo(QStringLiteral("octo/other"));
    finish(compose.loadRecentPushes());
    EXPECT_EQ(branches(), (QStringList{"feature", "other"}));
    repos.setSelectedRepo(QStringLiteral("octo/app"));

    // The new head makes the key octo/app#feature@a2, which is not stored, while other is still at
    // b1 and stays hidden.
    answer(reply(
        {ref(QStringLiteral("feature"), QStringLiteral("a2")), ref(QStringLiteral("other"), QStringLiteral("b1"))}));
    finish(compose.loadRecentPushes());
    EXPECT_EQ(branches(), QStringList{"feature"});

    // 199 later dismissals leave the first one written stored; the 200th cuts it.
    answer(reply({ref(QStringLiteral("feature"), QStringLiteral("a1"))}));
    // Two keys are already stored, so these 198 distinct ones bring the total to 200 and
    // feature@a1 is still the oldest. One more exceeds the limit and pushes it out, after which
    // the same head is offered again.
    for (int i = 0; i < 198; ++i)
        storeDismissal(Defaults::shared(), QStringLiteral("octo/app#b%1@s").arg(i));
    finish(compose.loadRecentPushes());
    EXPECT_TRUE(branches().isEmpty());
    storeDismissal(Defaults::shared(), QStringLiteral("octo/app#last@s"));
    finish(compose.loadRecentPushes());
    EXPECT_EQ(branches(), QStringList{"feature"});
}

} // namespace recent_pushes_integration_test
} // namespace
