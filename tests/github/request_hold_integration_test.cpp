// What the client holds back after GitHub refuses a request for its rate
// limit, against the loopback stand-in on a manual clock.

#include "client_test_support.h"

#include "core/date_labels.h"
#include "github/github.h"
#include "github/github_error.h"
#include "github/network_error.h"
#include "github/request_hold.h"
#include "support/manual_clock.h"
#include "support/recording_stand_in.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace request_hold_integration_test {

// A request started and left running; the test looks at how it ended.
struct Started {
    bool done = false;
    // Null when the task ended without throwing. It means something once done is true, as done is
    // set last.
    std::exception_ptr error;
};

// Runs the task inside a coroutine that catches what it throws, so a failure ends up in the shared
// record and not in the caller. The lambda captures nothing and takes both values as parameters:
// parameters are kept in the coroutine's frame, while captures would vanish with the temporary
// lambda at the first suspension. The record is shared because the coroutine may still be running
// after start has returned.
std::shared_ptr<Started> start(QCoro::Task<> task)
{
    auto started = std::make_shared<Started>();
    [](QCoro::Task<> task, std::shared_ptr<Started> started) -> QCoro::Task<> {
        try {
            co_await std::move(task);
        } catch (...) {
            started->error = std::current_exception();
        }
        started->done = true;
    }(std::move(task), started);
    return started;
}

// Client and path are taken by value so that they live as long as the suspended read. The decoded
// object is dropped, which gives start the plain task it takes.
QCoro::Task<> read(GitHub gh, QString path) { co_await gh.get<QJsonObject>(path); }

// An empty text stands for success, so comparing with QString() also prints the error sentence
// when a request failed.
QString errorText(const std::exception_ptr& error) { return error ? errorSentence(error) : QString(); }

class RequestHoldTest : public ApiStandInTest {
protected:
    void SetUp() override
    {
        ApiStandInTest::SetUp();
        // From here the hold reads its time and sets its timers on the manual clock, so a minute's
        // wait passes by calling advance. Both functions capture the fixture and must not be used
        // after it is gone; TearDown clears them under the same key, this.
        hold.setTiming(this,
            {[this] { return clock.now(); },
                [this](qint64 ms, QObject* context, std::function<void()> action) {
                    clock.callAfter(ms, context, std::move(action));
                }});
    }
    void TearDown() override
    {
        hold.clearTiming(this);
        ApiStandInTest::TearDown();
    }

    // What went to the path so far.
    qsizetype sentTo(const QString& path) const { return api->requestsTo(path).size(); }

    // Lets what the client would send reach the stand-in: a read of its
    // own, started last, comes back (none while reads are held).
    void letRequestsOut(const QString& probe)
    {
        // The false asks about reads. While those are held a probe would never come back, so this
        // waits a fixed 300 ms of real time instead, with a condition that never holds.
        if (hold.until(false)) {
            waitUntil([] { return false; }, 300);
            return;
        }
        api->route("GET", probe, StandIn::json(200, "{}"));
        const auto probing = start(read(GitHub("t0ken"), probe.mid(1)));
        ASSERT_TRUE(waitUntil([&] { return probing->done; }));
        // A few more turns of the event loop let anything that was already on its way be recorded
        // before the caller counts requests.
        for (int turn = 0; turn < 20; ++turn)
            QCoreApplication::processEvents();
    }

    // The hold is tried on paths of these tests' making, not GitHub's.
    const UnrecordedRequests unrecorded;
    ManualClock clock;
    RequestHold& hold = RequestHold::shared();
    GitHub gh{"t0ken"};
};

// The name goes into the request paths and into the test's name, so it has to be unique and made
// of letters, digits or underscores.
struct LimitCase {
    const char* name;
    StandInReply refusal;
};

class SecondaryLimit : public RequestHoldTest, public testing::WithParamInterface<LimitCase> { };

TEST_P(SecondaryLimit, HoldsWritesForTheWaitAndSendsEachOnceAfter)
{
    const QString path = QStringLiteral("/repos/octo/app/issues/%1/comments").arg(GetParam().name);
    const QString other = QStringLiteral("/repos/octo/app/issues/%1/labels").arg(GetParam().name);
    // The first POST gets the refusal and the second gets 201, so a count of two means the refused
    // request and one retry.
    api->route("POST", path, QList<StandInReply>{GetParam().refusal, StandIn::json(201, "{}")});
    api->route("POST", other, StandIn::json(200, "[]"));
    const QJsonObject body{{"body", "hi"}};

    const std::shared_ptr<Started> first = start(gh.request("POST", path.mid(1), body));
    ASSERT_TRUE(waitUntil([&] { return first->done; }));
    ASSERT_TRUE(first->error);
    EXPECT_EQ(sentTo(path), 1);

    // The spy starts after the refusal, so it counts just the writes made while the hold is on.
    QSignalSpy held(&hold, &RequestHold::held);
    const std::shared_ptr<Started> retry = start(gh.request("POST", path.mid(1), body));
    const std::shared_ptr<Started> next = start(gh.request("POST", other.mid(1), QJsonObject{{"labels", "bug"}}));
    const std::shared_ptr<Started> again = start(gh.request("POST", path.mid(1), body));
    ASSERT_TRUE(waitUntil([&] { return again->done; }));
    const QString notice =
        QStringLiteral("GitHub asked to wait 60 s: sending at ") + timeLabel(clock.now().addSecs(60));
    // The person's second retry adds no copy: it reads when the first goes.
    EXPECT_EQ(errorText(again->error), notice);
    // Three writes were started but two were held: the second copy of the comment ended at once,
    // with the notice as its error.
    ASSERT_EQ(held.size(), 2);
    EXPECT_EQ(held[0][0].toString(), notice);

    // Reads go on meanwhile; the writes stay for the whole minute.
    clock.advance(59'999);
    letRequestsOut(QStringLiteral("/during/%1").arg(GetParam().name));
    EXPECT_EQ(sentTo(path), 1);
    EXPECT_EQ(sentTo(other), 0);
    EXPECT_FALSE(retry->done);

    // This completes the 60'000 ms, and both held writes go out without being started again.
    clock.advance(1);
    ASSERT_TRUE(waitUntil([&] { return retry->done && next->done; }));
    EXPECT_EQ(errorText(retry->error), QString());
    EXPECT_EQ(errorText(next->error), QString());
    EXPECT_EQ(sentTo(path), 2);
    EXPECT_EQ(sentTo(other), 1);
    // In the order they were made: the retry first.
    const QList<RecordedRequest> all = api->requests();
    ASSERT_FALSE(all.isEmpty());
    EXPECT_EQ(all.last().path, other);
    // The true asks about writes: once the queue has gone out nothing is held any more.
    EXPECT_FALSE(hold.until(true));
}

HttpHeaderList waitOf60() { return {{"Retry-After", "60"}}; }

INSTANTIATE_TEST_SUITE_P(Refusals, SecondaryLimit,
    testing::Values(LimitCase{"tooMany", StandIn::json(429, R"({"message":"Too many"})", waitOf60())},
        LimitCase{
            "secondary", StandIn::json(403, R"({"message":"You have exceeded a secondary rate limit."})", waitOf60())},
        // Without a wait GitHub asks for at least a minute.
        LimitCase{"noWait", StandIn::errorReply(403, "You have exceeded a secondary rate limit.")}),
    [](const auto& info) { return std::string(info.param.name); });

// Both reads are started under the same hold but fare differently. The path read before, whose
// reply carried an ETag, fails at once with the rate limit error, while the path not read before
// waits and is sent at the reset time.
TEST_F(RequestHoldTest, APrimaryLimitHoldsReadsTooAndSkipsPolls)
{
    api->route("GET", "/polled", StandIn::json(200, R"({"n":1})")).withETag("\"p1\"");
    ASSERT_NO_THROW(finish(gh.get<QJsonObject>("polled")));
    // The reset lies 300 seconds ahead on the manual clock, which gives the 5 min in the notice
    // and the 299 + 1 seconds advanced below.
    const qint64 reset = clock.now().toSecsSinceEpoch() + 300;
    api->route("GET", "/limited",
        StandIn::json(403, R"({"message":"API rate limit exceeded"})", StandIn::rateLimitHeaders(0, 5000, reset)));
    api->route("GET", "/fresh", StandIn::json(200, "{}"));
    // Forgets the first read of the polled path, so that the counts below start from zero.
    api->clearRequests();

    const std::shared_ptr<Started> limited = start(read(gh, "limited"));
    ASSERT_TRUE(waitUntil([&] { return limited->done; }));

    const std::shared_ptr<Started> fresh = start(read(gh, "fresh"));
    const std::shared_ptr<Started> poll = start(read(gh, "polled"));
    ASSERT_TRUE(waitUntil([&] { return poll->done; }));
    EXPECT_EQ(errorText(poll->error),
        GitHubError::rateLimited(QDateTime::fromSecsSinceEpoch(reset, Qt::UTC), 300).description());
    clock.advance(299'000);
    letRequestsOut("/probe-primary");
    EXPECT_EQ(sentTo("/fresh"), 0);
    EXPECT_EQ(sentTo("/polled"), 0);
    EXPECT_EQ(hold.notice(false),
        QStringLiteral("GitHub asked to wait 5 min: sending at ")
            + timeLabel(QDateTime::fromSecsSinceEpoch(reset, Qt::UTC)));

    clock.advance(1'000);
    ASSERT_TRUE(waitUntil([&] { return fresh->done; }));
    EXPECT_EQ(errorText(fresh->error), QString());
    EXPECT_EQ(sentTo("/fresh"), 1);
}

// The DELETE is refused once to start the hold, then made again and cancelled while it waits. The
// cancelled request must end right away, without the clock moving.
TEST_F(RequestHoldTest, AHeldRequestCancelledLeavesTheQueue)
{
    api->route("DELETE", "/repos/octo/app/labels/x", StandIn::json(429, "{}", waitOf60()));
    ASSERT_THROW(finish(gh.request("DELETE", "repos/octo/app/labels/x")), GitHubError);
    const Cancellation cancel;
    const std::shared_ptr<Started> held = start(gh.cancelledBy(cancel).request("DELETE", "repos/octo/app/labels/x"));
    cancel.cancel();
    ASSERT_TRUE(waitUntil([&] { return held->done; }));
    EXPECT_TRUE(isCallerCancellation(held->error));
    // The whole wait passes, so a request still in the queue would go out now and raise the count
    // from one to two.
    clock.advance(60'000);
    letRequestsOut("/probe-cancel");
    EXPECT_EQ(sentTo("/repos/octo/app/labels/x"), 1);
}

} // namespace request_hold_integration_test
} // namespace
