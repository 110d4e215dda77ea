#include "support/pull_actions_fixture.h"

#include "support/log_capture.h"

namespace {
// Its own names, apart from the files compiled with it.
namespace pull_state_changes_integration_test {

using StateChanges = PullActionsTest;

// close() is called once, yet two PATCHes are recorded: undoShowing() carries out the offer on the
// toast and checks the toast that follows. The way back ends there, as the reopening offers no
// undo of its own.
TEST_F(StateChanges, ClosingOffersAReopenThatSaysSoWithoutAnUndo)
{
    accept("PATCH", QStringLiteral("/repos/octo/app/issues/5"));
    finish(actions.close(pr));
    EXPECT_EQ(toast(), "Closed #5");
    ASSERT_TRUE(undoShowing("Reopened #5"));
    EXPECT_FALSE(offersUndo());

    const QList<RecordedRequest> patches = writes();
    // Asserted, not expected, because patches[0] and patches[1] are indexed below and a shorter
    // list must end the test here.
    ASSERT_EQ(patches.size(), 2);
    for (const RecordedRequest& r : patches)
        EXPECT_EQ(QString::fromLatin1(r.method) + u' ' + r.path, "PATCH /repos/octo/app/issues/5");
    EXPECT_EQ(body(patches[0]), (QJsonObject{{"state", "closed"}}));
    EXPECT_EQ(body(patches[1]), (QJsonObject{{"state", "open"}}));
}

// The toast puts GitHub's message before the status, here 410. A refused close has changed
// nothing, so there is nothing to take back.
TEST_F(StateChanges, AFailedCloseOffersNoUndo)
{
    apiStandIn().route("PATCH", QStringLiteral("/repos/octo/app/issues/5"),
        StandIn::errorReply(410, QStringLiteral("Issues are disabled")));
    finish(actions.close(pr));
    EXPECT_EQ(toast(), "GitHub: Issues are disabled (410)");
    EXPECT_FALSE(offersUndo());
}

// A 422 is worded in two ways: "Merge Conflict found" becomes advice that names the base branch,
// while the other message is quoted after "GitHub couldn't update #5". A 403 gets the general
// wording with its status. The result is true just for the two 202 replies.
TEST_F(StateChanges, UpdatingTheBranchGuardsTheHeadAndWordsGitHubsRefusals)
{
    struct Case {
        const char* name;
        std::optional<QString> head;
        StandInReply reply;
        bool done;
        QString toast;
        QJsonObject body;
    };
    // A known head travels as expected_head_sha, so that GitHub can refuse the update when the
    // branch has moved on. With std::nullopt the key is left out and the body is {}, without a
    // null value.
    const Case cases[] = {
        {"accepted with the head", QStringLiteral("c0ffee"),
            StandIn::json(202, QJsonObject{{"message", "Updating pull request branch."}}), true,
            QStringLiteral("Updating #5 with main…"), {{"expected_head_sha", "c0ffee"}}},
        {"accepted without a head", std::nullopt, StandIn::json(202, QJsonObject{}), true,
            QStringLiteral("Updating #5 with main…"), {}},
        {"a conflict", QStringLiteral("c0ffee"), StandIn::errorReply(422, QStringLiteral("Merge Conflict found")),
            false, QStringLiteral("#5 conflicts with main; resolve the conflicts first."),
            {{"expected_head_sha", "c0ffee"}}},
        {"another refusal", QStringLiteral("c0ffee"),
            StandIn::errorReply(422, QStringLiteral("expected head sha didn't match current head ref.")), false,
            QStringLiteral("GitHub couldn't update #5: expected head sha didn't match current head ref."),
            {{"expected_head_sha", "c0ffee"}}},
        {"other statuses pass through", std::nullopt,
            StandIn::errorReply(403, QStringLiteral("Must have admin rights")), false,
            QStringLiteral("GitHub: Must have admin rights (403)"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, sent() would still hold the PUT of the case before, and the one-element
        // list below would not match.
        apiStandIn().clearRequests();
        apiStandIn().route("PUT", QStringLiteral("/repos/octo/app/pulls/5/update-branch"), c.reply);
        EXPECT_EQ(finish(actions.updateBranch(pr, QStringLiteral("main"), c.head)), c.done);
        settle();
        EXPECT_EQ(sent(), QStringList({"PUT /repos/octo/app/pulls/5/update-branch"}));
        // The bodies are compared as bytes, so the compact form matters: the indented form would
        // make equal objects differ.
        EXPECT_EQ(apiStandIn().requestsTo(QStringLiteral("/repos/octo/app/pulls/5/update-branch")).first().body,
            QJsonDocument(c.body).toJson(QJsonDocument::Compact));
        EXPECT_EQ(toast(), c.toast);
    }
}

// The wording of a 404 depends on the kind of check: for a check run it points to GitHub, for a
// job it stays the general one with the status. A 403 names the repository for both kinds.
TEST_F(StateChanges, ReRunningAJobOrACheckRunNamesWhatWentWrong)
{
    struct Case {
        const char* name;
        bool isActions;
        StandInReply reply;
        bool done;
        QString toast;
    };
    const Case cases[] = {
        {"a job", true, StandIn::json(201, QJsonObject{}), true, QStringLiteral("Re-running lint")},
        {"a check run", false, StandIn::json(201, QJsonObject{}), true, QStringLiteral("Re-running lint")},
        {"a check run not found", false, StandIn::errorReply(404, QStringLiteral("Not Found")), false,
            QStringLiteral("lint can't be re-run from here; open it on GitHub.")},
        {"a job not found", true, StandIn::errorReply(404, QStringLiteral("Not Found")), false,
            QStringLiteral("GitHub: Not Found (404)")},
        {"forbidden", true, StandIn::errorReply(403, QStringLiteral("Must have admin rights")), false,
            QStringLiteral("You can't re-run checks in octo/app.")},
        {"forbidden check run", false, StandIn::errorReply(403, QStringLiteral("Must have admin rights")), false,
            QStringLiteral("You can't re-run checks in octo/app.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        apiStandIn().clearRequests();
        // isActions picks the endpoint and runID fills it: 77 gives actions/jobs/77/rerun for a
        // job and check-runs/77/rerequest otherwise.
        const QString path = c.isActions ? QStringLiteral("/repos/octo/app/actions/jobs/77/rerun")
                                         : QStringLiteral("/repos/octo/app/check-runs/77/rerequest");
        apiStandIn().route("POST", path, c.reply);
        PRCheck check{
            .name = QStringLiteral("lint"), .state = PRCheck::State::fail, .runID = 77, .isActions = c.isActions};
        EXPECT_EQ(finish(actions.rerunCheck(check, QStringLiteral("octo/app"))), c.done);
        settle();
        // requestLines() takes in reads as well as writes, so a single entry shows that even a
        // successful re-run is not followed by a reload.
        EXPECT_EQ(requestLines(), QStringList({"POST " + path})) << "no busy, no refresh";
        EXPECT_EQ(apiStandIn().requestsTo(path).first().body, "{}");
        EXPECT_EQ(toast(), c.toast);
        EXPECT_FALSE(offersUndo());
    }
}

// No runID is set here, so there is nothing to re-run. The action gives false without a request,
// and stays silent instead of showing an error.
TEST_F(StateChanges, ACheckWithoutARunIsNotReRun)
{
    const PRCheck status{.name = QStringLiteral("ci/legacy"), .state = PRCheck::State::fail};
    EXPECT_FALSE(finish(actions.rerunCheck(status, QStringLiteral("octo/app"))));
    settle();
    EXPECT_TRUE(requestLines().isEmpty());
    EXPECT_EQ(toast(), QString());
}

// Three loads cost two requests: the first fails and is not kept, the second succeeds and is kept,
// and the third is answered from what was kept.
TEST_F(StateChanges, RepositorySettingsAreAskedOnceAndAgainAfterAFailure)
{
    // The replies are used in order, one for each request: 502 first, then 200.
    apiStandIn().route("GET", QStringLiteral("/repos/octo/lib"),
        QList<StandInReply>{
            StandIn::errorReply(502, QStringLiteral("Bad Gateway")),
            StandIn::json(
                200, QJsonObject{{"full_name", "octo/lib"}, {"allow_merge_commit", false}, {"allow_auto_merge", true}}),
        });
    {
        // The inner block limits the capture to the failing load. The failure is told in the log
        // alone, since the toast is still empty at the end of the test.
        LogCapture log;
        EXPECT_FALSE(finish(actions.loadRepoSettings(QStringLiteral("octo/lib"))).has_value());
        EXPECT_EQ(log.warnings("quillmore.pulls"),
            QStringList{"The settings of octo/lib didn't load: GitHub: Bad Gateway (502)"});
    }
    EXPECT_TRUE(repos.repoSettings().isEmpty());

    const std::optional<GHRepoSettings> loaded = finish(actions.loadRepoSettings(QStringLiteral("octo/lib")));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->allowMergeCommit, false);
    EXPECT_EQ(loaded->allowAutoMerge, true);
    // The reply has no key for squash merging, so the value must stay unknown. It must not turn
    // into false, which is what allow_merge_commit really said.
    EXPECT_EQ(loaded->allowSquashMerge, std::nullopt);
    EXPECT_EQ(repos.repoSettings().value(QStringLiteral("octo/lib")), *loaded);

    EXPECT_EQ(finish(actions.loadRepoSettings(QStringLiteral("octo/lib"))), loaded);
    settle();
    EXPECT_EQ(requestLines(), QStringList({"GET /repos/octo/lib", "GET /repos/octo/lib"}));
    EXPECT_EQ(toast(), QString());
}

} // namespace pull_state_changes_integration_test
} // namespace
