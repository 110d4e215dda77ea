#include "workflows/check_detail.h"

#include "support/opening_support.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {
namespace check_detail_integration_test {

QString jobPath(qint64 run) { return QStringLiteral("/repos/octo/app/actions/jobs/%1").arg(run); }
QString checkRunPath(qint64 run) { return QStringLiteral("/repos/octo/app/check-runs/%1").arg(run); }

// An empty status leaves the key out of the reply altogether, and so does an empty list of steps.
// That is how the tests make a job that is only partly described.
StandInReply job(std::optional<const char*> status, const QJsonArray& steps = {})
{
    QJsonObject body{{"id", 1}, {"name", "test"}};
    if (status)
        body.insert("status", *status);
    if (!steps.isEmpty())
        body.insert("steps", steps);
    return StandIn::json(200, body);
}

QJsonObject step(int number, const char* name, const char* status)
{
    return {{"number", number}, {"name", name}, {"status", status}};
}

// Marked as running and as an Actions check, so the detail reads the job path; the run number
// keeps each test's requests apart from the others'.
PRCheck actionsCheck(qint64 run)
{
    return {.name = "test", .state = PRCheck::State::running, .runID = run, .isActions = true};
}

// A detail of octo/app's checks, signed in against the stand-in, on the
// fixture's manual clock.
class CheckDetailTest : public OpeningTest {
protected:
    CheckDetailTest() { signIn(); }

    // The reference is good until the next open(), which destroys the detail behind it.
    CheckDetail& open(const PRCheck& check)
    {
        // The old spy watches the old detail, so it goes first, before the next line replaces that
        // detail.
        m_reads.reset();
        m_detail = std::make_unique<CheckDetail>(session, clock, QStringLiteral("octo/app"), check);
        m_reads = std::make_unique<QSignalSpy>(m_detail.get(), &CheckDetail::changed);
        // Started only once the spy is listening, so that the signal of the first read can't be
        // missed.
        m_detail->start();
        return *m_detail;
    }

    static qsizetype asked(const QString& path) { return apiStandIn().requestsTo(path).size(); }

    // Moves the clock on by `ms` and waits until the read that falls due has
    // been taken in.
    bool readAfter(qint64 ms)
    {
        // Counted before the clock moves, since the read may finish as soon as it does. Waiting
        // for a rise above this count doesn't depend on how many reads came before.
        const qsizetype before = m_reads->count();
        clock.advance(ms);
        return waitUntil([&] { return m_reads->count() > before; });
    }

private:
    std::unique_ptr<CheckDetail> m_detail;
    // Declared after the detail, so it is destroyed before the detail it watches.
    std::unique_ptr<QSignalSpy> m_reads;
};

// Queued without steps, then with no status word at all, then running with a
// step, then completed: read every 5 s until completed, then never again.
TEST_F(CheckDetailTest, AnUnfinishedJobIsReadEveryFiveSecondsUntilItCompletes)
{
    const QString path = jobPath(31);
    // The replies are given out in this order, one for each read. The second has no status at all,
    // which must not be taken for completed.
    apiStandIn().route("GET", path,
        QList<StandInReply>{job("queued"), job(std::nullopt),
            job("in_progress", {step(1, "Set up job", "in_progress")}),
            job("completed", {step(1, "Set up job", "completed"), step(2, "Run tests", "completed")})});
    CheckDetail& detail = open(actionsCheck(31));
    EXPECT_FALSE(detail.loaded());
    ASSERT_TRUE(waitUntil([&] { return detail.loaded(); }));
    EXPECT_EQ(detail.job()->status, QStringLiteral("queued"));
    EXPECT_FALSE(detail.job()->steps) << "no steps yet";

    // One millisecond short of the interval: after settling there is still just the first request.
    // The single millisecond that follows brings the second.
    clock.advance(4999);
    settle();
    EXPECT_EQ(asked(path), 1);
    ASSERT_TRUE(readAfter(1));
    EXPECT_EQ(detail.job()->status, std::nullopt);
    ASSERT_TRUE(readAfter(5000)) << "a job without a status is still followed";
    ASSERT_TRUE(readAfter(5000));
    EXPECT_EQ(detail.job()->status, QStringLiteral("completed"));
    EXPECT_EQ(detail.job()->steps->size(), 2);
    // Thirty seconds would hold six more reads at the same pace, so a total of 4, one for each
    // reply, shows that following has ended.
    clock.advance(30000);
    settle();
    EXPECT_EQ(asked(path), 4);
    EXPECT_FALSE(detail.output()) << "an Actions check never reads a check run";
    EXPECT_EQ(asked(checkRunPath(31)), 0);
}

TEST_F(CheckDetailTest, AnotherChecksTextIsTrimmedJoinedByABlankLineWithoutTheRowsTitle)
{
    // Each part is trimmed before the parts are joined, and parts that are blank or null drop out
    // together with their blank line. A title equal to the one the row already shows is left out
    // too.
    const struct {
        const char* name;
        std::optional<QString> title;
        const char* reply;
        QString output;
    } cases[] = {
        {"all three", std::nullopt,
            R"({"output": {"title": " Lint ", "summary": "\n3 files\n", "text": "a.c\nb.c  "}})",
            QStringLiteral("Lint\n\n3 files\n\na.c\nb.c")},
        {"the title repeats the row's", QStringLiteral("Lint"),
            R"({"output": {"title": "Lint", "summary": "3 files", "text": "a.c"}})", QStringLiteral("3 files\n\na.c")},
        {"blank parts", std::nullopt, R"({"output": {"title": "  ", "summary": "\n", "text": null}})", QString()},
        {"no output", std::nullopt, R"({"output": null})", QString()},
    };
    qint64 run = 40;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++run;
        apiStandIn().route("GET", checkRunPath(run), StandIn::json(200, c.reply));
        CheckDetail& detail = open({.name = "lint", .state = PRCheck::State::pass, .title = c.title, .runID = run});
        ASSERT_TRUE(waitUntil([&] { return detail.loaded(); }));
        // An output must be present even where nothing remains: an optional without a value would
        // not equal the empty string expected for the last two cases.
        EXPECT_EQ(detail.output(), c.output);
        EXPECT_FALSE(detail.job());
        // Ten seconds would hold two reads if this check were followed like a job.
        clock.advance(10000);
        settle();
        EXPECT_EQ(asked(checkRunPath(run)), 1) << "another app's check is read once";
    }
}

TEST_F(CheckDetailTest, AFailedReadSaysWhyAndALaterOneKeepsWhatShows)
{
    const QString path = jobPath(51);
    apiStandIn().route("GET", path, StandIn::errorReply(500, QStringLiteral("boom")));
    CheckDetail& failing = open(actionsCheck(51));
    ASSERT_TRUE(waitUntil([&] { return failing.loaded(); }));
    EXPECT_EQ(failing.problem(), QStringLiteral("Couldn't read this check: GitHub: boom (500)"));
    EXPECT_FALSE(failing.job());
    // Time for two more reads, none of which may come, as there is no unfinished job to follow.
    clock.advance(10000);
    settle();
    EXPECT_EQ(asked(path), 1) << "a job never read isn't followed";

    const QString later = jobPath(52);
    apiStandIn().route("GET", later,
        QList<StandInReply>{
            job("in_progress"), StandIn::errorReply(502, QStringLiteral("bad gateway")), job("completed")});
    CheckDetail& detail = open(actionsCheck(52));
    ASSERT_TRUE(waitUntil([&] { return detail.loaded(); }));
    // The signal also comes for a read that fails, which is what lets this step end. The 502 is
    // taken in, yet the job from the first read has to stay.
    ASSERT_TRUE(readAfter(5000));
    EXPECT_EQ(detail.job()->status, QStringLiteral("in_progress")) << "the last good job stays";
    ASSERT_TRUE(readAfter(5000));
    EXPECT_EQ(detail.job()->status, QStringLiteral("completed"));
    // Checked after the read that worked, so the failure in between leaves no message behind.
    EXPECT_EQ(detail.problem(), std::nullopt);
}

TEST_F(CheckDetailTest, WithoutARunIdOrSignedOutNothingIsAsked)
{
    // Has no run number, so there is nothing to ask for. It still has to count as loaded, or a
    // page waiting for it would wait forever.
    CheckDetail& status = open({.name = "ci/status", .state = PRCheck::State::pass});
    ASSERT_TRUE(waitUntil([&] { return status.loaded(); }));
    EXPECT_FALSE(status.job() || status.output() || status.problem());

    // Taking the client out of the session signs it out, while the check that follows does have a
    // run number. This separates the two reasons for not asking.
    session.setGh(std::nullopt);
    CheckDetail& signedOut = open(actionsCheck(61));
    ASSERT_TRUE(waitUntil([&] { return signedOut.loaded(); }));
    // Gives a request that was started late the time to arrive before they are counted.
    settle();
    EXPECT_EQ(asked(jobPath(61)), 0);
    EXPECT_EQ(checkSaysNothingLine(), QStringLiteral("This check didn't write anything more."));
}

// The page's reload turns the running check into a passed one: the detail
// reads at once instead of at the next tick, and stops once completed.
TEST_F(CheckDetailTest, ACheckThatChangesIsReadAgainAtOnce)
{
    const QString path = jobPath(71);
    apiStandIn().route("GET", path, QList<StandInReply>{job("in_progress"), job("completed")});
    PRCheck check = actionsCheck(71);
    CheckDetail& detail = open(check);
    ASSERT_TRUE(waitUntil([&] { return detail.loaded(); }));
    // An equal check must change nothing, as a page that reloads may well pass the same one again.
    detail.setCheck(check);
    settle();
    EXPECT_EQ(asked(path), 1) << "the same check doesn't start again";
    check.state = PRCheck::State::pass;
    detail.setCheck(check);
    // The clock hasn't moved since the detail was opened, so this read can't come from the
    // five-second tick; it comes from the changed check.
    ASSERT_TRUE(waitUntil([&] { return detail.job()->status == QStringLiteral("completed"); }));
    clock.advance(30000);
    settle();
    EXPECT_EQ(asked(path), 2);
}

}
}
