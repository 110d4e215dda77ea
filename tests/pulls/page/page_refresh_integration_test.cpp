#include "support/page_fixture.h"

namespace {
// Its own names, apart from the files compiled with it.
namespace page_refresh_integration_test {

class Refresh : public PageTest {
protected:
    // Starts the page's task and waits for its load to end.
    void startPage()
    {
        makePage(pr);
        page->start();
        ASSERT_TRUE(waitUntil([this] { return page->data().checksLoaded(); }));
        settle();
    }

    // Moves the model's clock on and, when a cycle falls due, lets it run
    // to its last request (the gate's query) and the answer. Where none is
    // due, a short wait is room enough for one that wrongly starts.
    void advance(qint64 ms, bool cycleDue = true)
    {
        const qsizetype gates = gateQueries();
        clock.advance(ms);
        waitUntil([&] { return gateQueries() > gates; }, cycleDue ? 10000 : 500);
        settle();
        settle();
    }

    static qsizetype gateQueries() { return pageRequests().count(QStringLiteral("POST /graphql gate")); }

    static int pullReads()
    {
        int count = 0;
        for (const RecordedRequest& r : apiStandIn().requestsTo(QStringLiteral("/repos/octo/app/pulls/5"))) {
            if (!r.header("Accept").contains("diff"))
                ++count;
        }
        return count;
    }
};

TEST_F(Refresh, WaitsTenSecondsWhileSomethingIsExpectedToChangeElseSixty)
{
    struct Case {
        const char* name;
        QList<QJsonObject> runs;
        QJsonValue mergeable;
        bool queued;
        qint64 wait;
    };
    const QJsonObject passed = checkRun("build", "completed", "success");
    const QJsonObject running = checkRun("build", "in_progress", QJsonValue());
    const Case cases[] = {
        {"all settled", {passed}, true, false, 60'000},
        {"a check runs", {running}, true, false, 10'000},
        {"the merge state is not computed yet", {passed}, QJsonValue(), false, 10'000},
        {"in the merge queue", {passed}, true, true, 10'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        routeChecks(QStringLiteral("abc"), c.runs);
        routePull(pullJson(QStringLiteral("abc"), c.mergeable));
        queued = c.queued;
        startPage();
        EXPECT_EQ(page->data().refreshInterval(), c.wait);
        const int before = pullReads();
        advance(c.wait - 1, false);
        EXPECT_EQ(pullReads(), before) << "nothing before the wait is over";
        advance(1);
        EXPECT_EQ(pullReads(), before + 1);
        page->stop();
        advance(60'000, false);
        EXPECT_EQ(pullReads(), before + 1) << "a stopped page asks nothing more";
    }
}

TEST_F(Refresh, FinishedChecksAreToldOnlyForTheSameHead)
{
    const QJsonObject running = checkRun("build", "in_progress", QJsonValue());
    const QJsonObject failed = checkRun("build", "completed", "failure");
    routeCheckSequence(QStringLiteral("abc"), {{running}, {running}, {failed}});
    QList<bool> notices;
    startPage();
    QObject::connect(&page->data(), &ConversationData::checksFinished, page.get(),
        [&](const QString& repo, qint64 number, const QString&, bool failed) {
            EXPECT_EQ(repo, QStringLiteral("octo/app"));
            EXPECT_EQ(number, 5);
            notices.append(failed);
        });
    advance(10'000);
    EXPECT_TRUE(notices.isEmpty()) << "still running";
    advance(10'000);
    EXPECT_EQ(notices, QList<bool>{true});
    EXPECT_EQ(toast(), QStringLiteral("1 check failed on #5"));
    EXPECT_EQ(page->data().refreshInterval(), 60'000);
    page->stop();

    // A push while checks run: the new head's checks are not the same run.
    model.overlays().dismissToast();
    notices.clear();
    routeCheckSequence(QStringLiteral("abc"), {{running}});
    routeCheckSequence(QStringLiteral("def"), {{checkRun("build", "completed", "success")}});
    routePull(QList<StandInReply>{StandIn::json(200, pullJson()), StandIn::json(200, pullJson(QStringLiteral("def")))});
    pullAnswers = 0;
    startPage();
    QObject::connect(
        &page->data(), &ConversationData::checksFinished, page.get(), [&](auto&&...) { notices.append(true); });
    advance(10'000);
    EXPECT_EQ(page->data().checksSHA(), QStringLiteral("def"));
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(toast(), QString());
}

TEST_F(Refresh, APassingRunTellsThatChecksPassed)
{
    routeCheckSequence(QStringLiteral("abc"),
        {{checkRun("build", "in_progress", QJsonValue())}, {checkRun("build", "completed", "success")}});
    startPage();
    advance(10'000);
    EXPECT_EQ(toast(), QStringLiteral("Checks passed on #5"));
}

TEST_F(Refresh, LeavingTheQueueSaysWhy)
{
    queued = true;
    startPage();
    ASSERT_TRUE(page->data().gate()->queued);
    queued = false;
    // The reason comes with the gate's last removal event.
    MergeGate left = *page->data().gate();
    left.queued.reset();
    left.removedBecause = QStringLiteral("a required check failed");
    page->data().setGate(left);
    EXPECT_EQ(toast(), QStringLiteral("#5 left the merge queue: a required check failed"));
}

// One open page left alone for an hour of the model's clock with nothing
// changing on GitHub: how many requests it makes, and how many of them the
// ETags turn into 304s, which do not count against the hourly allowance.
TEST_F(Refresh, AnIdleHourCostsSixtyCyclesAndOnlyTheGateQueriesCount)
{
    apiStandIn()
        .route("GET", QStringLiteral("/repos/octo/app/pulls/5"),
            [this](const RecordedRequest& request) {
                return request.header("Accept").contains("diff") ? StandIn::statusOnly(200, diffText)
                                                                 : StandIn::json(200, pullJson());
            })
        .withETag("\"p1\"");
    apiStandIn()
        .route("GET", QStringLiteral("/repos/octo/app/commits/abc/check-runs"),
            StandIn::json(200, QJsonObject{{"total_count", 0}, {"check_runs", QJsonArray{}}}))
        .withETag("\"c1\"");
    apiStandIn()
        .route("GET", QStringLiteral("/repos/octo/app/commits/abc/status"),
            StandIn::json(200, QJsonObject{{"statuses", QJsonArray{}}}))
        .withETag("\"s1\"");
    apiStandIn()
        .route("GET", QStringLiteral("/repos/octo/app/rules/branches/main"), StandIn::json(200, QJsonArray{}))
        .withETag("\"r1\"");
    startPage();
    apiStandIn().clearRequests();
    for (int minute = 0; minute < 60; ++minute)
        advance(60'000);
    QMap<QString, int> kinds;
    int requests = 0;
    int revalidated = 0;
    for (const RecordedRequest& r : apiStandIn().requests()) {
        const QString kind = r.path == QLatin1String("/graphql") ? graphQLName(r) : r.path;
        if (!QStringList{"/repos/octo/app/pulls/5", "/repos/octo/app/commits/abc/check-runs",
                "/repos/octo/app/commits/abc/status", "/repos/octo/app/rules/branches/main", "gate"}
                 .contains(kind))
            continue; // the inbox's own refreshes
        ++kinds[kind];
        ++requests;
        if (r.hasHeader("If-None-Match"))
            ++revalidated;
    }
    // Each minute: the pull request, its check runs and statuses, the gate's
    // query and the base branch's rules beside it.
    for (auto it = kinds.cbegin(); it != kinds.cend(); ++it)
        EXPECT_EQ(it.value(), 60) << it.key().toStdString();
    EXPECT_EQ(requests, 60 * 5);
    EXPECT_EQ(revalidated, 60 * 4) << "every GET is revalidated and answered 304";
    std::printf("idle open page, one hour: %d requests, %d answered 304 by ETag, %d counted\n", requests, revalidated,
        requests - revalidated);
}

} // namespace page_refresh_integration_test
} // namespace
