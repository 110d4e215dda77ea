/*
 * Loads a page from prepared API answers and checks which requests leave, in what order, and what
 * the page keeps when some of them fail. Tests set their special routes before the load they are
 * meant for, then create the page and load it with loadPage(), data().load() or start(). A later
 * route for the same path replaces the earlier one, which is how a test changes GitHub's answer
 * between two loads of one page. Routes and recorded requests outlive a page, so tests that use
 * several pages reset what they need.
 */
#include "support/page_fixture.h"

#include "github/diff_parser.h"
#include "github/github_error.h"
#include "support/log_capture.h"

#include <algorithm>

namespace {
// Its own names, apart from the files compiled with it.
namespace page_loading_integration_test {

using Loading = PageTest;

TEST_F(Loading, TheFiveFirstRequestsLeaveTogetherThenTheFollowUpsOneAfterAnother)
{
    // Holds back the answers of the routes tied to it until open(), so that requests sent together
    // can be told from those that wait for an answer.
    StandInGate gate;
    for (const QString& path : {QStringLiteral("/repos/octo/app/issues/5/comments"),
             QStringLiteral("/repos/octo/app/pulls/5/reviews"), QStringLiteral("/repos/octo/app/pulls/5/comments")})
        routeList(path, QJsonArray{}).holdUntil(gate);
    // The pull request and its diff share one path and differ in the Accept header, so the three
    // lists and this route account for five requests.
    apiStandIn()
        .route("GET", QStringLiteral("/repos/octo/app/pulls/5"),
            [this](const RecordedRequest& request) {
                return request.header("Accept").contains("diff") ? StandIn::statusOnly(200, diffText)
                                                                 : StandIn::json(200, pullJson());
            })
        .holdUntil(gate);
    makePage(pr);
    // Started but not waited for: the answers are held, so waiting here would never end.
    QCoro::Task<> loading = page->data().load();
    ASSERT_TRUE(waitUntil([] { return pageRequests().size() == 5; }));
    settle();
    EXPECT_EQ(pageRequests().size(), 5) << "no follow-up leaves before the five have answered";
    QStringList first = pageRequests();
    // The five leave together, so their order among themselves isn't part of the check.
    first.sort();
    EXPECT_EQ(first,
        (QStringList{"GET /repos/octo/app/issues/5/comments", "GET /repos/octo/app/pulls/5",
            "GET /repos/octo/app/pulls/5 (diff)", "GET /repos/octo/app/pulls/5/comments",
            "GET /repos/octo/app/pulls/5/reviews"}));
    gate.open();
    finish(std::move(loading));

    // One after another; the checks' two sources and the gate's query with
    // its branch rules go out in pairs.
    const QStringList followUps = pageRequests().mid(5);
    const QStringList order{"GET /repos/octo/app/commits/abc/check-runs", "GET /repos/octo/app/compare/main...abc",
        "POST /graphql gate", "POST /graphql stack", "POST /graphql threads", "POST /graphql viewed",
        "GET /repos/octo/app", "GET /repos/octo/app/deployments"};
    // Compares neighbours by position. The contains() check has to come first, because indexOf()
    // gives -1 for a missing entry and -1 would pass as earlier than the next one.
    for (qsizetype i = 0; i < order.size(); ++i) {
        ASSERT_TRUE(followUps.contains(order[i])) << order[i].toStdString();
        if (i > 0) {
            EXPECT_LT(followUps.indexOf(order[i - 1]), followUps.indexOf(order[i])) << order[i].toStdString();
        }
    }
    EXPECT_EQ(followUps.size(), order.size() + 2) << "with the commit's statuses and the base branch's rules";
    EXPECT_EQ(page->data().pull()->head.sha, QStringLiteral("abc"));
    EXPECT_EQ(page->data().diff().size(), 4);
    EXPECT_EQ(page->data().checksSHA(), QStringLiteral("abc"));
    EXPECT_EQ(page->data().checks().size(), 1);
    EXPECT_EQ(page->data().behindBy(), 2);
    ASSERT_TRUE(page->data().gate());
    EXPECT_EQ(page->data().gate()->state, QStringLiteral("CLEAN"));
    // An empty list means the threads were read and there are none; no value would mean they
    // weren't read.
    EXPECT_EQ(page->data().threads(), QList<ReviewThread>{});
    EXPECT_EQ(page->data().viewedFiles().value("a.txt"), QStringLiteral("VIEWED"));
    EXPECT_TRUE(page->data().checksLoaded());
    EXPECT_EQ(page->data().loadError(), std::nullopt);
    EXPECT_TRUE(model.repositories().repoSettings().contains(QStringLiteral("octo/app")));
}

TEST_F(Loading, AnIssueAsksOnlyForItsCommentsAndAClosedPullSkipsGateAndStack)
{
    makePage(conversation(5, QStringLiteral("open"), false));
    loadPage();
    EXPECT_EQ(pageRequests(), QStringList{"GET /repos/octo/app/issues/5/comments"});
    EXPECT_FALSE(page->data().pull());
    EXPECT_FALSE(page->data().checksLoaded());
    EXPECT_EQ(page->data().refreshInterval(), 10'000) << "no pull request: the loop would hurry, but it never runs";
    // The cancellation passed here is one that nothing in the test triggers, so the task must end
    // by itself.
    finish(page->data().watchPull(Cancellation()));
    EXPECT_EQ(pageRequests().size(), 1) << "the refresh loop ends at once for an issue";

    // The recorded requests are shared by both pages; without this the issue's request would still
    // be among the lines read below.
    apiStandIn().clearRequests();
    makePage(conversation(5, QStringLiteral("closed")));
    loadPage();
    const QStringList lines = pageRequests();
    EXPECT_FALSE(lines.contains("POST /graphql gate"));
    EXPECT_FALSE(lines.contains("POST /graphql stack"));
    EXPECT_FALSE(lines.contains("GET /repos/octo/app/compare/main...abc")) << "a closed pull request is not behind";
    EXPECT_TRUE(lines.contains("POST /graphql threads"));
    EXPECT_TRUE(lines.contains("POST /graphql viewed"));
    EXPECT_TRUE(lines.contains("GET /repos/octo/app/commits/abc/check-runs"));
    EXPECT_FALSE(lines.contains("GET /repos/octo/app/deployments")) << "a closed pull request has no preview";
    EXPECT_FALSE(page->data().gate());
    EXPECT_TRUE(page->data().checksLoaded());
    const qsizetype before = apiStandIn().requests().size();
    finish(page->data().watchPull(Cancellation()));
    EXPECT_EQ(apiStandIn().requests().size(), before) << "no refresh loop for a closed pull request";
}

TEST_F(Loading, ThePreviewComesFromTheHeadsDeploymentElseFromABotAndAnOldOneClears)
{
    // Both sources are there for the first load, with different addresses, so the result shows
    // that the deployment wins over the bot's comment.
    routeList(QStringLiteral("/repos/octo/app/deployments"), QJsonArray{QJsonObject{{"id", 3}}});
    routeList(QStringLiteral("/repos/octo/app/deployments/3/statuses"),
        QJsonArray{QJsonObject{{"state", "success"}, {"environment_url", "https://deployed.test/"}}});
    routeList(QStringLiteral("/repos/octo/app/issues/5/comments"),
        QJsonArray{QJsonObject{{"id", 1}, {"user", QJsonObject{{"login", "deploy-bot[bot]"}}},
            {"body", "Preview ready: https://pr-5.vercel.app"}, {"created_at", "2026-01-01T00:00:00Z"}}});
    makePage(pr);
    loadPage();
    EXPECT_EQ(page->data().preview(), QStringLiteral("https://deployed.test/"));

    routeList(QStringLiteral("/repos/octo/app/deployments"), QJsonArray{});
    loadPage();
    EXPECT_EQ(page->data().preview(), QStringLiteral("https://pr-5.vercel.app"));

    // With both sources gone the preview must become empty, not stay as the last load left it. An
    // empty answer clears; it isn't treated like a failed request, which keeps the old data.
    routeList(QStringLiteral("/repos/octo/app/issues/5/comments"), QJsonArray{});
    loadPage();
    EXPECT_EQ(page->data().preview(), std::nullopt);
}

TEST_F(Loading, TheFirstFailureOfPullThenDiffThenCommentsBecomesTheLoadError)
{
    const StandInReply ok = StandIn::json(200, pullJson());
    const StandInReply broken = StandIn::errorReply(500, QStringLiteral("pull broke"));
    // A 406 for the diff is reported in the page's own words and its message is dropped, whereas
    // the 502 below keeps GitHub's message and code.
    const StandInReply tooLarge = StandIn::errorReply(406, QStringLiteral("too large"));
    const StandInReply diffBroken = StandIn::errorReply(502, QStringLiteral("diff broke"));
    const QString tooLargeText =
        QStringLiteral("This diff is too large for GitHub to send. Open it on GitHub to read it.");
    struct Case {
        const char* name;
        StandInReply pull;
        StandInReply diff;
        bool commentsFail;
        std::optional<QString> error;
    };
    // Several rows let more than one request fail at once, since a single failure couldn't show
    // the order. With the pull request and the comments both failing, the error of the pull
    // request is the one reported.
    const Case cases[] = {
        {"all well", ok, StandIn::statusOnly(200, diffText), false, std::nullopt},
        {"the pull first, even with a loaded diff", broken, StandIn::statusOnly(200, diffText), true,
            "GitHub: pull broke (500)"},
        {"the pull before a too-large diff", broken, tooLarge, false, "GitHub: pull broke (500)"},
        {"a too-large diff has its own words", ok, tooLarge, true, tooLargeText},
        {"the diff's own error", ok, diffBroken, true, "GitHub: diff broke (502)"},
        {"the comments last", ok, StandIn::statusOnly(200, diffText), true, "GitHub: comments broke (500)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        routePull(c.pull);
        routeDiff(c.diff);
        // A failing comments route from an earlier row would still be in place, so each row starts
        // by setting the working one.
        routeList(QStringLiteral("/repos/octo/app/issues/5/comments"), QJsonArray{});
        if (c.commentsFail)
            apiStandIn().route("GET", QStringLiteral("/repos/octo/app/issues/5/comments"),
                StandIn::errorReply(500, QStringLiteral("comments broke")));
        makePage(pr);
        loadPage();
        EXPECT_EQ(page->data().loadError(), c.error);
    }
}

// A diff far longer than the rows the page shows: the page keeps the rows it
// shows, each as it reads, and lets the downloaded text go.
TEST_F(Loading, ALongDiffKeepsItsShownRowsAndNotItsWholeText)
{
    // 400 files of 100 rows and 4 header lines each make 41,600 lines, about ten times the 4000
    // given to parseDiff below.
    QByteArray text;
    for (int file = 0; file < 400; ++file) {
        const QByteArray path = "src/part_" + QByteArray::number(file) + ".cpp";
        text +=
            "diff --git a/" + path + " b/" + path + "\n--- a/" + path + "\n+++ b/" + path + "\n@@ -1,100 +1,100 @@\n";
        for (int line = 0; line < 100; ++line)
            text += (line % 3 == 0          ? "+"
                            : line % 3 == 1 ? "-"
                                            : " ")
                + QByteArray("    const value = compute(index, options.depth) + offset; // row ")
                + QByteArray::number(file * 100 + line) + "\n";
    }
    routeDiff(StandIn::statusOnly(200, text));
    makePage(pr);
    loadPage();
    const QList<DiffLine>& diff = page->data().diff();
    ASSERT_EQ(diff, parseDiff(QString::fromUtf8(text), 4000));
    // The shown rows share pieces of a few lines' worth, not the whole text.
    qsizetype largest = 0;
    // capacity() tells the size of the memory block behind a row, not the row's length, so a short
    // row that still shares the full text would show up as huge. The text is close to 3 million
    // characters, so the limit is near 290,000.
    for (const DiffLine& line : diff)
        largest = std::max(largest, line.text.capacity());
    EXPECT_LT(largest, text.size() / 10);
}

TEST_F(Loading, AFailedFetchKeepsWhatAnEarlierLoadShowed)
{
    routeList(QStringLiteral("/repos/octo/app/issues/5/comments"),
        QJsonArray{QJsonObject{{"id", 1}, {"body", "hello"}, {"user", QJsonObject{{"login", "ana"}}},
            {"created_at", "2026-01-01T09:00:00Z"}}});
    makePage(pr);
    loadPage();
    ASSERT_EQ(page->data().comments().size(), 1);
    // Copies, taken before the second load, so there is something unchanged to compare with.
    const QList<DiffLine> diff = page->data().diff();
    const std::optional<GHPull> pull = page->data().pull();

    const StandInReply down = StandIn::errorReply(503, QStringLiteral("down"));
    routePull(down);
    routeDiff(down);
    for (const QString& path : {QStringLiteral("/repos/octo/app/issues/5/comments"),
             QStringLiteral("/repos/octo/app/pulls/5/reviews"), QStringLiteral("/repos/octo/app/pulls/5/comments")})
        apiStandIn().route("GET", path, down);
    // One route answers the gate, stack, threads and viewed files, since they share the GraphQL
    // path.
    apiStandIn().route("POST", QStringLiteral("/graphql"), down);
    apiStandIn().route("GET", QStringLiteral("/repos/octo/app/commits/abc/check-runs"), down);
    // Capture starts after the good load, so the warnings come from the failing one.
    LogCapture log;
    loadPage();
    EXPECT_EQ(page->data().loadError(), QStringLiteral("GitHub: down (503)"));
    // What the page shows no error for is told in the log.
    const QStringList warnings = log.warnings("quillmore.pulls");
    for (const char* part : {"reviews", "line comments", "merge gate", "review threads", "viewed files"})
        EXPECT_TRUE(warnings.contains(QStringLiteral("The %1 of octo/app#5 didn't load: GitHub: down (503)").arg(part)))
            << part << "\n"
            << warnings.join(u'\n').toStdString();
    // The pull request's own request failed too, yet its checks are still asked for, using the
    // head abc kept from the first load.
    EXPECT_TRUE(
        warnings.contains(QStringLiteral("repos/octo/app/commits/abc/check-runs didn't load: GitHub: down (503)")))
        << warnings.join(u'\n').toStdString();
    EXPECT_EQ(page->data().comments().size(), 1);
    EXPECT_EQ(page->data().diff(), diff);
    EXPECT_EQ(page->data().pull(), pull);
    EXPECT_TRUE(page->data().gate());
    EXPECT_EQ(page->data().viewedFiles().size(), 1);
}

TEST_F(Loading, WhatAStoppedPageFetchesIsDropped)
{
    StandInGate gate;
    apiStandIn()
        .route("GET", QStringLiteral("/repos/octo/app/pulls/5"),
            [this](const RecordedRequest& request) {
                return request.header("Accept").contains("diff") ? StandIn::statusOnly(200, diffText)
                                                                 : StandIn::json(200, pullJson());
            })
        .holdUntil(gate);
    makePage(pr);
    page->start();
    // Stopping has to happen while the answers are still outstanding, so the test waits until the
    // request has left.
    ASSERT_TRUE(waitUntil([] { return pageRequests().contains("GET /repos/octo/app/pulls/5"); }));
    page->stop();
    // The answers come now, after the stop. Storing them, or going on to the follow-ups, would
    // break the checks below.
    gate.open();
    settle();
    settle();
    EXPECT_FALSE(page->data().pull());
    EXPECT_TRUE(page->data().diff().isEmpty());
    EXPECT_FALSE(page->data().isRunning());
    EXPECT_FALSE(pageRequests().contains("GET /repos/octo/app/commits/abc/check-runs"));
}

TEST_F(Loading, APageStartedBeforeSignInLoadsOnceTheClientComes)
{
    const std::optional<GitHub> client = model.session().gh();
    model.session().setGh(std::nullopt);
    makePage(pr);
    page->start();
    settle();
    EXPECT_FALSE(pageRequests().contains("GET /repos/octo/app/pulls/5"));
    // Setting the client is enough to begin the load; start() isn't called a second time.
    model.session().setGh(client);
    ASSERT_TRUE(waitUntil([this] { return page->data().checksLoaded(); }));
    EXPECT_TRUE(page->data().pull());
    EXPECT_FALSE(page->data().diff().isEmpty());
}

TEST_F(Loading, AReloadOfAnotherConversationIsRefused)
{
    makePage(pr);
    Conversation other = conversation(6);
    // The number tells these conversations apart: 6 is refused and the page stays on 5.
    EXPECT_FALSE(page->data().setItem(other));
    EXPECT_EQ(page->data().item().number, 5);
    // Same conversation with a later updated time, which is accepted and begins a load without a
    // call to start().
    Conversation newer = pr;
    newer.updated = QStringLiteral("2026-01-02T10:00:00Z");
    EXPECT_TRUE(page->data().setItem(newer));
    ASSERT_TRUE(waitUntil([this] { return page->data().checksLoaded(); })) << "a newer version loads the page again";
}

TEST_F(Loading, ThreadsGitHubCouldNotReadStayUnknownAndSaySo)
{
    const QString failure = QStringLiteral("Something went wrong while executing your query.");
    // The handler holds its own copy of alive and looks at it before it uses this, so a request
    // that comes late doesn't reach into a fixture that is gone.
    apiStandIn().route(
        "POST", QStringLiteral("/graphql"), [this, alive = alive, failure](const RecordedRequest& request) {
            if (!*alive)
                return StandIn::json(404, QJsonObject{});
            const QString document = QJsonDocument::fromJson(request.body).object().value("query").toString();
            // Just the threads query fails; the others get the fixture's usual answers, so the one
            // blocker below comes from the threads.
            if (!document.contains(QLatin1String("reviewThreads")))
                return graphQL(request);
            // GitHub nulls the pull request around the threads it couldn't read.
            return StandIn::json(200,
                QJsonObject{{"data", QJsonObject{{"repository", QJsonObject{{"pullRequest", QJsonValue()}}}}},
                    {"errors",
                        QJsonArray{QJsonObject{{"path", QJsonArray{"repository", "pullRequest", "reviewThreads"}},
                            {"message", failure}}}}});
        });
    makePage(pr);
    LogCapture log;
    loadPage();
    EXPECT_EQ(page->data().threads(), std::nullopt) << "no list, not an empty one";
    EXPECT_EQ(page->data().threadsError(), failure);
    const QList<MergeGate::Blocker> blockers = page->data().blockers();
    ASSERT_EQ(blockers.size(), 1);
    EXPECT_EQ(blockers[0].text,
        "The conversations on the diff couldn't be read (Something went wrong while executing your query).");
    EXPECT_TRUE(blockers[0].soft) << "the clean gate's rules don't ask for resolved conversations";
    EXPECT_TRUE(
        log.warnings("quillmore.github")
            .contains("Part of a GraphQL reply couldn't be read (repository.pullRequest.reviewThreads): " + failure))
        << log.warnings("quillmore.github").join(u'\n').toStdString();

    // The next read that works clears it.
    apiStandIn().route("POST", QStringLiteral("/graphql"), [this, alive = alive](const RecordedRequest& request) {
        return *alive ? graphQL(request) : StandIn::json(404, QJsonObject{});
    });
    // Reloads the threads alone. An empty list now replaces the missing one, and the error goes
    // with it.
    finish(page->data().reloadThreads());
    EXPECT_EQ(page->data().threads(), QList<ReviewThread>{});
    EXPECT_EQ(page->data().threadsError(), std::nullopt);
}

} // namespace page_loading_integration_test
} // namespace
