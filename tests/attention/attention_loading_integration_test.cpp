#include "attention/attention.h"

#include "core/spawn.h"
#include "github/iso_date.h"
#include "root/app_model.h"
#include "support/api_stand_in.h"
#include "support/graphql_schema.h"
#include "support/log_capture.h"
#include "support/manual_clock.h"
#include "support/records.h"
#include "support/task_wait.h"
#include "standin/stand_in_gate.h"

#include <gtest/gtest.h>

namespace {

const QString graphql = QStringLiteral("/graphql");

// One repository with a failing default branch, as the query's reply names it.
QJsonObject failing(const QString& fullName)
{
    // The failure is stated twice because the two play different parts: the rollup's state decides
    // whether the branch counts as failing, and the nodes supply the checks to list.
    const QJsonObject node{{"name", "build"}, {"conclusion", "FAILURE"}};
    const QJsonObject rollup{{"state", "FAILURE"}, {"contexts", QJsonObject{{"nodes", QJsonArray{node}}}}};
    return QJsonObject{{"nameWithOwner", fullName},
        {"defaultBranchRef", QJsonObject{{"name", "main"}, {"target", QJsonObject{{"statusCheckRollup", rollup}}}}}};
}

// Each key is an alias from the query, such as "r0", and a null under it gives no entry unless an
// error in the reply names that alias.
StandInReply data(const QJsonObject& aliases) { return StandIn::json(200, QJsonObject{{"data", aliases}}); }

class AttentionLoadingTest : public ::testing::Test {
protected:
    AttentionLoadingTest()
    {
        apiStandIn().clearRequests();
        model.session().setGh(GitHub(QStringLiteral("attention-token")));
        GHRepo app = Records::repo(QStringLiteral("att/app"));
        // Push permission and a recent push date are both needed for a candidate; without either,
        // a load would send nothing.
        app.permissions = GHRepo::Permissions{std::nullopt, true};
        app.pushedAt = IsoDate::format(clock.now().addDays(-2));
        model.repositories().setRepos({app});
        apiStandIn().route("POST", graphql, data({{"r0", failing("att/app")}}));
    }

    qsizetype queries() const { return apiStandIn().requestsTo(graphql).size(); }

    // Declared before the model, which keeps its address: members are built in this order and
    // destroyed in reverse, so the clock outlives its user.
    ManualClock clock;
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
    Attention& attention = model.attention();
};

TEST_F(AttentionLoadingTest, ALoadAsksOnceInFiveMinutesUnlessForced)
{
    finish(attention.load(false));
    ASSERT_EQ(queries(), 1);
    ASSERT_EQ(attention.attention().size(), 1);
    EXPECT_EQ(attention.attention()[0].repo, "att/app");
    EXPECT_EQ(attention.loadedAt(), clock.now());
    const QJsonObject body = QJsonDocument::fromJson(apiStandIn().requestsTo(graphql)[0].body).object();
    EXPECT_EQ(body.value("variables").toObject(), (QJsonObject{{"o0", "att"}, {"n0", "app"}}));

    // At 299 s the list is still fresh and nothing is sent. One more second makes exactly 300 s,
    // which already counts as stale, so the limit itself triggers the query.
    clock.advance(299'000);
    finish(attention.load(false));
    EXPECT_EQ(queries(), 1);
    clock.advance(1'000);
    finish(attention.load(false));
    EXPECT_EQ(queries(), 2);

    // The clock hasn't moved since the last load, so only the force flag can explain the third
    // query.
    apiStandIn().route("POST", graphql, data({{"r0", QJsonValue()}}));
    finish(attention.load(true));
    EXPECT_EQ(queries(), 3);
    EXPECT_TRUE(attention.attention().isEmpty());
}

TEST_F(AttentionLoadingTest, TheQueryForTheMostCandidatesIsValidWithItsVariables)
{
    QList<GHRepo> repos;
    // Twenty candidates are more than the fifteen one query takes, which makes the sent text as
    // long as it can get.
    for (int i = 0; i < 20; ++i) {
        GHRepo repo = Records::repo(QStringLiteral("att/app%1").arg(i));
        repo.permissions = GHRepo::Permissions{std::nullopt, true};
        repo.pushedAt = IsoDate::format(clock.now().addDays(-1));
        repos << repo;
    }
    model.repositories().setRepos(repos);
    finish(attention.load(true));
    ASSERT_EQ(queries(), 1);
    expectValidGraphQL(sentGraphQL());
}

TEST_F(AttentionLoadingTest, AFailedQueryKeepsTheListAndStillCountsAsALoad)
{
    finish(attention.load(false));
    apiStandIn().route("POST", graphql, StandIn::errorReply(502, QStringLiteral("Bad gateway")));
    // Makes the list stale, so the unforced load below really asks and meets the 502.
    clock.advance(300'000);
    {
        LogCapture log;
        finish(attention.load(false));
        const QStringList warnings = log.warnings("quillmore.attention");
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings[0].startsWith("The attention strip didn't load: ")) << warnings[0].toStdString();
        EXPECT_TRUE(warnings[0].contains("Bad gateway")) << warnings[0].toStdString();
    }
    EXPECT_EQ(queries(), 2);
    EXPECT_EQ(attention.attention().size(), 1);
    // The failure restarted the five minute window, so ten seconds later nothing is sent.
    // Otherwise each unforced load would ask a failing server again.
    clock.advance(10'000);
    finish(attention.load(false));
    EXPECT_EQ(queries(), 2);
}

TEST_F(AttentionLoadingTest, WithoutCandidatesTheListEmptiesAndNothingIsSent)
{
    finish(attention.load(false));
    const std::optional<QDateTime> loaded = attention.loadedAt();
    model.repositories().setRepos({Records::repo(QStringLiteral("att/readonly"))});
    // Beyond the window, so freshness can't be what holds the query back; the lack of candidates
    // is.
    clock.advance(400'000);
    finish(attention.load(false));
    EXPECT_EQ(queries(), 1);
    EXPECT_TRUE(attention.attention().isEmpty());
    // Nothing was asked, so the time stays that of the first load although the list was emptied.
    EXPECT_EQ(attention.loadedAt(), loaded);
}

TEST_F(AttentionLoadingTest, NothingIsSentWithoutAClientOrInShowcaseMode)
{
    model.session().setGh(std::nullopt);
    // Forced here and below, so the freshness window can't be the reason for sending nothing.
    finish(attention.load(true));
    AppModel showcase{AppModel::Setup{.clock = &clock, .showcase = QStringList{QStringLiteral("att/app")}}};
    showcase.session().setGh(GitHub(QStringLiteral("t")));
    // The showcase model gets a client and the same candidate, which leaves its mode as the only
    // difference.
    showcase.repositories().setRepos(model.repositories().repos());
    finish(showcase.attention().load(true));
    EXPECT_EQ(queries(), 0);
    EXPECT_TRUE(showcase.attention().attention().isEmpty());
}

TEST_F(AttentionLoadingTest, AStoredRefreshOfTheWaitingItemsLoadsAttention)
{
    // Storing the waiting items starts a load by itself, even for an empty set. The test holds no
    // task for it, hence the wait.
    model.inbox().setAllWaiting({});
    EXPECT_TRUE(waitUntil([&] { return attention.attention().size() == 1; }));
}

TEST_F(AttentionLoadingTest, AReRunToastsAndReloadsTwentySecondsLater)
{
    const QString rerun = QStringLiteral("/repos/att/app/actions/runs/77/rerun-failed-jobs");
    apiStandIn().route("POST", rerun, StandIn::json(201, QJsonObject{}));
    finish(attention.load(false));
    // Spawned and not finished here, because the test itself has to advance the clock that the
    // reload waits on.
    spawn(attention.rerunJobs(QStringLiteral("att/app"), 77), &attention, QStringLiteral("the re-run"));
    EXPECT_TRUE(waitUntil([&] { return model.overlays().toast() == QStringLiteral("Re-running the failed jobs"); }));
    // The reload waits on the model's clock, then forces a query.
    clock.advance(19'999);
    EXPECT_EQ(queries(), 1);
    clock.advance(1);
    // Only 20 s have passed since the first load, far below 300 s, so an unforced reload would
    // have sent nothing.
    EXPECT_TRUE(waitUntil([&] { return queries() == 2; }));

    apiStandIn().route("POST", rerun, StandIn::errorReply(403, QStringLiteral("Must have admin rights")));
    finish(attention.rerunJobs(QStringLiteral("att/app"), 77));
    EXPECT_TRUE(model.overlays().toast()->startsWith(QStringLiteral("Couldn't re-run: ")));
    EXPECT_TRUE(model.overlays().toast()->contains(QStringLiteral("Must have admin rights")));
    // Longer than the twenty second delay: a refused re-run schedules no reload, and the count
    // stays at two.
    clock.advance(30'000);
    EXPECT_EQ(queries(), 2);
}

TEST_F(AttentionLoadingTest, AReplyToAnOlderLoadThanTheLatestIsDropped)
{
    StandInGate gate;
    apiStandIn().route("POST", graphql, data({{"r0", failing("att/app")}})).holdUntil(gate);
    QCoro::Task<> first = attention.load(false);
    // The older request must have arrived before the route changes, or it would get the newer
    // reply.
    ASSERT_TRUE(waitUntil([&] { return queries() == 1; }));
    // An alert was dismissed meanwhile: the forced load finds nothing left.
    apiStandIn().route("POST", graphql, data({{"r0", QJsonValue()}}));
    finish(attention.load(true));
    EXPECT_TRUE(attention.attention().isEmpty());
    // Lets the older reply, which still carries a failing check, arrive last. It must not refill
    // the list that the newer load emptied.
    gate.open();
    finish(std::move(first));
    EXPECT_EQ(queries(), 2);
    EXPECT_TRUE(attention.attention().isEmpty());
}

TEST_F(AttentionLoadingTest, AReRunOfARepositoryNameThatIsNoPathSendsNothing)
{
    // The first name would climb out of the repository's path and the second has no name part.
    // Both stop before a request, and without a toast.
    finish(attention.rerunJobs(QStringLiteral("att/../../user"), 77));
    finish(attention.rerunJobs(QStringLiteral("att"), 77));
    EXPECT_TRUE(apiStandIn().requests().isEmpty());
    EXPECT_FALSE(model.overlays().toast());
}

TEST_F(AttentionLoadingTest, ARepositoryGitHubWouldNotAnswerForSaysSo)
{
    GHRepo app = model.repositories().repos().first();
    GHRepo sso = Records::repo(QStringLiteral("corp/vault"));
    sso.permissions = GHRepo::Permissions{std::nullopt, true};
    sso.pushedAt = IsoDate::format(clock.now().addDays(-1));
    model.repositories().setRepos({app, sso});
    const QString saml = QStringLiteral("Resource protected by organization SAML enforcement.");
    // The newer push is asked about first: "r0".
    apiStandIn().route("POST", graphql,
        StandIn::json(200,
            QJsonObject{{"data", QJsonObject{{"r0", QJsonValue()}, {"r1", failing("att/app")}}},
                {"errors",
                    QJsonArray{QJsonObject{{"type", "FORBIDDEN"}, {"path", QJsonArray{"r0"}}, {"message", saml}}}}}));

    finish(attention.load(true));

    ASSERT_EQ(attention.attention().size(), 2);
    // The error's path names "r0", so its message becomes an entry for that candidate where a bare
    // null would give none. The answer under "r1" is kept beside it.
    EXPECT_EQ(attention.attention()[0], (RepoAttention{.repo = "corp/vault", .unreadable = saml}));
    EXPECT_EQ(attention.attention()[1].repo, "att/app");
    EXPECT_FALSE(attention.attention()[1].unreadable);
}

}
