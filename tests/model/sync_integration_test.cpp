#include "support/fake_login_shell.h"
#include "support/stand_in_outage.h"
#include "inbox/inbox_cache.h"
#include "support/manual_clock.h"
#include "support/no_stored_selection.h"
#include "root/app_model.h"
#include "support/fake_programs.h"
#include "support/api_stand_in.h"
#include "support/records.h"
#include "support/task_wait.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace sync_integration_test {

const QString app = QStringLiteral("sync/app");
const QString lib = QStringLiteral("sync/lib");
// The open and the closed list are both requested from this path and differ only in their query,
// so one route has to answer both.
const QString appIssues = QStringLiteral("/repos/sync/app/issues");

StandInReply issues(const QJsonArray& items, const HttpHeaderList& headers = {})
{
    return StandIn::json(200, items, headers);
}

// A request without a state, or with another one, is answered as the closed list.
bool isOpenRequest(const RecordedRequest& request)
{
    return request.queryItem(QStringLiteral("state")) == QStringLiteral("open");
}

// Answers the open and the closed list of a repository.
GitHubStandIn::Handler openAndClosed(QJsonArray open, QJsonArray closed, HttpHeaderList headers = {})
{
    // Captures copies, as the handler runs after this function has returned. Both lists carry the
    // same headers.
    return [=](const RecordedRequest& request) { return issues(isOpenRequest(request) ? open : closed, headers); };
}

// A model with a client and the repositories sync/app and sync/lib.
class SyncTest : public ::testing::Test, private NoStoredSelection {
protected:
    // The members, model included, are built before this body runs, so the request record starts
    // empty after their construction. No user is set here, which keeps the waiting searches out of
    // the passes unless a test sets one.
    SyncTest()
    {
        apiStandIn().clearRequests();
        // An earlier test may have left this file behind.
        QFile::remove(inboxCachePath());
        model.session().setGh(GitHub(QStringLiteral("sync-token")));
        repos.setRepos({Records::repo(app), Records::repo(lib)});
        // Both routes answer with empty lists, so a test needs to replace only the route it is
        // about.
        apiStandIn().route("GET", appIssues, issues({}));
        apiStandIn().route("GET", QStringLiteral("/notifications"), StandIn::json(200, QJsonArray{}));
    }
    // The body runs before the members are destroyed, so the model is still whole while its queued
    // writes are flushed.
    ~SyncTest() override { model.fileWriter().flush(); }

    QList<qint64> numbers() const
    {
        QList<qint64> out;
        for (const Conversation& item : repos.conversations())
            out.append(item.number);
        return out;
    }

    // The paths of the requests, in the order they came.
    static QStringList paths()
    {
        QStringList out;
        for (const RecordedRequest& request : apiStandIn().requests())
            out.append(request.path);
        return out;
    }

    // A gh that prints a fresh token, which only the sync retry after a
    // sign-in failure asks for.
    FakePrograms fakes;
    FakeLoginShell loginShell{fakes};
    // The output ends in a newline, as a command's output does, while the token expected from it
    // later has none.
    const QString ghPath =
        fakes.add({.name = QStringLiteral("gh"), .standardOutput = "gho_fresh\n", .recordArguments = true});
    ManualClock clock;
    // Declared after clock and ghPath because its setup uses both. Members are destroyed in
    // reverse order, so the clock the model points to outlives it.
    AppModel model{
        AppModel::Setup{.clock = &clock, .showcase = QStringList{}, .ghOptions = GhOptions{.candidates = {ghPath}}}};
    Repositories& repos = model.repositories();
};

// The open list gives #1 and, on its second page, #7; the closed list gives #7 and #3. The second
// #7 is dropped, and sorting by update time puts #7 and #3 (January 4) before #1 (January 2). Had
// the closed copy of #7 won, its state would read closed.
TEST_F(SyncTest, FetchConversationsJoinsBothListsOnceNewestFirst)
{
    // This link holds only the page number, yet the queries checked below have page=2 together
    // with state, sort and per_page. A client that requested the link as it stands would send no
    // state and be given the closed list here.
    const QString next = apiStandIn().baseUrl() + QStringLiteral("repos/sync/app/issues?page=2");
    apiStandIn().route("GET", appIssues, [&](const RecordedRequest& request) {
        if (!isOpenRequest(request))
            return issues({Records::issueJson(7, QStringLiteral("closed"), QStringLiteral("2026-01-05T00:00:00Z"), app),
                Records::issueJson(3, QStringLiteral("closed"), QStringLiteral("2026-01-04T00:00:00Z"), app)});
        if (request.queryItem(QStringLiteral("page")) == QStringLiteral("1"))
            return issues({Records::issueJson(1, QStringLiteral("open"), QStringLiteral("2026-01-02T00:00:00Z"), app)},
                {{"Link", StandIn::linkHeader({{QStringLiteral("next"), next}})}});
        return issues(
            {Records::issueJson(7, QStringLiteral("open"), QStringLiteral("2026-01-04T00:00:00Z"), app, true)});
    });
    const QList<GHIssue> list = finish(Repositories::fetchConversations(GitHub(QStringLiteral("t")), app));

    // #7 closed between the requests: it shows once, as it was open. #3 and
    // #7 share a time and keep the order they were joined in.
    QList<std::pair<qint64, QString>> got;
    for (const GHIssue& issue : list)
        got.append({issue.number, issue.state});
    EXPECT_EQ(got, (QList<std::pair<qint64, QString>>{{7, "open"}, {3, "closed"}, {1, "open"}}));

    QStringList queries;
    for (const RecordedRequest& request : apiStandIn().requestsTo(appIssues))
        queries.append(QString::fromUtf8(request.rawQuery));
    // The two lists may be requested in either order, so the queries are sorted before they are
    // compared. The open list is read page by page, 100 at a time; the closed one is a single
    // request for 50.
    queries.sort();
    EXPECT_EQ(queries,
        QStringList({"page=1&per_page=100&sort=updated&state=open", "page=2&per_page=100&sort=updated&state=open",
            "per_page=50&sort=updated&state=closed"}));
}

// One list fails at a time while the other succeeds, and the status tells which error came
// through: 502 from the open list, 503 from the closed one. Half a result is never returned as if
// it were the whole.
TEST_F(SyncTest, FetchConversationsThrowsTheFailingRequestsErrorAndRefusesNamesThatAreNoRepository)
{
    apiStandIn().route("GET", appIssues, [](const RecordedRequest& request) {
        return isOpenRequest(request) ? StandIn::errorReply(502, QStringLiteral("Open list down")) : issues({});
    });
    const GitHubError open = failureOf<GitHubError>(Repositories::fetchConversations(GitHub(QStringLiteral("t")), app));
    ASSERT_TRUE(open.as<GitHubError::Http>());
    EXPECT_EQ(open.as<GitHubError::Http>()->status, 502);

    apiStandIn().route("GET", appIssues, [](const RecordedRequest& request) {
        return isOpenRequest(request) ? issues({}) : StandIn::errorReply(503, QStringLiteral("Closed list down"));
    });
    const GitHubError closed =
        failureOf<GitHubError>(Repositories::fetchConversations(GitHub(QStringLiteral("t")), app));
    ASSERT_TRUE(closed.as<GitHubError::Http>());
    EXPECT_EQ(closed.as<GitHubError::Http>()->status, 503);

    // From here on the record covers only the refused names. They must fail with a message before
    // anything is sent, as a name becomes part of the request path and one with ".." would lead
    // elsewhere.
    apiStandIn().clearRequests();
    for (const QString& name : {QString(), QStringLiteral("owner"), QStringLiteral("../user"), QStringLiteral("a/b/c"),
             QStringLiteral("octo/..")}) {
        SCOPED_TRACE(name.toStdString());
        const GitHubError refused =
            failureOf<GitHubError>(Repositories::fetchConversations(GitHub(QStringLiteral("t")), name));
        EXPECT_TRUE(refused.as<GitHubError::Message>());
    }
    EXPECT_TRUE(apiStandIn().requests().isEmpty());
}

// A sync stores the list, the time and the rate limit reading together, and a later failure must
// leave the list in place.
TEST_F(SyncTest, SyncStoresTheCurrentRepositorysConversationsAndTheRateLimitReading)
{
    const QDateTime reset = QDateTime::fromSecsSinceEpoch(1'900'000'000, Qt::UTC);
    apiStandIn().route("GET", appIssues,
        openAndClosed(
            {Records::issueJson(2, QStringLiteral("open"), QStringLiteral("2026-01-02T00:00:00Z"), app, true)},
            {Records::issueJson(1, QStringLiteral("closed"), QStringLiteral("2026-01-01T00:00:00Z"), app)},
            StandIn::rateLimitHeaders(4321, 5000, reset.toSecsSinceEpoch())));
    repos.setSelectedRepo(QStringLiteral("sync/missing")); // not among the repositories: the first one syncs
    QSignalSpy refreshing(&repos, &Repositories::refreshingChanged);
    finish(repos.sync());

    EXPECT_EQ(numbers(), QList<qint64>({2, 1}));
    EXPECT_TRUE(repos.conversations().first().isPR);
    EXPECT_TRUE(repos.conversationsLoaded());
    EXPECT_EQ(repos.lastSync(), clock.now());
    EXPECT_FALSE(repos.refreshing());
    // One change when the refresh begins and one when it ends.
    EXPECT_EQ(refreshing.count(), 2);
    ASSERT_TRUE(repos.rateLimit());
    EXPECT_EQ(repos.rateLimit()->remaining, 4321);
    EXPECT_EQ(repos.rateLimit()->reset, reset);

    // Every sync copies the reading again, a failed one too.
    apiStandIn().route("GET", appIssues, StandIn::errorReply(500, QStringLiteral("Down")));
    finish(repos.sync());
    EXPECT_EQ(numbers(), QList<qint64>({2, 1})); // the last good list stays
    ASSERT_TRUE(repos.rateLimit());
    // Compared with the shared reading and not with 4321, since the point is that the copy is up
    // to date, whatever the reading is by then.
    EXPECT_EQ(repos.rateLimit(), RateLimit::shared().last());
}

// Each sync lacks one thing: the first has repositories but no client, the second a client but no
// repositories. Neither may signal a refresh, send a request or book a failure.
TEST_F(SyncTest, SyncDoesNothingWithoutAClientOrARepository)
{
    QSignalSpy refreshing(&repos, &Repositories::refreshingChanged);
    model.session().setGh(std::nullopt);
    finish(repos.sync());
    model.session().setGh(GitHub(QStringLiteral("t")));
    repos.setRepos({});
    finish(repos.sync());
    EXPECT_EQ(refreshing.count(), 0);
    EXPECT_TRUE(apiStandIn().requests().isEmpty());
    EXPECT_FALSE(repos.syncFailure());
}

// The answers for sync/app arrive when sync/lib is already selected. Storing them would show one
// repository's conversations under another's name, so neither the list nor the sync time is set.
// It is no failure either, and the refreshing flag must still fall back.
TEST_F(SyncTest, AListForARepositoryNoLongerShownIsDropped)
{
    apiStandIn().route("GET", appIssues, [&](const RecordedRequest& request) {
        // The user picks the other repository while the requests run.
        repos.setSelectedRepo(lib);
        return issues(isOpenRequest(request)
                ? QJsonArray{Records::issueJson(4, QStringLiteral("open"), QStringLiteral("2026-01-01T00:00:00Z"), app)}
                : QJsonArray{});
    });
    finish(repos.sync());
    EXPECT_TRUE(repos.conversations().isEmpty());
    EXPECT_FALSE(repos.conversationsLoaded());
    EXPECT_FALSE(repos.lastSync());
    EXPECT_FALSE(repos.refreshing());
    EXPECT_FALSE(repos.syncFailure());
}

// Two offline failures in a row wait 5 and then 10 seconds. The wait depends on the kind as well:
// after the reset, the first failure with a 500 already waits 10 seconds.
TEST_F(SyncTest, FailedSyncsBackOffAndAGoodOneResetsTheRow)
{
    {
        StandInOutage outage;
        finish(repos.sync());
        EXPECT_EQ(repos.syncFailure(), StartFailure::offline());
        EXPECT_EQ(repos.syncAttempts(), 1);
        EXPECT_EQ(repos.syncRetryAt(), clock.now().addSecs(5));
        finish(repos.sync());
        EXPECT_EQ(repos.syncAttempts(), 2);
        EXPECT_EQ(repos.syncRetryAt(), clock.now().addSecs(10));
        EXPECT_TRUE(repos.syncError() && !repos.syncError()->isEmpty());
    }
    // The pending retry runs at its time and succeeds.
    apiStandIn().clearRequests();
    // The second failure's retry replaces the first one's. Were the first still pending, its 5
    // seconds would be over within these 9999 ms and requests would show up. One more millisecond
    // completes the 10 seconds.
    clock.advance(9999);
    EXPECT_TRUE(apiStandIn().requests().isEmpty());
    clock.advance(1);
    EXPECT_TRUE(repos.syncing());
    ASSERT_TRUE(waitUntil([&] { return !repos.syncing(); }));
    // One request for the open list and one for the closed.
    EXPECT_EQ(apiStandIn().requestsTo(appIssues).size(), 2);
    EXPECT_FALSE(repos.syncFailure());
    EXPECT_FALSE(repos.syncError()) << repos.syncError().value_or(QString()).toStdString();
    EXPECT_FALSE(repos.syncRetryAt());
    EXPECT_EQ(repos.syncAttempts(), 0);
    EXPECT_EQ(repos.lastSync(), clock.now());

    // The next failure starts the row again; a good sync calls its retry off.
    apiStandIn().route("GET", appIssues, StandIn::errorReply(500, QStringLiteral("Down")));
    finish(repos.sync());
    EXPECT_EQ(repos.syncFailure()->kind, StartFailure::Kind::other);
    EXPECT_EQ(repos.syncRetryAt(), clock.now().addSecs(10));
    apiStandIn().route("GET", appIssues, issues({}));
    finish(repos.sync());
    apiStandIn().clearRequests();
    // Five minutes go far past the 10 seconds booked. Polling was not started, so any request here
    // could only come from the retry that was called off.
    clock.advance(60'000 * 5);
    EXPECT_TRUE(apiStandIn().requests().isEmpty());
}

// The wait starts again only when a pass is over, so the clock may move on only after the next
// wait is pending. Advancing earlier would use up the minute before the pass had begun to wait for
// it.
TEST_F(SyncTest, ThePollSyncsSearchesAndLoadsNotificationsEverySixtySecondsAfterThePassEnds)
{
    // With a user the waiting searches run too: seven at once.
    model.session().setMe(GHUser{.login = QStringLiteral("mona"), .avatarUrl = std::nullopt});
    apiStandIn().route(
        "GET", QStringLiteral("/search/issues"), StandIn::json(200, QJsonObject{{"items", QJsonArray{}}}));
    const QString search = QStringLiteral("/search/issues");
    // The order can be compared exactly because each stage ends before the next one starts, and
    // the requests within a stage share a path, so their own order does not show.
    const QStringList onePass = QStringList{appIssues, appIssues} + QStringList(7, search)
        + QStringList{QStringLiteral("/notifications"), QStringLiteral("/notifications")};
    model.startPolling();
    model.startPolling(); // replaces the first: still one pass a minute
    clock.advance(59'999);
    EXPECT_TRUE(apiStandIn().requests().isEmpty());

    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        apiStandIn().clearRequests();
        // Each pass reports another remainder, 4999 and then 4998, which shows that the reading
        // was stored anew.
        apiStandIn().route(
            "GET", appIssues, openAndClosed({}, {}, StandIn::rateLimitHeaders(5000 - pass, 5000, 1'900'000'000)));
        // The first pass lacks only 1 ms, as 59,999 have gone by already; the second needs its
        // full minute.
        clock.advance(pass == 1 ? 1 : 60'000);
        ASSERT_TRUE(waitUntil([] { return apiStandIn().requestsTo(QStringLiteral("/notifications")).size() == 2; }));
        // The next wait, and the stack bases' wait after the lists were written.
        ASSERT_TRUE(waitUntil([&] { return clock.pendingCount() == 2; }));
        EXPECT_EQ(paths(), onePass);
        EXPECT_EQ(repos.rateLimit()->remaining, 5000 - pass);
    }
}

// A sync that fails within the poll books its own retry, which runs apart from the poll's minute.
TEST_F(SyncTest, AFailingPollPassIsBookedAndRetriedAndACancelledPollEndsAtOnce)
{
    apiStandIn().route("GET", appIssues, StandIn::errorReply(500, QStringLiteral("Down")));
    model.startPolling();
    clock.advance(60'000);
    // The pass goes on to the notifications although the sync before them failed.
    ASSERT_TRUE(waitUntil([] { return apiStandIn().requestsTo(QStringLiteral("/notifications")).size() == 2; }));
    EXPECT_EQ(repos.syncFailure()->kind, StartFailure::Kind::other);
    EXPECT_EQ(repos.syncRetryAt(), clock.now().addSecs(10));

    apiStandIn().clearRequests();
    apiStandIn().route("GET", appIssues, issues({}));
    // The next pass is not due for a minute, so the two requests after these 10 seconds belong to
    // the retry.
    clock.advance(10'000);
    ASSERT_TRUE(waitUntil([&] { return !repos.syncing(); }));
    EXPECT_EQ(apiStandIn().requestsTo(appIssues).size(), 2);
    EXPECT_FALSE(repos.syncFailure());

    model.stopPolling();
    apiStandIn().clearRequests();
    // Two minutes would have held at least one more pass.
    clock.advance(120'000);
    EXPECT_TRUE(apiStandIn().requests().isEmpty());
}

// retrySyncNow asks gh for a new token only after a sign-in failure.
class RetrySyncTest : public SyncTest { };

// The new token must be in place before the first request leaves, which the Authorization header
// shows. The syncing flag changes just twice, on and off, so asking gh and syncing look like one
// step to the user.
TEST_F(RetrySyncTest, ARefusedTokenIsAskedForAgainBeforeTheSync)
{
    repos.setSyncFailure(StartFailure::tokenRejected());
    QSignalSpy syncing(&repos, &Repositories::syncingChanged);
    finish(repos.retrySyncNow());
    EXPECT_EQ(fakes.invocations(QStringLiteral("gh")).size(), 1);
    EXPECT_EQ(model.session().gh()->token, QStringLiteral("gho_fresh"));
    EXPECT_EQ(apiStandIn().requestsTo(appIssues).first().header("Authorization"), "Bearer gho_fresh");
    EXPECT_EQ(syncing.count(), 2);
    EXPECT_FALSE(repos.syncing());
    EXPECT_FALSE(repos.syncFailure());
}

// Being offline says nothing against the token, so gh is not run and the request carries the old
// one.
TEST_F(RetrySyncTest, AfterAnOfflineFailureTheTokenIsKept)
{
    repos.setSyncFailure(StartFailure::offline());
    finish(repos.retrySyncNow());
    EXPECT_TRUE(fakes.invocations(QStringLiteral("gh")).isEmpty());
    EXPECT_EQ(apiStandIn().requestsTo(appIssues).first().header("Authorization"), "Bearer sync-token");
}

// With no new token to be had, the sync still runs with the old one. The failure booked is the one
// from its own 401, tokenRejected, and not the signedOut set before; its first retry waits 15
// seconds.
TEST_F(RetrySyncTest, AGhThatFailsLeavesTheClientAndTheSyncIsBookedOnItsOwn)
{
    // Takes the place of the fixture's gh, which would have printed a token.
    fakes.add({.name = QStringLiteral("gh"), .exitCode = 1});
    apiStandIn().route("GET", appIssues, StandIn::errorReply(401, QStringLiteral("Bad credentials")));
    repos.setSyncFailure(StartFailure::signedOut());
    finish(repos.retrySyncNow());
    EXPECT_EQ(model.session().gh()->token, QStringLiteral("sync-token"));
    EXPECT_EQ(repos.syncFailure(), StartFailure::tokenRejected());
    EXPECT_EQ(repos.syncRetryAt(), clock.now().addSecs(15));
}

} // namespace sync_integration_test
} // namespace
