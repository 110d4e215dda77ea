/*
 * Runs actions through perform and watches what surrounds them: the repository they act in, the
 * order of toast, busy state and refreshes, and what a failure or a missing client leaves behind.
 * The cases pass patchIssue as the action, so one PATCH stands for the work. After a success the
 * toast is shown, busy is released, the repository is synced and the inbox refreshed, in that
 * order. Gates and a clock moved by hand hold replies and time still where the order matters.
 */
#include "support/pull_actions_fixture.h"

#include "core/date_labels.h"
#include "standin/stand_in_gate.h"

namespace {
// Its own names, apart from the files compiled with it.
namespace pull_action_runner_integration_test {

using Runner = PullActionsTest;

// An action that PATCHes issue `number` of the repository it is given.
PullActions::Action patchIssue(qint64 number)
{
    // A coroutine lambda reads its captures from the closure, not from the coroutine's own frame,
    // so number is used before the co_await, while the closure is sure to exist. gh and repo are
    // taken by value and live in the frame.
    return [number](GitHub gh, QString repo) -> QCoro::Task<> {
        const QString path = QStringLiteral("repos/") + repo + QStringLiteral("/issues/") + QString::number(number);
        const QJsonObject body{{QStringLiteral("state"), QStringLiteral("closed")}};
        QCoro::Task<> sent = gh.request("PATCH", path, body);
        co_await std::move(sent);
    };
}

TEST_F(Runner, WithoutAClientNothingIsSentShownOrHeld)
{
    session.setGh(std::nullopt);
    EXPECT_FALSE(finish(actions.perform(QStringLiteral("Closed #5"), pr, {}, patchIssue(5))));
    settle();
    EXPECT_TRUE(requestLines().isEmpty());
    EXPECT_EQ(toast(), QString());
    EXPECT_FALSE(model.overlays().busy());
}

TEST_F(Runner, ActsInTheConversationsRepositoryElseTheCurrentOne)
{
    struct Case {
        const char* name;
        QString conversationRepo;
        QStringList repos;
        QString selected;
        QString expectedPath; // empty: nothing is sent
    };
    // An empty repository falls back to the selected one, and a selection that isn't in the list
    // to the first. Capitals count in that comparison: Octo/Lib isn't octo/lib, so octo/app is
    // used. "octo/../x" has a part too many and is refused before a request is made.
    const Case cases[] = {
        {"own repository wins", "octo/lib", {"octo/app", "octo/lib"}, "octo/app", "/repos/octo/lib/issues/9"},
        {"empty takes the selected", "", {"octo/app", "octo/lib"}, "octo/lib", "/repos/octo/lib/issues/9"},
        {"unknown selection takes the first", "", {"octo/app", "octo/lib"}, "Octo/Lib", "/repos/octo/app/issues/9"},
        {"no repositories sends nothing", "", {}, "", ""},
        {"a name that isn't owner/name sends nothing", "octo/../x", {"octo/app"}, "octo/app", ""},
    };
    // Both repositories accept the PATCH, so a wrong choice shows as a wrong path and not as a
    // failed request.
    accept("PATCH", QStringLiteral("/repos/octo/app/issues/9"));
    accept("PATCH", QStringLiteral("/repos/octo/lib/issues/9"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.repos, c.selected, {});
        apiStandIn().clearRequests();
        Conversation item = conversation(9);
        item.repo = c.conversationRepo;
        const bool done = finish(actions.perform(std::nullopt, item, {}, patchIssue(9)));
        settle();
        EXPECT_EQ(done, !c.expectedPath.isEmpty());
        EXPECT_EQ(sent(), c.expectedPath.isEmpty() ? QStringList() : QStringList{"PATCH " + c.expectedPath});
    }
}

TEST_F(Runner, ToastsThenReleasesBusyThenSyncsThenRefreshesTheInbox)
{
    QStringList seen; // what each request found when it arrived
    apiStandIn().route("PATCH", QStringLiteral("/repos/octo/app/issues/5"), [&](const RecordedRequest&) {
        seen.append(QStringLiteral("action busy=%1 toast=%2").arg(int(model.overlays().busy())).arg(toast()));
        return StandIn::json(200, QJsonObject{});
    });
    apiStandIn().route("GET", QStringLiteral("/repos/octo/app/issues"), [&](const RecordedRequest&) {
        seen.append(QStringLiteral("sync busy=%1 toast=%2").arg(int(model.overlays().busy())).arg(toast()));
        return StandIn::json(200, QJsonArray{});
    });
    apiStandIn().route("GET", QStringLiteral("/search/issues"), [&](const RecordedRequest&) {
        seen.append(QStringLiteral("inbox"));
        return StandIn::json(
            200, QJsonObject{{"total_count", 0}, {"incomplete_results", false}, {"items", QJsonArray{}}});
    });
    bool undone = false;
    const bool done = finish(actions.perform(
        QStringLiteral("Closed #5"), pr, [&undone] { undone = true; }, patchIssue(5)));

    EXPECT_TRUE(done);
    // A refresh may send the same request more than once. Removing repeats keeps the first of
    // each, so the order is still checked.
    seen.removeDuplicates();
    EXPECT_EQ(seen, QStringList({"action busy=1 toast=", "sync busy=0 toast=Closed #5", "inbox"}));
    ASSERT_TRUE(offersUndo());
    // toastUndo() gives the function, and the second pair of brackets runs it.
    model.overlays().toastUndo()();
    EXPECT_TRUE(undone);
}

// Awaits the task and notes that it ended.
QCoro::Task<> noteEnd(QCoro::Task<bool> task, std::shared_ptr<bool> done)
{
    // The task's own result is dropped. The flag is held by shared pointer, so it stays valid
    // whichever side ends first.
    co_await std::move(task);
    *done = true;
}

TEST_F(Runner, AWriteGitHubAskedToWaitForSaysWhenItGoesThenGoesOnce)
{
    const QString path = QStringLiteral("/repos/octo/app/issues/5");
    // The first reply asks for a wait of 60 seconds, the second serves the retry. The 429 isn't
    // retried by itself, so the first perform fails.
    apiStandIn().route("PATCH", path,
        QList<StandInReply>{
            StandIn::json(429, R"({"message":"You have exceeded a secondary rate limit."})", {{"Retry-After", "60"}}),
            StandIn::json(200, QJsonObject{})});
    EXPECT_FALSE(finish(actions.perform(
        QStringLiteral("Closed #5"), pr, [] {}, patchIssue(5))));
    EXPECT_EQ(toast(), "GitHub's rate limit was reached, try again in 60 seconds.");

    // The person tries again at once: the toast says when it goes, and nothing goes before.
    QCoro::Task<bool> retry = actions.perform(
        QStringLiteral("Closed #5"), pr, [] {}, patchIssue(5));
    const auto done = std::make_shared<bool>(false);
    // The task that noteEnd returns is dropped and the coroutine goes on without it; done is how
    // the test learns of its end.
    noteEnd(std::move(retry), done);
    const QString notice =
        QStringLiteral("GitHub asked to wait 60 s: sending at ") + timeLabel(clock.now().addSecs(60));
    ASSERT_TRUE(waitUntil([&] { return toast() == notice; })) << toast().toStdString();
    // 59 s are one second short of the wait, so the count is still the one refused request. The
    // further second makes 60 and lets the retry go.
    clock.advance(59'000);
    settle();
    EXPECT_EQ(apiStandIn().requestsTo(path).size(), 1);

    clock.advance(1'000);
    ASSERT_TRUE(waitUntil([&] { return *done; }));
    EXPECT_EQ(apiStandIn().requestsTo(path).size(), 2);
    EXPECT_EQ(toast(), "Closed #5");
}

TEST_F(Runner, AFailureShowsTheErrorWithoutUndoAndRefreshesNothing)
{
    struct Case {
        int status;
        const char* message;
        const char* toast;
    };
    const Case cases[] = {
        {403, "Resource not accessible by integration", "GitHub: Resource not accessible by integration (403)"},
        {404, "Not Found", "GitHub: Not Found (404)"},
    };
    for (const Case& c : cases) {
        apiStandIn().clearRequests();
        apiStandIn().route(
            "PATCH", QStringLiteral("/repos/octo/app/issues/5"), StandIn::errorReply(c.status, c.message));
        EXPECT_FALSE(finish(actions.perform(
            QStringLiteral("Closed #5"), pr, [] {}, patchIssue(5))));
        // A refresh wrongly started after the failure would show up in the list below.
        settle();
        EXPECT_EQ(toast(), QString::fromUtf8(c.toast));
        EXPECT_FALSE(offersUndo());
        EXPECT_FALSE(model.overlays().busy());
        EXPECT_EQ(requestLines(), QStringList({"PATCH /repos/octo/app/issues/5"}));
    }
}

TEST_F(Runner, BusyHoldsUntilTheLastOfOverlappingRunsHasFinished)
{
    // The gates hold both replies back so that the two runs overlap, and the second is let go
    // first. Busy has to follow the number of runs: when one ends, 2 becomes 1 and busy stays on.
    StandInGate first;
    StandInGate second;
    apiStandIn()
        .route("PATCH", QStringLiteral("/repos/octo/app/issues/1"), StandIn::json(200, QJsonObject{}))
        .holdUntil(first);
    apiStandIn()
        .route("PATCH", QStringLiteral("/repos/octo/app/issues/2"), StandIn::json(200, QJsonObject{}))
        .holdUntil(second);
    QCoro::Task<bool> one = actions.perform(std::nullopt, conversation(1), {}, patchIssue(1));
    QCoro::Task<bool> two = actions.perform(std::nullopt, conversation(2), {}, patchIssue(2));
    ASSERT_TRUE(waitUntil([] { return apiStandIn().requests().size() >= 2; }));
    EXPECT_EQ(actions.running(), 2);

    second.open();
    EXPECT_TRUE(finish(std::move(two)));
    EXPECT_TRUE(model.overlays().busy()) << "the first run is still under way";

    first.open();
    EXPECT_TRUE(finish(std::move(one)));
    EXPECT_FALSE(model.overlays().busy());
    EXPECT_EQ(actions.running(), 0);
}

} // namespace pull_action_runner_integration_test
} // namespace
