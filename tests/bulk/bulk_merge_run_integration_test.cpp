#include "bulk/bulk_merge_run.h"

#include "root/app_model.h"
#include "support/test_section_switches.h"
#include "platform/managed_defaults.h"
#include "maker/github_status.h"
#include "platform/defaults.h"
#include "support/api_stand_in.h"
#include "support/manual_clock.h"
#include "support/merge_gate_replies.h"
#include "support/records.h"
#include "support/task_wait.h"
#include "support/wait.h"

#include <QJsonArray>
#include <QTemporaryDir>

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

const QString app = QStringLiteral("bulk/app");
const QString lib = QStringLiteral("bulk/lib");

QJsonObject pullJson(qint64 number, const QString& sha, bool draft = false)
{
    return QJsonObject{{"number", number}, {"merged", false}, {"additions", 0}, {"deletions", 0}, {"changed_files", 0},
        {"draft", draft}, {"head", QJsonObject{{"ref", "deps"}, {"sha", sha}}}, {"base", QJsonObject{{"ref", "main"}}}};
}

Conversation update(const QString& repo, qint64 number)
{
    Conversation made = Records::pull(repo, number);
    made.author = QStringLiteral("dependabot[bot]");
    made.title = QStringLiteral("Bump left-pad from 1.0 to 1.%1").arg(number);
    return made;
}

class BulkMergeRunTest : public ::testing::Test {
protected:
    BulkMergeRunTest()
    {
        apiStandIn().clearRequests();
        model.session().setGh(GitHub(QStringLiteral("bulk-token")));
        GHRepo pushable = Records::repo(app);
        // Only app gets this flag, so rows in lib read "no write access" unless a test grants it
        // there too.
        pushable.permissions = GHRepo::Permissions{std::nullopt, true};
        model.repositories().setRepos({pushable, Records::repo(lib)});
        for (const QString& repo : {app, lib}) {
            QJsonObject settings = QJsonDocument::fromJson(StandIn::repo(repo).body).object();
            // With merge commits off, squash comes first among the allowed methods, and the merge
            // body has to carry it.
            settings.insert("allow_merge_commit", false);
            apiStandIn().route("GET", "/repos/" + repo, StandIn::json(200, settings));
            routeNoRules(apiStandIn(), repo, QStringLiteral("main"));
        }
        // Each head sha is built from the number, so pull 2 has "sha2"; request bodies and
        // check-run paths in the tests rely on that.
        for (qint64 number : {1, 2, 3})
            apiStandIn().route("GET", QStringLiteral("/repos/%1/pulls/%2").arg(app).arg(number),
                StandIn::json(200, pullJson(number, QStringLiteral("sha%1").arg(number))));
        apiStandIn().route("GET", "/repos/" + lib + "/pulls/9", StandIn::json(200, pullJson(9, "sha9")));
        // Pull 3 is the one with conflicts; pulls not named here come back with a gate that counts
        // as ready.
        apiStandIn().route("POST", "/graphql", mergeGateReplies({{3, "DIRTY"}}));
    }

    // Builds a fresh run over the items and waits until its check ends. A second call replaces the
    // run, so a reference from an earlier call no longer holds. Without a status the model's own
    // is used.
    BulkMergeRun& checked(QList<Conversation> items, const GitHubStatus* status = nullptr)
    {
        run = std::make_unique<BulkMergeRun>(model.session(), model.repositories(), model.overlays(), model.bulkMerge(),
            model.pullActions(), clock, status ? *status : model.gitHubStatus(), std::move(items));
        run->checkAll();
        EXPECT_TRUE(waitUntil([&] { return !run->isChecking(); }));
        return *run;
    }

    // One string for each row, in row order. A checked row shows its reason, or "ready" when it
    // has none, plus a tick if picked; a failed row shows its failure after a cross.
    QStringList statuses() const
    {
        QStringList out;
        for (const BulkMergeRun::Row& row : run->rows()) {
            switch (row.status) {
            case BulkMergeRun::Row::Status::checked:
                out << row.verdict.reason.value_or("ready") + (row.picked ? " ☑" : "");
                break;
            case BulkMergeRun::Row::Status::merged:
                out << "merged";
                break;
            case BulkMergeRun::Row::Status::failed:
                out << "✕ " + row.failure;
                break;
            default:
                out << "busy";
            }
        }
        return out;
    }

    // Declared before the model, which keeps to this clock by address. Members are destroyed in
    // reverse order, so the run goes first, then the model, then the clock.
    ManualClock clock;
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
    std::unique_ptr<BulkMergeRun> run;
};

TEST_F(BulkMergeRunTest, ChecksTickExactlyTheReadyRowsGroupedByRepository)
{
    checked({update(app, 1), update(lib, 9), update(app, 3), update(app, 2)});
    EXPECT_EQ(run->repos(), (QStringList{app, lib}));
    // Rows stay in the order given, 1, 9, 3, 2, while repos() names each repository once.
    EXPECT_EQ(statuses(), (QStringList{"ready ☑", "no write access", "conflicts", "ready ☑"}));
    EXPECT_EQ(run->readyCount(), 2);
    EXPECT_EQ(model.repositories().repoSettings().value(app).mergeMethods().first(), "squash");

    // Row 1 has no write access, so toggling leaves it unpicked. Row 0 was ticked by the check, so
    // toggling it takes the count from 2 to 1.
    run->toggle(1);
    EXPECT_FALSE(run->rows()[1].picked);
    run->toggle(0);
    EXPECT_EQ(run->pickedCount(), 1);
}

TEST_F(BulkMergeRunTest, ARunApprovesThenMergesEachTickedRowInOrderAndToastsTheMerged)
{
    const QString refused = QStringLiteral("/repos/%1/pulls/2/merge").arg(app);
    for (qint64 number : {1, 2}) {
        apiStandIn().route("POST", QStringLiteral("/repos/%1/pulls/%2/reviews").arg(app).arg(number),
            StandIn::json(200, QJsonObject{}));
    }
    apiStandIn().route("PUT", QStringLiteral("/repos/%1/pulls/1/merge").arg(app), StandIn::json(200, QJsonObject{}));
    // The second merge is refused after its approval went through, so the run ends with one merged
    // row and one failed row, and the toast counts 1.
    apiStandIn().route("PUT", refused, StandIn::errorReply(409, QStringLiteral("Head branch was modified")));
    QSignalSpy finished(&model.bulkMerge(), &BulkMerge::finished);
    // A remembered method the repository no longer allows gives way to one it does.
    Defaults::shared().set(QStringLiteral("merge.method.") + app, QStringLiteral("merge"));
    checked({update(app, 1), update(app, 2)});
    apiStandIn().clearRequests();

    run->run();
    EXPECT_TRUE(waitUntil([&] { return run->done(); }));
    // Stops the test here if a row is missing, since the lines below index into the list.
    ASSERT_EQ(statuses().size(), 2);
    EXPECT_EQ(statuses()[0], "merged");
    EXPECT_EQ(statuses()[1], "✕ new commits since it was checked");
    EXPECT_EQ(model.overlays().toast(), QStringLiteral("Merged 1 dependency update"));
    EXPECT_EQ(finished.size(), 1);

    QStringList order;
    // Leaves out reads and gate queries, so what remains is the order of writes: approve 1, merge
    // 1, approve 2, merge 2.
    for (const RecordedRequest& request : apiStandIn().requests())
        if (request.method != "GET" && request.path != "/graphql")
            order << QString::fromLatin1(request.method) + u' ' + request.path;
    EXPECT_EQ(order,
        (QStringList{"POST /repos/bulk/app/pulls/1/reviews", "PUT /repos/bulk/app/pulls/1/merge",
            "POST /repos/bulk/app/pulls/2/reviews", "PUT /repos/bulk/app/pulls/2/merge"}));
    const QJsonObject review =
        QJsonDocument::fromJson(apiStandIn().requestsTo("/repos/bulk/app/pulls/1/reviews")[0].body).object();
    // The approval names the commit that was checked, and the merge below sends the same sha, so
    // both are tied to that head.
    EXPECT_EQ(review, (QJsonObject{{"event", "APPROVE"}, {"commit_id", "sha1"}}));
    const QJsonObject merge =
        QJsonDocument::fromJson(apiStandIn().requestsTo("/repos/bulk/app/pulls/1/merge")[0].body).object();
    EXPECT_EQ(merge, (QJsonObject{{"merge_method", "squash"}, {"sha", "sha1"}}));
    // The shared defaults don't belong to the fixture, so the remembered method is taken out again
    // for the tests that follow.
    Defaults::shared().remove(QStringLiteral("merge.method.") + app);
}

TEST_F(BulkMergeRunTest, AGateStillUnknownIsAskedAgainThreeTimesThenReadsStillChecking)
{
    apiStandIn().route("POST", "/graphql", mergeGateReplies({{1, "UNKNOWN"}}));
    // Built by hand because checked() would wait for a check that can't end until the manual clock
    // moves.
    run = std::make_unique<BulkMergeRun>(model.session(), model.repositories(), model.overlays(), model.bulkMerge(),
        model.pullActions(), clock, model.gitHubStatus(), QList<Conversation>{update(app, 1)});
    run->checkAll();
    for (int round = 0; round < 3; ++round) {
        // The retry has to be waiting on the clock before time moves; advancing sooner would not
        // reach it.
        EXPECT_TRUE(waitUntil([&] { return clock.pendingCount() == 1; }));
        clock.advance(2'000);
    }
    EXPECT_TRUE(waitUntil([&] { return !run->isChecking(); }));
    // One first question plus three retries makes 4.
    EXPECT_EQ(apiStandIn().requestsTo("/graphql").size(), 4);
    EXPECT_EQ(statuses(), (QStringList{"GitHub is still checking it"}));
}

TEST_F(BulkMergeRunTest, WhileActionsIsInTroubleARowWithWorkflowsButNoCheckRunsIsNotReady)
{
    QTemporaryDir folder;
    Defaults defaults{folder.filePath(QStringLiteral("defaults.json"))};
    const ManagedDefaults managed;
    TestSectionSwitches switches;
    switches.read = true;
    GitHubStatus status(defaults, managed, switches, clock, GitHubStatus::Source{.root = QUrl(apiStandIn().baseUrl())});
    apiStandIn().route("GET", QStringLiteral("/api/v2/summary.json"),
        StandIn::json(200,
            QJsonObject{{"incidents", QJsonArray{}},
                {"components", QJsonArray{QJsonObject{{"name", "Actions"}, {"status", "degraded_performance"}}}}}));
    // The trouble has to be known before the run checks its rows.
    finish(status.fetch());
    ASSERT_TRUE(status.actionsAffected());

    const auto count = [](int n) { return StandIn::json(200, QJsonObject{{"total_count", n}}); };
    // Row 1: workflows, no runs yet. Row 2: runs. Lib: no workflows at all.
    apiStandIn().route("GET", "/repos/" + app + "/actions/workflows", count(2));
    apiStandIn().route("GET", "/repos/" + app + "/commits/sha1/check-runs", count(0));
    apiStandIn().route("GET", "/repos/" + app + "/commits/sha2/check-runs", count(3));
    apiStandIn().route("GET", "/repos/" + lib + "/actions/workflows", count(0));
    apiStandIn().route("GET", "/repos/" + lib + "/commits/sha9/check-runs", count(0));
    // Without write access lib's row would stop at that reason and never show the effect of having
    // no workflows.
    GHRepo pushable = Records::repo(lib);
    pushable.permissions = GHRepo::Permissions{std::nullopt, true};
    model.repositories().setRepos({*model.repositories().repoNamed(app), pushable});

    checked({update(app, 1), update(app, 2), update(lib, 9)}, &status);
    EXPECT_EQ(statuses(), (QStringList{"checks haven't run", "ready ☑", "ready ☑"}));

    // Without trouble nothing more is asked.
    apiStandIn().clearRequests();
    checked({update(app, 1)});
    EXPECT_EQ(statuses(), (QStringList{"ready ☑"}));
    EXPECT_TRUE(apiStandIn().requestsTo("/repos/" + app + "/actions/workflows").isEmpty());
}

TEST(BulkMergeFailure, RefusalsReadAsTheRowsFailureText)
{
    // Wraps the error as an exception pointer, the form failureText() takes.
    const auto text = [](auto error) { return BulkMergeRun::failureText(std::make_exception_ptr(error)); };
    // Both 405 replies are refusals; the word "behind" in the message is what gives this one its
    // own text.
    EXPECT_EQ(text(GitHubError::http(405, "Base branch was modified. Review and try the merge again, behind")),
        "now behind its base");
    EXPECT_EQ(text(GitHubError::http(405, "Pull Request is not mergeable")), "GitHub wouldn't merge it");
    EXPECT_EQ(text(GitHubError::http(409, "Head branch was modified")), "new commits since it was checked");
    EXPECT_FALSE(text(GitHubError::http(422, "Review cannot be requested.")).endsWith(u'.'));
}

}
