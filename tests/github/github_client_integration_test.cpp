// The GitHub client against the loopback stand-in: requests as they go out,
// the ETag cache, failures and their texts, the status watcher's poke, the
// redirect rule, paged reads, GraphQL and raw text.

#include "client_test_support.h"

#include "github/api_transport.h"
#include "github/github.h"
#include "github/github_error.h"
#include "github/network_error.h"
#include "github/rate_limit.h"
#include "support/case_name.h"
#include "support/recording_stand_in.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <cmath>
#include <limits>

namespace {
// Its own names, apart from the files compiled with it.
namespace github_client_integration_test {

// The token gh is built with. The header tests expect it after "Bearer ", and the failure tests
// search error texts for it, so it has to stay a string that no expected description contains.
const QString secret = QStringLiteral("ghp_secret-token-1234");

// Builds list bodies whose items can be told apart: numbers(3, 2) gives [{"n":3},{"n":4}]. A count
// of zero or less gives an empty array.
QJsonArray numbers(int from, int count)
{
    QJsonArray items;
    for (int i = 0; i < count; ++i)
        items.append(QJsonObject{{QStringLiteral("n"), from + i}});
    return items;
}

// The inverse of numbers(). It keeps order and duplicates, so a comparison with its result also
// catches items that were swapped or read twice. An item without a numeric "n" reads as 0.
QList<int> numbersOf(const QList<QJsonObject>& items)
{
    QList<int> values;
    for (const QJsonObject& item : items)
        values.append(item.value(QStringLiteral("n")).toInt());
    return values;
}

class GitHubClientTest : public ApiStandInTest {
protected:
    // A route on the API stand-in that redirects to `target`.
    void redirectTo(const QString& path, const QString& target, int status = 302)
    {
        // The target may lie on another server. That is how tests lead gh, which is only given API
        // paths, to a port that refuses or stays silent.
        api->route("GET", path, StandIn::redirect(status, target));
    }

    // The transport is tried on paths of these tests' making, not GitHub's.
    const UnrecordedRequests unrecorded;
    // Declared after `unrecorded`, so the client is created once that guard exists and is
    // destroyed before it.
    GitHub gh{secret};
};

TEST_F(GitHubClientTest, EveryRequestCarriesTheFourStandardHeadersInOrder)
{
    api->route("GET", "/user", StandIn::json(200, QJsonObject{{"login", "octo"}}));

    const QJsonObject user = finish(gh.get<QJsonObject>("user"));

    EXPECT_EQ(user.value("login").toString(), "octo");
    const RecordedRequest sent = api->lastRequest();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.header("Authorization"), "Bearer " + secret.toUtf8());
    EXPECT_EQ(sent.header("Accept"), "application/vnd.github+json");
    EXPECT_EQ(sent.header("X-GitHub-Api-Version"), "2022-11-28");
    EXPECT_EQ(sent.header("User-Agent"), "Quillmore");
    // Qt adds fields of its own (Host, Connection, Accept-Encoding, ...); ours
    // keep their order among themselves.
    QList<QByteArray> ours;
    // The outer loop follows the order on the wire, so `ours` shows the order in which the fields
    // arrived, and a field sent twice would appear twice and fail the comparison. Names are
    // compared without case and lowered because HTTP field names are case-insensitive.
    for (const auto& [name, value] : sent.headers)
        for (const char* wanted : {"Authorization", "Accept", "X-GitHub-Api-Version", "User-Agent"})
            if (name.compare(wanted, Qt::CaseInsensitive) == 0)
                ours.append(name.toLower());
    EXPECT_EQ(ours, (QList<QByteArray>{"authorization", "accept", "x-github-api-version", "user-agent"}));
    // A GET has no body to describe, and this test has not read the address before, so there is
    // neither a content type nor a stored tag to send.
    EXPECT_FALSE(sent.hasHeader("Content-Type"));
    EXPECT_FALSE(sent.hasHeader("If-None-Match"));
    EXPECT_FALSE(sent.hasHeader("Cookie"));
    EXPECT_FALSE(sent.hasHeader("Cache-Control"));
    EXPECT_TRUE(sent.body.isEmpty());
}

TEST_F(GitHubClientTest, QueryItemsGoOutSortedByNameAndEncodedAsQueryComponents)
{
    struct Case {
        GitHub::Query query;
        QByteArray rawQuery;
    };
    // The second and third rows hold the same items in different orders and must give the same
    // string. The last two hold characters that would change the query's meaning if left bare: "&"
    // becomes %26, "=" %3D, "#" %23 and "+" %2B, a space is %20 rather than "+", and the accented
    // letter becomes its two UTF-8 bytes, %C3%A9. Names are encoded by the same rule as values.
    const Case cases[] = {
        {{}, ""},
        {{{"state", "closed"}, {"sort", "updated"}, {"per_page", "50"}}, "per_page=50&sort=updated&state=closed"},
        {{{"per_page", "50"}, {"state", "closed"}, {"sort", "updated"}}, "per_page=50&sort=updated&state=closed"},
        {{{"q", "is:open +label:\"a b\"&x=1#y"}}, "q=is%3Aopen%20%2Blabel%3A%22a%20b%22%26x%3D1%23y"},
        {{{"a+b", "caf\u00e9/?"}}, "a%2Bb=caf%C3%A9%2F%3F"},
    };
    api->route("GET", "/search/issues", StandIn::json(200, QJsonObject{}));
    for (const Case& c : cases) {
        finish(gh.get<QJsonObject>("search/issues", c.query));
        EXPECT_EQ(api->lastRequest().rawQuery, c.rawQuery);
    }
    // The recorded query is empty both for an address without a query and for one ending in a bare
    // "?", so the first case above can't tell them apart. This check on the built address can.
    EXPECT_FALSE(GitHub::url("search/issues").toEncoded().contains('?'));
}

// The space, "?" and "#" go out as %20, %3F and %23, while "/" still separates segments. A bare
// "?" would turn the rest of the file name into a query, and a bare "#" would start a fragment,
// which HTTP clients don't send, so a different file would be asked for.
TEST_F(GitHubClientTest, PathSegmentsAreEncodedSoAPathCarriesNoQueryOrFragment)
{
    const GitHubError error =
        failureOf<GitHubError>(gh.get<QJsonObject>("repos/octo/demo/contents/docs/read me?.md#top"));

    const RecordedRequest sent = api->lastRequest();
    EXPECT_EQ(sent.path, "/repos/octo/demo/contents/docs/read%20me%3F.md%23top");
    EXPECT_TRUE(sent.rawQuery.isEmpty());
    // The stand-in's own 404 {"message":"Not Found"}.
    ASSERT_TRUE(error.as<GitHubError::Http>());
    EXPECT_EQ(error.as<GitHubError::Http>()->status, 404);
    EXPECT_EQ(error.description(), "GitHub: Not Found (404)");
}

// The second read sends the stored tag back, and the 304 it earns reaches the caller as a 200 with
// the stored body. Link is kept with the body because paged reads need it to learn whether another
// page follows.
TEST_F(GitHubClientTest, A304IsAnsweredFromTheCacheWithTheCachedLinkOnly)
{
    // The address inside the link is not requested here; only the header's text has to survive the
    // cache.
    const QByteArray link = StandIn::linkHeader({{"next", api->baseUrl() + "etag/linked?page=2"}});
    api->route("GET", "/etag/linked", StandIn::json(200, numbers(1, 2), {{"Link", link}, {"X-Extra", "1"}}))
        .withETag("W/\"v1\"");
    api->route("GET", "/etag/plain", StandIn::json(200, numbers(5, 1), {{"X-Extra", "1"}})).withETag("\"p1\"");

    const GitHub::Response first = finish(gh.send(gh.build("GET", "etag/linked")));
    const GitHub::Response again = finish(gh.send(gh.build("GET", "etag/linked")));
    EXPECT_EQ(api->lastRequest().header("If-None-Match"), "W/\"v1\"");
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body, first.body);
    EXPECT_EQ(again.url, GitHub::url("etag/linked"));
    // Comparing the whole header set, not just Link, shows that X-Extra and ETag are absent from
    // the answer taken from the cache.
    EXPECT_EQ(again.headers, (HttpHeaders{{"Link", link}}));

    // The first read is a typed get and the second a plain send, yet the second carries the tag of
    // the first: both ways of reading share one cache entry. This reply had no Link, so the cached
    // answer has no headers at all.
    finish(gh.get<QList<QJsonObject>>("etag/plain"));
    const GitHub::Response plain = finish(gh.send(gh.build("GET", "etag/plain")));
    EXPECT_EQ(api->lastRequest().header("If-None-Match"), "\"p1\"");
    EXPECT_TRUE(plain.headers.isEmpty());
    EXPECT_EQ(numbersOf(decodeJson<QList<QJsonObject>>(plain.body)), QList<int>{5});
}

// The cache has to tell entries apart by Accept as well as by address. With the address alone as
// the key, the JSON read would send the tag of the raw text, and a 304 would then hand plain text
// to the JSON decoder.
TEST_F(GitHubClientTest, RawAndJsonReadingsOfOneAddressAreCachedApart)
{
    // Answers by the Accept header alone and ignores If-None-Match, so each read gets a full 200
    // and the test looks only at which tag was sent.
    api->route("GET", "/etag/both", [](const RecordedRequest& request) {
        if (request.header("Accept") == "application/vnd.github.raw")
            return StandInReply{200, {{"ETag", "\"raw\""}}, "plain text"};
        return StandIn::json(200, "\"json\"", {{"ETag", "\"json\""}});
    });

    finish(gh.text("etag/both", "application/vnd.github.raw"));
    finish(gh.get<QString>("etag/both"));
    // The raw read has just stored its tag, but the first JSON read must not send it.
    EXPECT_FALSE(api->lastRequest().hasHeader("If-None-Match"));
    finish(gh.get<QString>("etag/both"));
    EXPECT_EQ(api->lastRequest().header("If-None-Match"), "\"json\"");
    // Reading raw once more after two JSON reads shows that the JSON entry was added beside the
    // raw one and did not replace it.
    finish(gh.text("etag/both", "application/vnd.github.raw"));
    EXPECT_EQ(api->lastRequest().header("If-None-Match"), "\"raw\"");
}

TEST_F(GitHubClientTest, AReplyWithoutETagKeepsTheOlderEntry)
{
    // Counts the replies so that only the first carries a tag. The route holds it by reference, so
    // it has to outlive the requests, each of which is awaited below.
    int served = 0;
    api->route("GET", "/etag/older", [&served](const RecordedRequest&) {
        ++served;
        if (served == 1)
            return StandIn::json(200, "1", {{"ETag", "\"one\""}});
        return StandIn::json(200, "2");
    });

    finish(gh.get<QJsonValue>("etag/older"));
    // The second reply is a fresh 200 without a tag. The caller gets its new value 2, not the
    // stored 1, while the entry tagged "one" stays in place and its tag goes out again on the
    // third read.
    EXPECT_EQ(finish(gh.get<QJsonValue>("etag/older")).toInt(), 2);
    finish(gh.get<QJsonValue>("etag/older"));

    EXPECT_EQ(api->lastRequest().header("If-None-Match"), "\"one\"");
}

// Two leaks are ruled out: the second PATCH would send the tag if the first one's reply had been
// stored, and the GET would send it if a PATCH reply were stored under the address for later
// reads.
TEST_F(GitHubClientTest, APatchNeverUsesTheETagCache)
{
    api->route("PATCH", "/etag/patched", StandIn::json(200, "{}", {{"ETag", "\"patch\""}}));
    api->route("GET", "/etag/patched", StandIn::json(200, "{}"));

    // Ignored drops the decoded value but still needs a JSON reply, so the route answers "{}"
    // rather than an empty body.
    finish(gh.request<Ignored>("PATCH", "etag/patched", QJsonObject{{"title", "a"}}));
    finish(gh.request<Ignored>("PATCH", "etag/patched", QJsonObject{{"title", "a"}}));
    EXPECT_FALSE(api->lastRequest().hasHeader("If-None-Match"));
    finish(gh.get<QJsonObject>("etag/patched"));
    EXPECT_FALSE(api->lastRequest().hasHeader("If-None-Match"));
}

// Without a stored body a 304 has nothing to give the caller, so it must surface as an Http error
// with status 304 and not as an empty success.
TEST_F(GitHubClientTest, A304WithNothingCachedIsAFailure)
{
    api->route("GET", "/etag/unasked", StandInReply{304, {}, {}});

    const GitHubError error = failureOf<GitHubError>(gh.get<QJsonObject>("etag/unasked"));

    ASSERT_TRUE(error.as<GitHubError::Http>());
    EXPECT_EQ(error.as<GitHubError::Http>()->status, 304);
}

// One failing reply and the error it must become. The rows fill the fields by position, so a new
// field has to go at the end with a default, as retryAfter does, or every row needs changing.
struct FailureCase {
    // Serves as the last part of the route's path and, after "status", as the test's name. It must
    // therefore be unique and made of letters and digits only.
    const char* name;
    StandInReply reply;
    // Chooses the expected kind of error: RateLimited when true, Http when false.
    bool rateLimited;
    // Seconds since the epoch. Empty means the error must carry no reset time, even where the
    // reply sent one.
    std::optional<qint64> reset;
    // The whole text, except in rows with a reset but no retryAfter, where it is only the
    // beginning.
    QString description;
    // How often the status watcher must have been poked: once in the rows with a 5xx status, not
    // at all in the others.
    int pokes;
    std::optional<qint64> retryAfter = std::nullopt;
};

// GoogleTest finds this by the argument's type, so it has to stay in the namespace of FailureCase.
// Without it a failing test would print the raw bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class GitHubFailureTest : public GitHubClientTest, public ::testing::WithParamInterface<FailureCase> { };

// A 429 is a rate limit whatever else it says. A 403 is one when no requests remain or when the
// message speaks of a rate limit in any case of letters: with 12 remaining, "API Rate Limit
// exceeded for user" counts and "Resource not accessible" stays an Http error. The reset is kept
// only when the remaining count is 0 and the value is a number, so "soon" gives none.
TEST_P(GitHubFailureTest, FailedStatusesBecomeGitHubErrors)
{
    const FailureCase& c = GetParam();
    const QString path = QStringLiteral("/fail/%1").arg(QLatin1String(c.name));
    api->route("GET", path, c.reply);

    const GitHubError error = failureOf<GitHubError>(gh.get<QJsonObject>(path.mid(1)));

    if (c.rateLimited) {
        ASSERT_TRUE(error.as<GitHubError::RateLimited>());
        const std::optional<QDateTime> reset = error.as<GitHubError::RateLimited>()->reset;
        // Presence is compared first and the values only when both exist, so a missing reset is
        // reported as a failed expectation instead of an empty optional being read.
        EXPECT_EQ(reset.has_value(), c.reset.has_value());
        if (reset && c.reset) {
            EXPECT_EQ(reset->toSecsSinceEpoch(), *c.reset);
        }
        EXPECT_EQ(error.as<GitHubError::RateLimited>()->retryAfter, c.retryAfter);
    } else {
        EXPECT_TRUE(error.as<GitHubError::Http>());
    }
    // A wait takes the place of the reset time in the text. With reset 1700000000 and a wait of 1
    // the text ends "try again in 1 second." and can be compared whole; with the reset alone it
    // ends in a local time, so only its start and its full stop are checked.
    if (c.reset && !c.retryAfter) {
        // The short time of day follows the locale.
        EXPECT_TRUE(error.description().startsWith(c.description)) << error.description().toStdString();
        EXPECT_TRUE(error.description().endsWith(QLatin1Char('.')));
    } else {
        EXPECT_EQ(error.description(), c.description);
    }
    EXPECT_FALSE(error.description().contains(secret));
    EXPECT_EQ(deliveredPokes(), c.pokes);
}

// Takes the list by value and returns the extended copy, so a call can be nested inside a row. It
// appends without looking for an entry of the same name.
HttpHeaderList with(HttpHeaderList headers, const QByteArray& name, const QByteArray& value)
{
    headers.append({name, value});
    return headers;
}

// The later rows fix how the text is built. A message that is missing or not a string gives way to
// the status phrase: {"message":7} with 409 reads "conflict". Field errors become "title missing
// field", entries with their own message or plain strings are quoted, and 7 and {} are skipped.
// Lines are joined by a space after punctuation and by ". " otherwise, and runs of white space
// shrink to one space. One closing "." or "!" is handled before the status: the full stop goes,
// while "!" and "..." stay.
INSTANTIATE_TEST_SUITE_P(Statuses, GitHubFailureTest,
    ::testing::Values(FailureCase{"429", StandIn::errorReply(429, "slow down"), true, std::nullopt,
                          "GitHub's rate limit was reached.", 0},
        // The reset is when the hourly allowance returns: it means nothing
        // while some of it remains.
        FailureCase{"429resetWithoutExhaustion", StandIn::json(429, "{}", {{"x-ratelimit-reset", "1700000000"}}), true,
            std::nullopt, "GitHub's rate limit was reached.", 0},
        FailureCase{"429exhausted", StandIn::json(429, "{}", StandIn::rateLimitHeaders(0, 5000, 1700000000)), true,
            1700000000, "GitHub's rate limit was reached, it resets at ", 0},
        // A secondary limit names its own wait, which wins over any reset.
        FailureCase{"403secondary",
            StandIn::json(403,
                "{\"message\":\"You have exceeded a secondary rate limit. Please wait a few "
                "minutes before you try again.\"}",
                with(StandIn::rateLimitHeaders(4990, 5000, 1700000000), "Retry-After", "60")),
            true, std::nullopt, "GitHub's rate limit was reached, try again in 60 seconds.", 0, 60},
        FailureCase{"429retryAfterAndExhausted",
            StandIn::json(429, "{}", with(StandIn::rateLimitHeaders(0, 5000, 1700000000), "retry-after", "1")), true,
            1700000000, "GitHub's rate limit was reached, try again in 1 second.", 0, 1},
        FailureCase{"429retryAfterAsDate", StandIn::json(429, "{}", {{"Retry-After", "Wed, 21 Oct 2015 07:28:00 GMT"}}),
            true, std::nullopt, "GitHub's rate limit was reached.", 0},
        FailureCase{"403empty",
            StandIn::json(403, "{\"message\":\"Forbidden\"}", StandIn::rateLimitHeaders(0, 5000, 1700000000)), true,
            1700000000, "GitHub's rate limit was reached, it resets at ", 0},
        FailureCase{"403words",
            StandIn::json(403, "{\"message\":\"API Rate Limit exceeded for user\"}", {{"x-ratelimit-remaining", "12"}}),
            true, std::nullopt, "GitHub's rate limit was reached.", 0},
        FailureCase{"403other",
            StandIn::json(403, "{\"message\":\"Resource not accessible\"}", {{"x-ratelimit-remaining", "12"}}), false,
            std::nullopt, "GitHub: Resource not accessible (403)", 0},
        FailureCase{"403badreset",
            StandIn::json(403, "{}", with(StandIn::rateLimitHeaders(0, 60, 0), "x-ratelimit-reset", "soon")), true,
            std::nullopt, "GitHub's rate limit was reached.", 0},
        FailureCase{"404", StandIn::errorReply(404, "Not Found"), false, std::nullopt, "GitHub: Not Found (404)", 0},
        FailureCase{"422", StandIn::errorReply(422, "Validation Failed"), false, std::nullopt,
            "GitHub: Validation Failed (422)", 0},
        FailureCase{"422fields", StandIn::json(422, R"({"message": "Validation Failed", "errors": [
                        {"resource": "Issue", "field": "title", "code": "missing_field"},
                        {"resource": "PullRequest", "field": "base", "code": "invalid"}],
                        "documentation_url": "https://docs.github.com/rest/issues/issues#create-an-issue"})"),
            false, std::nullopt, "GitHub: Validation Failed: title missing field; base invalid (422)", 0},
        FailureCase{"422messages", StandIn::json(422, R"({"message": "Validation Failed", "errors": [
                        {"resource": "PullRequest", "code": "custom",
                         "message": "A pull request already exists for octo:feature"},
                        "Label does not exist", 7, {}]})"),
            false, std::nullopt,
            "GitHub: Validation Failed: A pull request already exists for octo:feature; Label does not exist "
            "(422)",
            0},
        FailureCase{"502html", StandIn::statusOnly(502, "<html>Bad gateway</html>"), false, std::nullopt,
            "GitHub: bad gateway (502)", 1},
        FailureCase{
            "500json", StandIn::errorReply(500, "Server Error"), false, std::nullopt, "GitHub: Server Error (500)", 1},
        FailureCase{"503empty", StandIn::statusOnly(503), false, std::nullopt, "GitHub: service unavailable (503)", 1},
        FailureCase{
            "409number", StandIn::json(409, "{\"message\":7}"), false, std::nullopt, "GitHub: conflict (409)", 0},
        // GitHub's text as one sentence that the status closes.
        FailureCase{"409stopped", StandIn::errorReply(409, "Required status check \"ci\" is expected."), false,
            std::nullopt, "GitHub: Required status check \"ci\" is expected (409)", 0},
        FailureCase{"409paragraphs",
            StandIn::errorReply(409, "Repository rule violations found\n\nCommits must have verified signatures.\n\n"),
            false, std::nullopt,
            "GitHub: Repository rule violations found. Commits must have verified signatures (409)", 0},
        FailureCase{"422lines",
            StandIn::errorReply(422, "Validation Failed:\r\n  title is   too long;\n\nbody\tempty!"), false,
            std::nullopt, "GitHub: Validation Failed: title is too long; body empty! (422)", 0},
        FailureCase{"500ellipsis", StandIn::errorReply(500, "Try again later..."), false, std::nullopt,
            "GitHub: Try again later... (500)", 1}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string("status") + info.param.name; });

// Failed replies count as well as successful ones, but a reply that names another resource must
// leave the record alone: after the search reply with 1 of 30 left, the remaining count is still
// the 4998 of the failed request.
TEST_F(GitHubClientTest, TheCoreRateLimitIsRecordedFromEveryReply)
{
    api->route("GET", "/limits/core", StandIn::json(200, "{}", StandIn::rateLimitHeaders(4999, 5000, 1700000000)));
    // Remaining and reset differ from the first route's, so a record left over from the first
    // reply can't pass for this one.
    api->route("GET", "/limits/failed", StandIn::json(404, "{}", StandIn::rateLimitHeaders(4998, 5000, 1700000001)));
    api->route("GET", "/limits/search",
        StandIn::json(200, "{}", with(StandIn::rateLimitHeaders(1, 30, 1700000002), "x-ratelimit-resource", "search")));

    finish(gh.get<QJsonObject>("limits/core"));
    EXPECT_EQ(RateLimit::shared().last(),
        (RateLimit::Snapshot{4999, 5000, QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC)}));
    failureOf<GitHubError>(gh.get<QJsonObject>("limits/failed"));
    EXPECT_EQ(RateLimit::shared().last()->remaining, 4998);
    finish(gh.get<QJsonObject>("limits/search"));
    EXPECT_EQ(RateLimit::shared().last()->remaining, 4998);
}

TEST_F(GitHubClientTest, ABrokenConnectionPokesTheStatusWatcher)
{
    redirectTo("/transport/refused", refusingUrl());

    const NetworkError error = failureOf<NetworkError>(gh.get<QJsonObject>("transport/refused"));

    EXPECT_EQ(error.kind(), NetworkError::Kind::failed);
    EXPECT_EQ(error.code(), QNetworkReply::ConnectionRefusedError);
    EXPECT_FALSE(error.description().contains(secret));
    EXPECT_EQ(deliveredPokes(), 1);
}

// Both halves end a request that gets no answer, and differ only in who ends it. Just the time-out
// says something about GitHub's health, so only it may poke the watcher.
TEST_F(GitHubClientTest, TheClientsTimeOutPokesTheWatcherButACallersCancellationDoesNot)
{
    SilentServer silent;
    redirectTo("/transport/silent", silent.url("/never"));

    // The limit is set through a static function and is not tied to gh. It is short here so that
    // the wait is brief, and is raised again before the second half, where a time-out could
    // otherwise end the request before the cancellation does.
    ApiTransport::setTransferTimeoutForTesting(std::chrono::milliseconds(300));
    const NetworkError timedOut = failureOf<NetworkError>(gh.get<QJsonObject>("transport/silent"));
    ApiTransport::setTransferTimeoutForTesting(std::chrono::seconds(60));
    EXPECT_TRUE(timedOut.isTimedOut());
    EXPECT_EQ(timedOut.description(), "GitHub didn't answer in time.");
    EXPECT_EQ(deliveredPokes(), 1);

    // Drops the bytes of the timed-out request, whose blank line would satisfy the wait below
    // before the second request had arrived.
    silent.received.clear();
    const Cancellation cancel;
    QCoro::Task<QJsonObject> task = gh.cancelledBy(cancel).get<QJsonObject>("transport/silent");
    // A blank line ends the headers of an HTTP request, so once it is seen the request is really
    // under way. Cancelling sooner could stop it before it was sent, which is the case the next
    // test covers.
    ASSERT_TRUE(waitUntil([&] { return silent.received.contains("\r\n\r\n"); }));
    cancel.cancel();
    const NetworkError cancelled = failureOf<NetworkError>(std::move(task));
    EXPECT_TRUE(cancelled.isCancelled());
    EXPECT_EQ(cancelled.code(), QNetworkReply::OperationCanceledError);
    // The count runs on through the test, so a total still at 1 means the cancellation added
    // nothing.
    EXPECT_EQ(deliveredPokes(), 1);
}

TEST_F(GitHubClientTest, ARequestAfterCancellationNeverGoesOut)
{
    api->route("GET", "/user", StandIn::json(200, "{}"));
    const Cancellation cancel;
    cancel.cancel();

    EXPECT_TRUE(failureOf<NetworkError>(gh.cancelledBy(cancel).get<QJsonObject>("user")).isCancelled());
    EXPECT_TRUE(api->requests().isEmpty());
    EXPECT_EQ(deliveredPokes(), 0);
    // Other values keep working.
    finish(gh.get<QJsonObject>("user"));
}

// The token is decided anew at each hop. A redirect within the API keeps it; on the way API, other
// host, API it is sent, withheld and sent again.
TEST_F(GitHubClientTest, TheTokenTravelsOnlyToTheApiOrigin)
{
    GitHubStandIn elsewhere;
    api->route("GET", "/moved/here", StandIn::redirect(301, api->baseUrl() + "moved/there"));
    api->route("GET", "/moved/there", StandIn::json(200, "{}"));
    api->route("GET", "/moved/away", StandIn::redirect(307, elsewhere.baseUrl() + "bounce"));
    elsewhere.route("GET", "/bounce", StandIn::redirect(302, api->baseUrl() + "moved/back"));
    api->route("GET", "/moved/back", StandIn::json(200, "{}"));

    finish(gh.get<QJsonObject>("moved/here"));
    EXPECT_EQ(api->lastRequest().path, "/moved/there");
    EXPECT_EQ(api->lastRequest().header("Authorization"), "Bearer " + secret.toUtf8());

    finish(gh.get<QJsonObject>("moved/away"));
    const RecordedRequest atOtherHost = elsewhere.lastRequest();
    EXPECT_FALSE(atOtherHost.hasHeader("Authorization"));
    // Only the token is held back from the other host; the ordinary User-Agent still goes along.
    EXPECT_EQ(atOtherHost.header("User-Agent"), "Quillmore");
    // Back on the API origin the token is sent again.
    EXPECT_EQ(api->lastRequest().path, "/moved/back");
    EXPECT_EQ(api->lastRequest().header("Authorization"), "Bearer " + secret.toUtf8());

    // A built request the caller aims at another host goes without it from
    // its first hop.
    elsewhere.route("GET", "/aimed", StandIn::json(200, "{}"));
    // The request is built for an API path and its address is replaced afterwards, so what build()
    // knew about the destination no longer holds. The origin has to be judged when the request is
    // sent.
    GitHub::Request aimed = gh.build("GET", "moved/there");
    aimed.request.setUrl(QUrl(elsewhere.baseUrl() + "aimed"));
    finish(gh.send(aimed));
    EXPECT_EQ(elsewhere.lastRequest().path, "/aimed");
    EXPECT_FALSE(elsewhere.lastRequest().hasHeader("Authorization"));
}

TEST_F(GitHubClientTest, ABodyGoesOutAsCompactJsonWithItsContentType)
{
    api->route("POST", "/repos/o/r/issues", StandIn::json(201, "{\"number\":7}"));
    api->route("DELETE", "/repos/o/r/issues/comments/1", StandInReply{204, {}, {}});

    const QJsonObject created = finish(gh.request<QJsonObject>(
        "POST", "repos/o/r/issues", QJsonObject{{"title", "Broken"}, {"labels", QJsonArray{"bug"}}}));
    EXPECT_EQ(created.value("number").toInt(), 7);
    const RecordedRequest post = api->lastRequest();
    EXPECT_EQ(post.header("Content-Type"), "application/json");
    // The body is compared after parsing, so the order of its keys doesn't matter. The missing
    // line break is what shows the compact form, as Qt's indented form puts members on lines of
    // their own.
    EXPECT_EQ(
        QJsonDocument::fromJson(post.body).object(), (QJsonObject{{"title", "Broken"}, {"labels", QJsonArray{"bug"}}}));
    EXPECT_FALSE(post.body.contains('\n'));

    // Without a result type, request() accepts the empty 204 reply. The same route asked for with
    // Ignored fails at the end of the test, because an empty body is not JSON.
    finish(gh.request("DELETE", "repos/o/r/issues/comments/1"));
    EXPECT_FALSE(api->lastRequest().hasHeader("Content-Type"));
    // A write without a body goes out with no content type, framed as empty.
    for (const QByteArray method : {"POST", "PUT", "PATCH"}) {
        SCOPED_TRACE(method.constData());
        api->route(method, "/repos/o/r/collaborators/someone", StandInReply{204, {}, {}});
        finish(gh.request(method, "repos/o/r/collaborators/someone"));
        const RecordedRequest bare = api->lastRequest();
        EXPECT_EQ(bare.method, method);
        EXPECT_TRUE(bare.body.isEmpty());
        EXPECT_EQ(bare.header("Content-Length"), "0");
        EXPECT_FALSE(bare.hasHeader("Content-Type"));
    }
    // Asking for a JSON reply still needs one.
    EXPECT_THROW(finish(gh.request<Ignored>("DELETE", "repos/o/r/issues/comments/1")), JsonDecodingError);
}

// JSON has no way to write NaN. The error has to come before sending, since a write with a damaged
// or empty body could still be accepted by the server.
TEST_F(GitHubClientTest, ABodyJsonCannotHoldThrowsInsteadOfGoingOutEmpty)
{
    // The bad value sits one level down, so a check of the top-level members alone would miss it.
    const QJsonObject body{{"nested", QJsonObject{{"x", std::numeric_limits<double>::quiet_NaN()}}}};

    EXPECT_THROW(gh.build("POST", "repos/o/r/issues", {}, body), GitHubError);
    EXPECT_THROW(finish(gh.request("POST", "repos/o/r/issues", body)), GitHubError);
    EXPECT_TRUE(api->requests().isEmpty());
}

// A JSON null is accepted only where the caller asked for an optional; as a plain object it is an
// error, not an empty object. An empty array is a valid empty list, but an empty body is not JSON
// and throws even with status 200.
TEST_F(GitHubClientTest, TypedReadsDecodeStrictly)
{
    api->route("GET", "/typed/null", StandIn::json(200, "null"));
    api->route("GET", "/typed/empty", StandIn::json(200, "[]"));
    api->route("GET", "/typed/nothing", StandInReply{200, {}, {}});

    EXPECT_EQ(finish(gh.get<std::optional<QJsonObject>>("typed/null")), std::nullopt);
    EXPECT_THROW(finish(gh.get<QJsonObject>("typed/null")), JsonDecodingError);
    EXPECT_TRUE(finish(gh.get<QList<QJsonObject>>("typed/empty")).isEmpty());
    EXPECT_THROW(finish(gh.get<QJsonObject>("typed/nothing")), JsonDecodingError);
}

// Pages of a list: each page request is answered by the function of its number.
class PagedReadTest : public GitHubClientTest {
protected:
    using Page = std::function<StandInReply(int page, const RecordedRequest&)>;

    // Reads the page number from the query and passes it on; a request without one arrives as page
    // 0. The function is copied into the route, so a lambda written in the call may be passed.
    void serve(const QString& path, Page page)
    {
        api->route("GET", path,
            [page](const RecordedRequest& request) { return page(request.queryItem("page").toInt(), request); });
    }
    // Pages in order of arrival with repeats kept, so a page fetched twice or out of turn shows up
    // in a comparison.
    QList<int> pagesAsked(const QString& path) const
    {
        QList<int> pages;
        for (const RecordedRequest& request : api->requestsTo(path))
            pages.append(request.queryItem("page").toInt());
        return pages;
    }
    // Items start at ten times the page number: page 2 holds 20 and 21, so a result shows which
    // pages it came from. A null link leaves the header out, while an empty but non-null one would
    // send it empty.
    static StandInReply pageWith(int page, const QByteArray& link)
    {
        HttpHeaderList headers;
        if (!link.isNull())
            headers.append({"Link", link});
        return StandIn::json(200, numbers(page * 10, 2), headers);
    }
    // The path "x" belongs to none of the routes. getAllPages only needs to see that a next page
    // is announced and counts the pages itself; were it to follow the address, the reads would
    // miss the served path.
    QByteArray nextLink(int page) const
    {
        return StandIn::linkHeader({{"next", api->baseUrl() + "x?page=" + QString::number(page)}});
    }
};

// The server announces a next page without end, so only the cap stops the reading. Caps of 0 and
// -3 still read page 1.
TEST_F(PagedReadTest, PagesAreReadWhileTheReplyAnnouncesANextPageUpToTheCap)
{
    serve("/paged/always", [this](int page, const RecordedRequest&) { return pageWith(page, nextLink(page + 1)); });
    // An empty page list stands for the full run from 1 to the cap, which spares writing out
    // twenty numbers.
    const struct {
        int maxPages;
        QList<int> pages;
    } caps[] = {{0, {1}}, {-3, {1}}, {1, {1}}, {20, QList<int>{}}};
    for (const auto& cap : caps) {
        // Forgets the pages asked for under the previous cap, which would otherwise be counted
        // again.
        api->clearRequests();
        const QList<QJsonObject> items = finish(gh.getAllPages<QJsonObject>("paged/always", {}, cap.maxPages));
        QList<int> expected = cap.pages;
        if (expected.isEmpty())
            for (int page = 1; page <= cap.maxPages; ++page)
                expected.append(page);
        EXPECT_EQ(pagesAsked("/paged/always"), expected) << "cap " << cap.maxPages;
        EXPECT_EQ(items.size(), 2 * expected.size());
    }
    // The caller gave no page size, so the client's own 100 is used.
    EXPECT_EQ(api->lastRequest().queryItem("per_page"), "100");
}

// Page 1 always announces page 2, and page 2 then carries one of three links: none, one with prev,
// first and last, or one whose relation is "Next". None of them counts as a next page, the last
// because the relation is matched by exact case. The items of page 2 are kept.
TEST_F(PagedReadTest, ReadingEndsWithoutAnExactNextRelation)
{
    const QByteArray others = StandIn::linkHeader({{"prev", api->baseUrl() + "x?page=1"},
        {"first", api->baseUrl() + "x?page=1"}, {"last", api->baseUrl() + "x?page=9"}});
    const QByteArray capital = "<" + api->baseUrl().toUtf8() + "x?page=3>; rel=\"Next\"";
    for (const QByteArray& link : {QByteArray(), others, capital}) {
        api->clearRequests();
        serve("/paged/ends",
            [this, link](int page, const RecordedRequest&) { return pageWith(page, page == 1 ? nextLink(2) : link); });
        const QList<QJsonObject> items = finish(gh.getAllPages<QJsonObject>("paged/ends", {}, 10));
        EXPECT_EQ(pagesAsked("/paged/ends"), (QList<int>{1, 2})) << link.constData();
        EXPECT_EQ(numbersOf(items), (QList<int>{10, 11, 20, 21}));
    }
}

// Page 1 is empty but announces page 2, so the link and not the number of items decides whether to
// go on. Of the caller's items, per_page=30 replaces the default, while page=3 is overridden and
// the reading starts at 1.
TEST_F(PagedReadTest, EveryPageCarriesTheCallersItemsAndAnEmptyPageDoesNotEndTheReading)
{
    serve("/paged/items", [this](int page, const RecordedRequest&) {
        if (page == 1)
            return StandIn::json(200, "[]", {{"Link", nextLink(2)}});
        return pageWith(page, {});
    });

    const QList<QJsonObject> items = finish(gh.getAllPages<QJsonObject>("paged/items",
        {{"sort", "pushed"}, {"affiliation", "owner,collaborator"}, {"per_page", "30"}, {"page", "3"}}, 5));

    EXPECT_EQ(numbersOf(items), (QList<int>{20, 21}));
    const QList<RecordedRequest> sent = api->requestsTo("/paged/items");
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].rawQuery, "affiliation=owner%2Ccollaborator&page=1&per_page=30&sort=pushed");
    EXPECT_EQ(sent[1].rawQuery, "affiliation=owner%2Ccollaborator&page=2&per_page=30&sort=pushed");
}

TEST_F(PagedReadTest, APageFromTheETagCacheKeepsItsLinkForTheNextStep)
{
    // Only page 2 has a tag, and its 304 comes without a Link. On the second reading the way to
    // page 3 therefore depends on the link stored with the cached page; if that were lost, only
    // pages 1 and 2 would be asked for.
    serve("/paged/cached", [this](int page, const RecordedRequest& request) {
        if (page == 2 && request.header("If-None-Match") == "\"p2\"")
            return StandInReply{304, {{"ETag", "\"p2\""}}, {}};
        StandInReply reply = pageWith(page, page < 3 ? nextLink(page + 1) : QByteArray());
        if (page == 2)
            reply.headers.emplaceBack("ETag", "\"p2\"");
        return reply;
    });

    const QList<QJsonObject> first = finish(gh.getAllPages<QJsonObject>("paged/cached", {}, 5));
    api->clearRequests();
    const QList<QJsonObject> second = finish(gh.getAllPages<QJsonObject>("paged/cached", {}, 5));

    EXPECT_EQ(pagesAsked("/paged/cached"), (QList<int>{1, 2, 3}));
    EXPECT_EQ(numbersOf(second), numbersOf(first));
}

// Two good pages come before the 429, yet the caller gets the error and not a partial list. A 200
// whose items aren't objects, such as [1], ends the read in the same way, with a decoding error.
TEST_F(PagedReadTest, AFailedPageFailsTheWholeRead)
{
    serve("/paged/failing", [this](int page, const RecordedRequest&) {
        if (page == 3)
            return StandIn::json(429, "{}");
        return pageWith(page, nextLink(page + 1));
    });
    serve("/paged/undecodable", [this](int page, const RecordedRequest&) {
        return page == 2 ? StandIn::json(200, "[1]") : pageWith(page, nextLink(page + 1));
    });

    const GitHubError error = failureOf<GitHubError>(gh.getAllPages<QJsonObject>("paged/failing", {}, 5));
    EXPECT_TRUE(error.as<GitHubError::RateLimited>());
    EXPECT_THROW(finish(gh.getAllPages<QJsonObject>("paged/undecodable", {}, 5)), JsonDecodingError);
}

// Here the announced address itself is followed, unlike in getAllPages. The first reply gives 1
// and 2 and points to cursor c1; that one gives 3 and points to the other server. The reading then
// stops there without an error and returns the three items it has.
TEST_F(GitHubClientTest, LinkedPagesFollowTheNextAddressOnlyOnTheApiOrigin)
{
    GitHubStandIn elsewhere;
    elsewhere.route("GET", "/linked/alerts", StandIn::json(200, numbers(99, 1)));
    api->route("GET", "/linked/alerts", [&](const RecordedRequest& request) {
        const QString after = request.queryItem("after");
        if (after.isEmpty())
            return StandIn::json(200, numbers(1, 2),
                {{"Link", StandIn::linkHeader({{"next", api->baseUrl() + "linked/alerts?after=c1"}})}});
        if (after == "c1")
            return StandIn::json(200, numbers(3, 1),
                {{"Link", StandIn::linkHeader({{"next", elsewhere.baseUrl() + "linked/alerts?after=c2"}})}});
        // A request with any other cursor would fail the whole read, so a wrong step can't go
        // unnoticed.
        return StandIn::json(500, "{}");
    });

    const QList<QJsonObject> all = finish(gh.getAllLinked<QJsonObject>("linked/alerts", {{"state", "open"}}, 5));

    EXPECT_EQ(numbersOf(all), (QList<int>{1, 2, 3}));
    const QList<RecordedRequest> sent = api->requestsTo("/linked/alerts");
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].rawQuery, "per_page=100&state=open");
    // The second query is exactly the one in the link. The caller's state and the page size are
    // not added to it again.
    EXPECT_EQ(sent[1].rawQuery, "after=c1");
    EXPECT_EQ(sent[1].header("Authorization"), "Bearer " + secret.toUtf8());
    EXPECT_EQ(sent[1].header("Accept"), "application/vnd.github+json");
    EXPECT_TRUE(elsewhere.requests().isEmpty());

    api->clearRequests();
    // With a cap of 1 the announced second page is left alone, and the two items of the first are
    // returned.
    EXPECT_EQ(finish(gh.getAllLinked<QJsonObject>("linked/alerts", {{"state", "open"}}, 1)).size(), 2);
    EXPECT_EQ(api->requestsTo("/linked/alerts").size(), 1);
}

// At most one of data and error is set. A row with neither expects the reply to be rejected as
// undecodable.
struct GraphQLCase {
    const char* name;
    QByteArray reply;
    std::optional<QString> data; // the "login" of data, when it succeeds
    std::optional<QString> error; // the GitHubError text
};

class GraphQLQueryTest : public GitHubClientTest, public ::testing::WithParamInterface<GraphQLCase> { };

TEST_P(GraphQLQueryTest, DataWinsOverErrors)
{
    const GraphQLCase& c = GetParam();
    api->route("POST", "/graphql", StandIn::json(200, c.reply));
    // The query text and its variables are the same in each case, so the request can be checked
    // once below, whatever the outcome.
    QCoro::Task<QJsonObject> task =
        gh.query<QJsonObject>("query($n: Int!) { viewer { login } }", QJsonObject{{"n", 3}});

    if (c.data) {
        EXPECT_EQ(finish(std::move(task)).value("viewer").toObject().value("login").toString(), *c.data);
    } else if (c.error) {
        const GitHubError error = failureOf<GitHubError>(std::move(task));
        ASSERT_TRUE(error.as<GitHubError::Message>());
        EXPECT_EQ(error.description(), *c.error);
    } else {
        EXPECT_THROW(finish(std::move(task)), JsonDecodingError);
    }
    const RecordedRequest sent = api->lastRequest();
    EXPECT_EQ(sent.header("Content-Type"), "application/json");
    EXPECT_EQ(QJsonDocument::fromJson(sent.body).object(),
        (QJsonObject{{"query", "query($n: Int!) { viewer { login } }"}, {"variables", QJsonObject{{"n", 3}}}}));
}

// The replies have status 200 throughout, so only the body decides. Usable data hides errors
// beside it, null data gives the error's message, and a reply with neither gives a fixed text. An
// error entry without a message makes the reply undecodable even beside good data, so the errors
// are decoded before the data is chosen.
INSTANTIATE_TEST_SUITE_P(Replies, GraphQLQueryTest,
    ::testing::Values(
        GraphQLCase{"dataAndErrors", R"({"data":{"viewer":{"login":"octo"}},"errors":[{"message":"partial"}]})", "octo",
            std::nullopt},
        GraphQLCase{"nullDataOneError", R"({"data":null,"errors":[{"message":"Could not resolve"}]})", std::nullopt,
            "Could not resolve"},
        GraphQLCase{"emptyObject", "{}", std::nullopt, "GitHub returned nothing."},
        GraphQLCase{"emptyErrors", R"({"errors":[]})", std::nullopt, "GitHub returned nothing."},
        GraphQLCase{"errorWithoutMessage", R"({"errors":[{"type":"X"}]})", std::nullopt, std::nullopt},
        GraphQLCase{"dataBesideAnErrorWithoutMessage",
            R"({"data":{"viewer":{"login":"octo"}},"errors":[{"type":"X"}]})", std::nullopt, std::nullopt},
        GraphQLCase{"notAnObject", "[1]", std::nullopt, std::nullopt}),
    CaseName());

// A mutation looks only at the errors. Null data with an empty error list is a success here,
// whereas a query answered without data fails. When there are several errors, the text is that of
// the first.
TEST_F(GitHubClientTest, AMutationFailsOnItsFirstError)
{
    const struct {
        QByteArray reply;
        std::optional<QString> error;
    } cases[] = {
        {R"({"data":{"x":1}})", std::nullopt},
        {R"({"data":null,"errors":[]})", std::nullopt},
        {R"({"errors":[{"message":"first"},{"message":"second"}]})", "first"},
    };
    for (const auto& c : cases) {
        // Registering the path again replaces its reply, so each round is answered with its own
        // case.
        api->route("POST", "/graphql", StandIn::json(200, c.reply));
        if (c.error)
            EXPECT_EQ(failureOf<GitHubError>(gh.mutate("mutation { x }")).description(), *c.error);
        else
            EXPECT_NO_THROW(finish(gh.mutate("mutation { x }")));
    }
    // An error entry has to carry a message here too; one with only a path fails as undecodable
    // and is not passed over.
    api->route("POST", "/graphql", StandIn::json(200, R"({"errors":[{"path":["x"]}]})"));
    EXPECT_THROW(finish(gh.mutate("mutation { x }")), JsonDecodingError);
}

TEST_F(GitHubClientTest, RawTextIsReadWithTheCallersAcceptAndReplacesBadUtf8)
{
    // The bytes ff and fe can't occur in UTF-8. Each becomes one replacement character, so a diff
    // of a file in another encoding can still be read and does not throw.
    api->route("GET", "/repos/o/r/pulls/1", StandInReply{200, {}, "diff --git a b\n\xff\xfe end"}).withETag("\"d1\"");

    const QString first = finish(gh.text("repos/o/r/pulls/1", "application/vnd.github.diff"));
    EXPECT_EQ(api->lastRequest().header("Accept"), "application/vnd.github.diff");
    EXPECT_EQ(first, QStringLiteral("diff --git a b\n\ufffd\ufffd end"));

    // The second read sends the tag of the first and gives the same text, replacement characters
    // included.
    const QString again = finish(gh.text("repos/o/r/pulls/1", "application/vnd.github.diff"));
    EXPECT_EQ(api->lastRequest().header("If-None-Match"), "\"d1\"");
    EXPECT_EQ(again, first);
}

} // namespace github_client_integration_test
} // namespace
