/*
 * Tests the local HTTP server that other tests use in place of GitHub. A test sets up routes,
 * sends requests through Qt's network manager, and checks both the answer and what the server
 * recorded. Where Qt would tidy or merge something, such as repeated headers, a plain socket is
 * used to write or read the exact bytes. The cases cover matching and recording, reply sequences,
 * ETags, gates that hold answers back, dropped connections, handlers and redirects.
 */
#include "standin/github_stand_in.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QTcpSocket>

#include <memory>

namespace {
// Its own names, apart from the files compiled with it.
namespace github_stand_in_integration_test {

// A copy of what the tests need from a reply, so that the `QNetworkReply` can be destroyed when
// `send` returns.
struct Received {
    int status = 0;
    QByteArray reason;
    HttpHeaderList headers;
    QByteArray body;
    QUrl finalUrl;
};

class GitHubStandInTest : public ::testing::Test {
protected:
    // Redirects are followed here, so the status and body are those of the last answer, and
    // `finalUrl` tells where it came from. `setRawHeader` replaces an earlier value of the same
    // name, so repeated request headers have to go through `rawExchange`.
    Received send(
        const QByteArray& verb, const QString& url, const HttpHeaderList& headers = {}, const QByteArray& body = {})
    {
        QNetworkRequest request{QUrl(url)};
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        for (const auto& [name, value] : headers)
            request.setRawHeader(name, value);
        std::unique_ptr<QNetworkReply> reply(network.sendCustomRequest(request, verb, body));
        EXPECT_TRUE(waitUntil([&] { return reply->isFinished(); })) << verb.constData() << ' ' << url.toStdString();
        Received received;
        received.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        received.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
        for (const auto& [name, value] : reply->rawHeaderPairs())
            received.headers.append({name, value});
        received.body = reply->readAll();
        received.finalUrl = reply->url();
        return received;
    }

    // The base URL ends in a slash, so `path` is given without a leading one.
    Received get(const QString& path, const HttpHeaderList& headers = {})
    {
        return send("GET", stand.baseUrl() + path, headers);
    }

    // The bytes of one whole response read straight off a socket, to see the wire as it is.
    QByteArray rawExchange(const QByteArray& request)
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, stand.port());
        EXPECT_TRUE(waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
        socket.write(request);
        QByteArray response;
        // Runs on each poll and adds whatever has arrived, since a response may come in several
        // pieces. It is complete once the blank line is there and as many bytes follow it as
        // Content-Length says. A response without that header never counts as complete, and the
        // wait fails.
        const auto complete = [&] {
            response += socket.readAll();
            const qsizetype headEnd = response.indexOf("\r\n\r\n");
            if (headEnd < 0)
                return false;
            const qsizetype lengthAt = response.toLower().indexOf("content-length:");
            const qsizetype lineEnd = response.indexOf("\r\n", lengthAt);
            // 15 is the length of "content-length:", so for "Content-Length: 2" the slice is " 2",
            // which is trimmed and read as 2.
            const qsizetype length = response.mid(lengthAt + 15, lineEnd - lengthAt - 15).trimmed().toLongLong();
            // The 4 stands for the blank line's own bytes, which `headEnd` points at the start of.
            return lengthAt >= 0 && response.size() >= headEnd + 4 + length;
        };
        EXPECT_TRUE(waitUntil(complete)) << response.constData();
        return response;
    }

    GitHubStandIn stand;
    QNetworkAccessManager network;
};

// The fixed seed gives the same bytes in each run, so a failure can be repeated. The buffer is
// filled in whole 32-bit words, so `size` must be a multiple of four; any bytes left over would
// stay uninitialised.
QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(42);
    generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

TEST_F(GitHubStandInTest, ListensOnLoopbackAtTheChosenPort)
{
    // Port 0 would mean that the server is not listening.
    ASSERT_NE(stand.port(), 0);
    EXPECT_EQ(stand.baseUrl(), QStringLiteral("http://127.0.0.1:%1/").arg(stand.port()));
}

TEST_F(GitHubStandInTest, RecordsMethodPathQueryHeadersAndBody)
{
    stand.route("PATCH", "/repos/octo/cat/pulls/7", StandIn::json(200, QJsonObject{{"number", 7}}));
    // The length is passed because the body holds a NUL byte, where a conversion from a plain C
    // string would stop. It also has two-byte UTF-8 letters, so recording has to treat the body as
    // bytes, not text.
    const QByteArray body("{\"title\":\"\xc3\xa9t\xc3\xa9\"}\0tail", 21);

    const Received received =
        send("PATCH", stand.baseUrl() + "repos/octo/cat/pulls/7?q=is%3Aopen+label%3A%22a%20b%22&plus=%2B&empty=",
            {{"Authorization", "Bearer secret"}, {"X-Zeta", "z"}, {"x-alpha", "a, b"}}, body);

    EXPECT_EQ(received.status, 200);
    EXPECT_EQ(received.body, R"({"number":7})");
    ASSERT_EQ(stand.requests().size(), 1);
    const RecordedRequest request = stand.lastRequest();
    EXPECT_EQ(request.method, "PATCH");
    EXPECT_EQ(request.path, "/repos/octo/cat/pulls/7");
    // The query is kept as it was sent: a plus, %20 and %2B stay distinct, and the empty value
    // keeps its equals sign.
    EXPECT_EQ(request.rawQuery, "q=is%3Aopen+label%3A%22a%20b%22&plus=%2B&empty=");
    EXPECT_EQ(request.body, body);
    // Header names are looked up without regard to case, as HTTP requires.
    EXPECT_EQ(request.header("authorization"), "Bearer secret");
    EXPECT_EQ(request.header("X-ALPHA"), "a, b");
    EXPECT_FALSE(request.hasHeader("If-None-Match"));
    // A header that was not sent gives a null array, which a caller can tell from one sent with an
    // empty value.
    EXPECT_TRUE(request.header("If-None-Match").isNull());
}

TEST_F(GitHubStandInTest, KeepsRequestHeadersInArrivalOrderWithRepeatedNames)
{
    // Written to the socket by hand, because a `QNetworkRequest` would keep one value for the
    // repeated name. The query mixes escapes that a URL parser might decode or rewrite, such as
    // %41 and the lower-case %7e.
    rawExchange(
        "GET /order?x=%41%7e&y=a+b%2B%2f&z HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Second: 1\r\nX-First: 2\r\nx-second: 3\r\n\r\n");

    const HttpHeaderList headers = stand.lastRequest().headers;
    HttpHeaderList custom;
    for (const auto& header : headers) {
        if (header.first.toLower().startsWith("x-"))
            custom.append(header);
    }
    // Names keep the case they were sent in, while the lookup below joins both spellings and
    // returns the values in order of arrival.
    EXPECT_EQ(custom, (HttpHeaderList{{"X-Second", "1"}, {"X-First", "2"}, {"x-second", "3"}}));
    EXPECT_EQ(headerValues(headers, "X-SECOND"), (QList<QByteArray>{"1", "3"}));
    EXPECT_EQ(stand.lastRequest().rawQuery, "x=%41%7e&y=a+b%2B%2f&z") << stand.lastRequest().rawQuery.constData();
}

TEST_F(GitHubStandInTest, WritesStatusHeadersInOrderAndBodyOnTheWire)
{
    // The two Link headers have another between them, so a server that merged, grouped or sorted
    // headers would fail the order check.
    stand.route("GET", "/wire",
        StandInReply{201, {{"Link", "<a>; rel=\"next\""}, {"X-Id", "1"}, {"Link", "<b>; rel=\"last\""}}, "ok"});

    const QByteArray response = rawExchange("GET /wire HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");

    // The route gives just the number 201; the reason phrase is added by the server.
    EXPECT_TRUE(response.startsWith("HTTP/1.1 201 Created\r\n")) << response.constData();
    const qsizetype first = response.indexOf("Link: <a>");
    const qsizetype middle = response.indexOf("X-Id: 1");
    const qsizetype last = response.indexOf("Link: <b>");
    EXPECT_TRUE(first >= 0 && first < middle && middle < last) << response.constData();
    EXPECT_TRUE(response.endsWith("\r\n\r\nok")) << response.constData();
}

TEST_F(GitHubStandInTest, UnknownRoutesAnswerNotFound)
{
    stand.route("GET", "/user", StandIn::json(200, QJsonObject{{"login", "me"}}));
    // In turn: an unknown path, a known path with another method, a trailing slash, and a
    // different letter case. Matching is exact in each respect.
    const struct {
        QByteArray verb;
        QString path;
    } cases[] = {
        {"GET", "nowhere"},
        {"POST", "user"},
        {"GET", "user/"},
        {"GET", "User"},
    };
    for (const auto& c : cases) {
        const Received received = send(c.verb, stand.baseUrl() + c.path);
        EXPECT_EQ(received.status, 404) << c.verb.constData() << ' ' << c.path.toStdString();
        EXPECT_EQ(QJsonDocument::fromJson(received.body).object(), (QJsonObject{{"message", "Not Found"}}));
    }
    // Requests that match no route are recorded as well.
    EXPECT_EQ(stand.requests().size(), qsizetype(std::size(cases)));
}

TEST_F(GitHubStandInTest, ETagRouteAnswersNotModifiedOnlyToAMatchingIfNoneMatch)
{
    const QByteArray link = StandIn::linkHeader({{"next", stand.baseUrl() + "notifications?page=2"}});
    // The Link header is given to `withETag`, not to the reply, so it belongs to the 304 answer.
    stand.route("GET", "/notifications", StandIn::json(200, QJsonArray{1, 2})).withETag("W/\"abc\"", {{"Link", link}});

    // The validator is compared as written, including the weak mark: the same tag without W/ does
    // not match and gets the full body. One matching tag in a comma-separated list is enough.
    const struct {
        const char* name;
        HttpHeaderList headers;
        int status;
        QByteArray body;
    } cases[] = {
        {"no validator", {}, 200, "[1,2]"},
        {"matching", {{"If-None-Match", "W/\"abc\""}}, 304, ""},
        {"one of a list", {{"If-None-Match", "\"old\", W/\"abc\""}}, 304, ""},
        {"stale", {{"If-None-Match", "W/\"old\""}}, 200, "[1,2]"},
        {"strong form of a weak tag", {{"If-None-Match", "\"abc\""}}, 200, "[1,2]"},
    };
    for (const auto& c : cases) {
        const Received received = get("notifications", c.headers);
        EXPECT_EQ(received.status, c.status) << c.name;
        EXPECT_EQ(received.body, c.body) << c.name;
        EXPECT_EQ(headerValue(received.headers, "ETag"), "W/\"abc\"") << c.name;
        // The ETag goes out with both kinds of answer, the extra header with the 304 alone.
        EXPECT_EQ(hasHeader(received.headers, "Link"), c.status == 304) << c.name;
    }
}

TEST_F(GitHubStandInTest, SequenceGivesEachRequestTheNextReplyAndRepeatsTheLast)
{
    stand
        .route("GET", "/pulls",
            {StandIn::errorReply(502, "Server Error"), StandIn::json(200, "[1]"), StandIn::json(200, "[2]")})
        .withETag("\"t\"");

    // The three replies serve five requests: 502, then a 304 that uses up no reply, then [1], then
    // [2], and [2] again because the last one repeats.
    EXPECT_EQ(get("pulls").status, 502);
    EXPECT_EQ(get("pulls", {{"If-None-Match", "\"t\""}}).status, 304);
    EXPECT_EQ(get("pulls").body, "[1]");
    EXPECT_EQ(get("pulls").body, "[2]");
    EXPECT_EQ(get("pulls").body, "[2]");
    EXPECT_EQ(stand.requestsTo("/pulls").size(), 5);
}

TEST_F(GitHubStandInTest, AHeldRouteRecordsEachRequestAndSendsTheAnswersOnceTheGateOpens)
{
    // A local of this test, so it is destroyed before the fixture's server; the route has to cope
    // with that.
    StandInGate gate;
    stand.route("GET", "/slow", {StandIn::json(200, "[1]"), StandIn::json(200, "[2]")}).holdUntil(gate);
    stand.route("GET", "/quick", StandIn::json(200, "[]"));
    const std::unique_ptr<QNetworkReply> first(network.get(QNetworkRequest(QUrl(stand.baseUrl() + "slow?n=1"))));
    const std::unique_ptr<QNetworkReply> second(network.get(QNetworkRequest(QUrl(stand.baseUrl() + "slow?n=2"))));

    // Waiting for the record proves that both requests have reached the server, so the checks that
    // follow show answers being held, not requests still on their way.
    ASSERT_TRUE(waitUntil([&] { return stand.requestsTo("/slow").size() == 2; }));
    EXPECT_EQ(get("quick").status, 200) << "other routes answer meanwhile";
    EXPECT_FALSE(first->isFinished());
    EXPECT_FALSE(second->isFinished());

    gate.open();
    ASSERT_TRUE(waitUntil([&] { return first->isFinished() && second->isFinished(); }));
    // Each held request keeps its own place in the sequence, so opening the gate does not give
    // both the same reply.
    EXPECT_EQ(first->readAll(), "[1]");
    EXPECT_EQ(second->readAll(), "[2]");
    EXPECT_EQ(get("slow").body, "[2]") << "an open gate holds nothing back";
}

TEST_F(GitHubStandInTest, AGateThatIsGoneHoldsNothingBack)
{
    // Held by pointer so that the test can destroy the gate while a request is waiting on it.
    auto gate = std::make_unique<StandInGate>();
    stand.route("GET", "/slow", StandIn::json(200, "[1]")).holdUntil(*gate);
    const std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(stand.baseUrl() + "slow"))));
    ASSERT_TRUE(waitUntil([&] { return !stand.requestsTo("/slow").isEmpty(); }));

    // Destroying the gate has to release the waiting answer just as opening it does; otherwise the
    // client would hang.
    gate.reset();
    ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    EXPECT_EQ(reply->readAll(), "[1]");
    // Later requests to the route must not touch the destroyed gate either.
    EXPECT_EQ(get("slow").body, "[1]");
}

TEST_F(GitHubStandInTest, DroppedConnectionsFailAsTransfersUntilTheStandInIsBack)
{
    stand.route("GET", "/user", StandIn::json(200, "{}"));
    // A normal answer first, so the failure below comes from dropping connections and not from the
    // route. It is also the one request counted further down.
    ASSERT_EQ(get("user").status, 200);

    stand.setDroppingConnections(true);
    const std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(stand.baseUrl() + "user"))));
    ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    // The client must see a broken transfer, not an HTTP error status, since code that retries may
    // treat the two differently.
    EXPECT_EQ(reply->error(), QNetworkReply::RemoteHostClosedError) << reply->errorString().toStdString();
    // Still one: a request whose connection is dropped is not recorded.
    EXPECT_EQ(stand.requestsTo("/user").size(), 1);

    stand.setDroppingConnections(false);
    EXPECT_EQ(get("user").status, 200);
}

TEST_F(GitHubStandInTest, HandlerAnswersFromTheRecordedRequestAndMayReplaceItsRoute)
{
    // The handler replaces the route it is running from and then goes on to use `request`. The
    // server must therefore keep both the running handler and the recorded request alive until the
    // call returns.
    stand.route("POST", "/graphql", [this](const RecordedRequest& request) {
        stand.route("POST", "/graphql", StandIn::errorReply(500, "replaced"));
        return StandIn::json(200, request.body, {{"X-Query", request.rawQuery}});
    });

    const Received first = send("POST", stand.baseUrl() + "graphql?a=1", {}, "{\"query\":\"{viewer{login}}\"}");
    EXPECT_EQ(first.body, "{\"query\":\"{viewer{login}}\"}");
    EXPECT_EQ(headerValue(first.headers, "X-Query"), "a=1");
    // The replacement takes effect from the next request on, while the first still got the
    // handler's own answer.
    EXPECT_EQ(send("POST", stand.baseUrl() + "graphql").status, 500);
}

TEST_F(GitHubStandInTest, ErrorAndStatusOnlyRepliesCarryTheirStatusAndReason)
{
    // A handler is used so that the rate limit headers can be added to a ready-made error reply.
    // The arguments are the remaining calls, the limit and the reset time, as the checks below
    // show.
    stand.route("GET", "/limited", [](const RecordedRequest&) {
        StandInReply reply = StandIn::errorReply(403, "API rate limit exceeded");
        reply.headers.append(StandIn::rateLimitHeaders(0, 5000, 1700000000));
        return reply;
    });
    // The body goes out as plain text, for an outage in which the answer is not JSON.
    stand.route("GET", "/down", StandIn::statusOnly(503, "<html>busy</html>"));

    const Received limited = get("limited");
    EXPECT_EQ(limited.status, 403);
    EXPECT_EQ(QJsonDocument::fromJson(limited.body).object().value("message").toString(), "API rate limit exceeded");
    EXPECT_EQ(headerValue(limited.headers, "x-ratelimit-remaining"), "0");
    EXPECT_EQ(headerValue(limited.headers, "x-ratelimit-limit"), "5000");
    EXPECT_EQ(headerValue(limited.headers, "x-ratelimit-reset"), "1700000000");

    const Received down = get("down");
    EXPECT_EQ(down.status, 503);
    EXPECT_EQ(down.reason, "Service Unavailable");
    EXPECT_EQ(down.body, "<html>busy</html>");
}

TEST_F(GitHubStandInTest, LinkHeaderUsesGitHubsForm)
{
    // The links are joined into one header value in the order given, with no sorting by name.
    EXPECT_EQ(StandIn::linkHeader({{"next", "http://h/x?page=2"}, {"last", "http://h/x?page=9"}}),
        "<http://h/x?page=2>; rel=\"next\", <http://h/x?page=9>; rel=\"last\"");
}

TEST_F(GitHubStandInTest, JsonBuilderWritesScalarsAndRawText)
{
    // A `QJsonDocument` holds an array or an object at its top level, so a bare string or boolean
    // has to be written in another way.
    EXPECT_EQ(StandIn::json(200, QJsonValue("text")).body, "\"text\"");
    EXPECT_EQ(StandIn::json(200, QJsonValue(true)).body, "true");
    // Text is passed through unchecked, which lets a test serve broken JSON on purpose.
    EXPECT_EQ(StandIn::json(200, "{not json").body, "{not json");
    // The content type comes first and the caller's headers follow it.
    EXPECT_EQ(StandIn::json(201, QJsonObject{}, {{"X-A", "1"}}).headers,
        (HttpHeaderList{{"Content-Type", "application/json; charset=utf-8"}, {"X-A", "1"}}));
}

TEST_F(GitHubStandInTest, RedirectLeadsToAnotherHostThatRecordsWhatArrived)
{
    // A second server on its own port counts as another host for the client and keeps its own
    // record of requests.
    GitHubStandIn otherHost;
    // Six mebibytes, so that the body has to travel in many pieces; the size is a multiple of
    // four, as `randomBytes` needs.
    const QByteArray payload = randomBytes(6 * 1024 * 1024);
    stand.route("GET", "/download", StandIn::redirect(302, otherHost.baseUrl() + "file"));
    otherHost.route("GET", "/file", StandInReply{200, {{"Content-Type", "application/octet-stream"}}, payload});

    const Received received = get("download", {{"Authorization", "Bearer secret"}});

    EXPECT_EQ(received.status, 200);
    EXPECT_EQ(received.finalUrl, QUrl(otherHost.baseUrl() + "file"));
    // Compared inside `EXPECT_TRUE` so that a mismatch reports the size and does not print
    // megabytes of bytes.
    EXPECT_TRUE(received.body == payload) << "body of " << received.body.size() << " bytes differs";
    // Qt sends a request again when its connection closes before the reply
    // was read, as a loaded machine can make happen; each copy is recorded.
    const QList<RecordedRequest> downloads = stand.requestsTo("/download");
    ASSERT_FALSE(downloads.isEmpty());
    for (const RecordedRequest& download : downloads)
        EXPECT_EQ(download.header("Authorization"), "Bearer secret");
    ASSERT_FALSE(otherHost.requests().isEmpty());
    EXPECT_EQ(otherHost.lastRequest().path, "/file");
    // Qt 6.4 follows a redirect to another host with the Authorization field
    // still set; the second host's record is how client tests see that.
    EXPECT_EQ(otherHost.lastRequest().header("Authorization"), "Bearer secret");
}

TEST_F(GitHubStandInTest, ClearRequestsForgetsWhatWasRecorded)
{
    get("a");
    get("b");
    // Neither path has a route, yet both requests are counted.
    ASSERT_EQ(stand.requests().size(), 2);
    stand.clearRequests();
    EXPECT_TRUE(stand.requests().isEmpty());
    get("c");
    // Recording goes on after a clear, and the last request is the new one.
    EXPECT_EQ(stand.lastRequest().path, "/c");
}

} // namespace github_stand_in_integration_test
} // namespace
