#include "workflows/check_failure.h"

#include "github/github.h"
#include "workflows/log_lines.h"

#include "support/api_stand_in.h"
#include "support/log_capture.h"
#include "support/paged_reply.h"
#include "support/task_wait.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {
namespace check_failure_integration_test {

const QString repo = QStringLiteral("octo/checks");

QString annotationsPath(qint64 run) { return QStringLiteral("/repos/octo/checks/check-runs/%1/annotations").arg(run); }
QString checkRunPath(qint64 run) { return QStringLiteral("/repos/octo/checks/check-runs/%1").arg(run); }
QString jobPath(qint64 run) { return QStringLiteral("/repos/octo/checks/actions/jobs/%1").arg(run); }
QString logPath(qint64 run) { return jobPath(run) + QStringLiteral("/logs"); }

QJsonObject annotationJson(const char* path, const char* level, const char* message)
{
    return {{"path", path}, {"start_line", 3}, {"annotation_level", level}, {"message", message}, {"title", "t"}};
}

GHAnnotation annotation(const char* path, const char* level, const char* message)
{
    return {.path = path,
        .startLine = 3,
        .annotationLevel = QString(level),
        .message = QString(message),
        .title = QStringLiteral("t")};
}

// The job is always completed and failed; only the steps vary, as they decide which step is named.
QJsonObject jobJson(const QJsonArray& steps)
{
    return {{"id", 1}, {"name", "test"}, {"status", "completed"}, {"conclusion", "failure"}, {"steps", steps}};
}

QJsonObject step(int number, const char* name, const char* conclusion)
{
    return {{"number", number}, {"name", name}, {"status", "completed"}, {"conclusion", conclusion}};
}

// A job that set up, failed its tests (and its lint after them), with a long
// log so that the excerpt has to choose.
const QJsonObject failedJob = jobJson({step(1, "Set up job", "success"), step(2, "Run tests", "failure"),
    step(3, "Lint", "failure"), step(4, "Post", "skipped")});

QByteArray longFailingLog()
{
    QByteArray log;
    for (int i = 1; i <= 120; ++i)
        log += "2024-05-01T10:00:00.0000000Z building part " + QByteArray::number(i) + "\r\n";
    log += "2024-05-01T10:00:01.0000000Z ##[error]expected 3, got 4\r\n";
    for (int i = 1; i <= 60; ++i)
        log += "2024-05-01T10:00:02.0000000Z after " + QByteArray::number(i) + "\r\n";
    return log;
}

class CheckFailureLoad : public testing::Test {
protected:
    void SetUp() override { apiStandIn().clearRequests(); }

    // Waits for the asynchronous load to end, so the tests can compare plain values and count
    // requests straight afterwards.
    CheckFailure load(qint64 run, bool isActions) { return finish(loadCheckFailure(gh, repo, run, isActions)); }
    static bool asked(const QString& path) { return !apiStandIn().requestsTo(path).isEmpty(); }

    GitHub gh{QStringLiteral("ghp_checks")};
};

TEST_F(CheckFailureLoad, AFailedActionsJobGivesItsStepAnnotationsAndLogExcerpt)
{
    const qint64 run = 101;
    // The notice in the middle has to be dropped while the failure and the warning keep their
    // order.
    apiStandIn().route("GET", annotationsPath(run),
        StandIn::json(200,
            QJsonArray{annotationJson("src/a.cpp", "failure", "expected 3, got 4"),
                annotationJson("src/b.cpp", "notice", "cache restored"),
                annotationJson(".github", "warning", "Node 16 is old")}));
    apiStandIn().route("GET", jobPath(run), StandIn::json(200, failedJob));
    const QByteArray log = longFailingLog();
    apiStandIn().route("GET", logPath(run), StandInReply{200, {}, log});

    const CheckFailure failure = load(run, true);

    // Lint failed as well, but the first step that failed is the one to name.
    EXPECT_EQ(failure.step, QStringLiteral("Run tests"));
    EXPECT_EQ(failure.annotations,
        (QList{annotation("src/a.cpp", "failure", "expected 3, got 4"),
            annotation(".github", "warning", "Node 16 is old")}));
    // The excerpt is compared with the cleaning function's own result for the same text, which
    // shows that the whole log was passed on with a limit of 40. The next two checks hold the size
    // and the error line without relying on that function alone.
    EXPECT_EQ(failure.log, cleanCheckLog(QString::fromUtf8(log), 40));
    EXPECT_LE(failure.log.size(), 40);
    EXPECT_TRUE(failure.log.contains(QStringLiteral("✕ expected 3, got 4"))) << failure.log.join(u'\n').toStdString();
    EXPECT_EQ(failure.logNote, std::nullopt);
    EXPECT_EQ(failure.notStarted, std::nullopt);
    EXPECT_EQ(failure.summary, std::nullopt);
    // The job and its log have answered everything for an Actions check, so no request is spent on
    // the check run.
    EXPECT_FALSE(asked(checkRunPath(run)));
}

TEST_F(CheckFailureLoad, AJobThatNeverStartedSendsNothingMore)
{
    const qint64 run = 102;
    const char* message = "The Job Was Not Started because the account is locked.";
    // The notice also says that the job was not started, but it comes first and must not be the
    // message reported; that has to come from the failure after it.
    apiStandIn().route("GET", annotationsPath(run),
        StandIn::json(200,
            QJsonArray{annotationJson(".github", "notice", "job was not started (notice)"),
                annotationJson(".github", "failure", message)}));
    // Holds for both kinds of check, because the annotations are read before the two ways part.
    for (bool isActions : {true, false}) {
        apiStandIn().clearRequests();
        const CheckFailure failure = load(run, isActions);
        EXPECT_EQ(failure,
            (CheckFailure{
                .annotations = {annotation(".github", "failure", message)}, .notStarted = QString::fromUtf8(message)}));
        // The one request is for the annotations: a job that never started has no step or log
        // worth asking for.
        EXPECT_EQ(apiStandIn().requests().size(), 1) << "actions: " << isActions;
    }
}

TEST_F(CheckFailureLoad, AnotherAppsCheckRunGivesItsSummary)
{
    // An output that is missing or has neither part still gives a summary, an empty one, while a
    // null reply or a failed request gives none. The two have to stay apart, as the comparison
    // below tells an empty text from no value. A text field is not used for the summary.
    const struct {
        const char* name;
        StandInReply reply;
        std::optional<QString> summary;
    } cases[] = {
        {"only a summary", StandIn::json(200, R"({"output": {"title": null, "summary": "3 files fail lint"}})"),
            QStringLiteral("3 files fail lint")},
        {"title and summary", StandIn::json(200, R"({"output": {"title": "Lint", "summary": "3 files"}})"),
            QStringLiteral("Lint\n\n3 files")},
        {"empty title", StandIn::json(200, R"({"output": {"title": "", "summary": "3 files", "text": "x"}})"),
            QStringLiteral("3 files")},
        {"an output with neither", StandIn::json(200, R"({"output": {"text": "long"}})"), QString()},
        {"no output", StandIn::json(200, R"({"output": null})"), QString()},
        {"a reply of nothing", StandIn::json(200, "null"), std::nullopt},
        {"a failed request", StandIn::errorReply(500, QStringLiteral("boom")), std::nullopt},
    };
    qint64 run = 200;
    for (const auto& c : cases) {
        ++run;
        apiStandIn().route("GET", checkRunPath(run), c.reply);
        const CheckFailure failure = load(run, false);
        // Compares every field, so a step, a log line or a note that doesn't belong here fails the
        // case as well.
        EXPECT_EQ(failure, (CheckFailure{.summary = c.summary})) << c.name;
        EXPECT_FALSE(asked(jobPath(run))) << c.name;
        EXPECT_FALSE(asked(logPath(run))) << c.name;
    }
}

// The step and the annotations stay whatever becomes of the log; a failed
// job request only loses the step.
TEST_F(CheckFailureLoad, ALogOrJobThatFailsToLoadSaysWhy)
{
    const QString expired = QStringLiteral("GitHub no longer has this log (it keeps them for 90 days by default).");
    // Both 404 and 410 count as an expired log and get the same sentence, and other errors are
    // quoted. An empty log is no failure: it gives no lines and no note. In the two cases where
    // the step can't be known, the log is still read and cleaned.
    const struct {
        const char* name;
        StandInReply job;
        StandInReply log;
        std::optional<QString> step;
        QStringList lines;
        std::optional<QString> logNote;
    } cases[] = {
        {"expired (404)", StandIn::json(200, failedJob), StandIn::errorReply(404, QStringLiteral("Not Found")),
            QStringLiteral("Run tests"), {}, expired},
        {"expired (410)", StandIn::json(200, failedJob), StandIn::errorReply(410, QStringLiteral("Gone")),
            QStringLiteral("Run tests"), {}, expired},
        {"server error", StandIn::json(200, failedJob), StandIn::errorReply(500, QStringLiteral("boom")),
            QStringLiteral("Run tests"), {}, QStringLiteral("Couldn't load the log: GitHub: boom (500)")},
        {"job request fails", StandIn::errorReply(502, QStringLiteral("bad gateway")),
            StandInReply{200, {}, "2024-05-01T10:00:00.0000000Z ##[error]boom\n"}, std::nullopt,
            {QStringLiteral("✕ boom")}, std::nullopt},
        {"job without steps", StandIn::json(200, R"({"id": 1, "name": "test", "steps": null})"),
            StandInReply{200, {}, "2024-05-01T10:00:00.0000000Z ##[error]boom\n"}, std::nullopt,
            {QStringLiteral("✕ boom")}, std::nullopt},
        {"an empty log", StandIn::json(200, failedJob), StandInReply{200, {}, {}}, QStringLiteral("Run tests"), {},
            std::nullopt},
    };
    qint64 run = 300;
    for (const auto& c : cases) {
        ++run;
        // The same annotation in each case, so that losing it through a failed job or log request
        // would show.
        apiStandIn().route(
            "GET", annotationsPath(run), StandIn::json(200, QJsonArray{annotationJson("src/a.cpp", "failure", "bad")}));
        apiStandIn().route("GET", jobPath(run), c.job);
        apiStandIn().route("GET", logPath(run), c.log);
        const CheckFailure failure = load(run, true);
        EXPECT_EQ(failure,
            (CheckFailure{.step = c.step,
                .annotations = {annotation("src/a.cpp", "failure", "bad")},
                .log = c.lines,
                .logNote = c.logNote}))
            << c.name << ": " << failure.logNote.value_or(QString()).toStdString();
    }
}

TEST_F(CheckFailureLoad, AnnotationsThatCantBeReadCountAsNoneAndSaySoInTheLog)
{
    const qint64 run = 401;
    apiStandIn().route(
        "GET", annotationsPath(run), StandIn::errorReply(403, QStringLiteral("Resource not accessible")));
    apiStandIn().route("GET", jobPath(run), StandIn::json(200, failedJob));
    apiStandIn().route("GET", logPath(run), StandInReply{200, {}, "2024-05-01T10:00:00.0000000Z ##[error]boom\n"});
    // Has to exist before the load, as it can only hold what is logged while it is there.
    const LogCapture log;
    // The refused annotations are the only thing lost: the step and the log arrive as they would
    // for a check that has none.
    EXPECT_EQ(load(run, true), (CheckFailure{.step = QStringLiteral("Run tests"), .log = {QStringLiteral("✕ boom")}}));
    const QString logged = log.everything();
    EXPECT_TRUE(logged.contains("annotations of check 401 in octo/checks")) << logged.toStdString();
    EXPECT_TRUE(logged.contains("Resource not accessible")) << logged.toStdString();
    // The token the client was made with must not end up in the log along with the failed request.
    EXPECT_FALSE(logged.contains("ghp_checks"));
}

TEST_F(CheckFailureLoad, AnnotationsAreAskedAHundredAtATimeAndEveryPageIsRead)
{
    const qint64 run = 402;
    QJsonArray all;
    // More than one page of 100 and less than two: the second page brings the remaining 30.
    for (int i = 0; i < 130; ++i)
        all.append(annotationJson("src/a.cpp", "failure", "bad"));
    // The handler keeps its own copy of the list and cuts the page out of it for each request, so
    // the reply depends on what was asked.
    apiStandIn().route("GET", annotationsPath(run),
        [all](const RecordedRequest& request) { return pagedJson(all, request, apiStandIn().baseUrl()); });
    const CheckFailure failure = load(run, false);
    EXPECT_EQ(failure.annotations.size(), 130);
    const QList<RecordedRequest> asked = apiStandIn().requestsTo(annotationsPath(run));
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked[0].queryItem("per_page"), "100");
    // Two requests are enough for 100 + 30, so the short second page has to end the reading
    // without a third.
    EXPECT_EQ(asked.size(), 2);
}
}
}
