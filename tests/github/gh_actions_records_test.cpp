/*
 * Checks how the records for workflow runs, jobs, artifacts and workflows are decoded from
 * GitHub's replies. The fixtures build a full reply as a QJsonObject, edited() changes a member or
 * two, and bytes() or listReply() turns the result back into the text decodeJson takes. The tests
 * then hold the decoded records to four rules: long ids survive, status words pass through
 * unchanged, an optional member may be missing or null, and a bad required member fails the whole
 * reply. The last test covers equality and hashing, which sets of these records depend on.
 */
#include "github/gh_artifact.h"
#include "github/gh_run_job.h"
#include "github/gh_workflow.h"
#include "github/gh_workflow_run.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QSet>

#include <functional>

namespace {
// Its own names, apart from the files compiled with it.
namespace gh_actions_records_test {

// Parses a fixture. The check is an EXPECT because a fatal assertion cannot be used in a function
// that returns a value; after a parse error the function goes on and returns an empty object.
QJsonObject object(const char* json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return document.object();
}

QByteArray bytes(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// Takes the object by value, so the edit works on a copy and an object the caller still holds
// stays as it was.
QJsonObject edited(QJsonObject o, const std::function<void(QJsonObject&)>& edit)
{
    edit(o);
    return o;
}

// Wraps one element in the envelope GitHub puts around its lists. The key names the list member,
// for example "jobs", which differs from one record type to the next.
QByteArray listReply(const char* key, const QJsonObject& element)
{
    return bytes(QJsonObject{{QStringLiteral("total_count"), 1}, {QLatin1String(key), QJsonArray{element}}});
}

// A finished run as repos/{repo}/actions/runs lists it, with many members no
// record reads. Its id is past 2^53, where a double would lose the last digit.
QJsonObject runReply()
{
    // The id is 2^53 + 1. It is parsed here, written again by bytes() and parsed once more by the
    // decoder, so it has to stay a 64-bit integer on all three steps. The members that the tests
    // treat as optional all have a value here, which lets a test remove one and see a difference.
    return object(R"({
        "id": 9007199254740993, "name": "CI", "node_id": "WFR_kwLOAbc", "head_branch": "fix/login",
        "head_sha": "d7c4a1e", "path": ".github/workflows/ci.yml@refs/heads/fix/login",
        "display_title": "Fix the login redirect", "run_number": 4211, "event": "pull_request",
        "status": "completed", "conclusion": "failure", "workflow_id": 61234567890,
        "check_suite_id": 23111111111, "url": "https://api.github.com/repos/octo/site/actions/runs/9007199254740993",
        "html_url": "https://github.com/octo/site/actions/runs/9007199254740993",
        "pull_requests": [{"number": 12, "head": {"ref": "fix/login"}}],
        "created_at": "2024-05-01T10:00:00Z", "updated_at": "2024-05-01T10:04:30Z",
        "actor": {"login": "octocat", "id": 1, "avatar_url": "https://avatars/1", "type": "User"},
        "triggering_actor": {"login": "hubot", "id": 2, "avatar_url": null},
        "run_attempt": 2, "referenced_workflows": [], "run_started_at": "2024-05-01T10:01:00Z",
        "head_commit": {"id": "d7c4a1e", "message": "Fix"}, "repository": {"id": 1, "full_name": "octo/site"}
    })");
}

// A job as a run's jobs list it, with a finished, a skipped and a pending step.
QJsonObject jobReply()
{
    // The literal needs its own delimiter: the job's name ends in a parenthesis followed by a
    // quote, which would close a plain raw string in the middle of the reply.
    return object(R"json({
        "id": 27000000001, "run_id": 9007199254740993, "run_attempt": 2, "node_id": "CR_kw",
        "head_sha": "d7c4a1e", "url": "https://api.github.com/x", "html_url": "https://github.com/octo/site/actions/runs/9/job/27",
        "status": "in_progress", "conclusion": null, "created_at": "2024-05-01T10:00:50Z",
        "started_at": "2024-05-01T10:01:00Z", "completed_at": null, "name": "test (ubuntu-latest)",
        "steps": [
            {"name": "Set up job", "status": "completed", "conclusion": "success", "number": 1,
             "started_at": "2024-05-01T10:01:00Z", "completed_at": "2024-05-01T10:01:02Z"},
            {"name": "Deploy", "status": "completed", "conclusion": "skipped", "number": 2,
             "started_at": "2024-05-01T10:01:02Z", "completed_at": "2024-05-01T10:01:02Z"},
            {"name": "Run tests", "status": "queued", "conclusion": null, "number": 3,
             "started_at": null, "completed_at": null}
        ],
        "check_run_url": "https://api.github.com/y", "labels": ["ubuntu-latest"], "runner_id": 5,
        "runner_name": "GitHub Actions 5", "workflow_name": "CI", "head_branch": "fix/login"
    })json");
}

QJsonObject artifactReply()
{
    // The size is 5 * 2^30 bytes, more than the 4294967296 values an unsigned 32-bit number can
    // hold, so a narrower field would show up in the size check.
    return object(R"({
        "id": 1400000000001, "node_id": "MDg6QXJ0aWZhY3Qx", "name": "coverage report", "size_in_bytes": 5368709120,
        "url": "https://api.github.com/z", "archive_download_url": "https://api.github.com/z/zip",
        "expired": false, "created_at": "2024-05-01T10:04:00Z", "expires_at": "2024-07-30T10:04:00Z",
        "updated_at": "2024-05-01T10:04:00Z", "digest": "sha256:abc",
        "workflow_run": {"id": 9007199254740993, "head_branch": "fix/login", "head_sha": "d7c4a1e"}
    })");
}

TEST(GHActionsRecords, ReadRealRepliesWithTheirLongIds)
{
    const GHWorkflowRuns runs = decodeJson<GHWorkflowRuns>(listReply("workflow_runs", runReply()));
    // Fatal, because the next line takes element 0 and would read past the end of an empty list.
    ASSERT_EQ(runs.workflowRuns.size(), 1);
    const GHWorkflowRun& run = runs.workflowRuns[0];
    // A decoder that went through double would give 9007199254740992 here, one less than the id
    // sent.
    EXPECT_EQ(run.id, Q_INT64_C(9007199254740993));
    EXPECT_EQ(run.workflowId, Q_INT64_C(61234567890));
    EXPECT_EQ(run.headBranch, QStringLiteral("fix/login"));
    EXPECT_EQ(run.status, QStringLiteral("completed"));
    EXPECT_EQ(run.conclusion, QStringLiteral("failure"));
    EXPECT_EQ(run.event, QStringLiteral("pull_request"));
    EXPECT_EQ(run.runNumber, 4211);
    EXPECT_EQ(run.createdAt, QStringLiteral("2024-05-01T10:00:00Z"));
    EXPECT_EQ(run.updatedAt, QStringLiteral("2024-05-01T10:04:30Z"));
    EXPECT_EQ(run.runStartedAt, QStringLiteral("2024-05-01T10:01:00Z"));
    EXPECT_EQ(run.runAttempt, 2);
    EXPECT_EQ(run.htmlUrl, QStringLiteral("https://github.com/octo/site/actions/runs/9007199254740993"));
    EXPECT_EQ(run.name, QStringLiteral("CI"));
    EXPECT_EQ(run.displayTitle, QStringLiteral("Fix the login redirect"));
    ASSERT_TRUE(run.actor);
    EXPECT_EQ(run.actor->login, QStringLiteral("octocat"));
    EXPECT_EQ(run.actor->avatarUrl, QStringLiteral("https://avatars/1"));
    ASSERT_TRUE(run.triggeringActor);
    // The actor has an avatar and the triggering actor a null one, so the two together show both
    // outcomes for the nested user record.
    EXPECT_EQ(run.triggeringActor->avatarUrl, std::nullopt);

    // The job is copied out of the list. The decoded envelope is a temporary that ends with this
    // statement, so a plain reference to its element would be left dangling.
    const GHRunJob job = decodeJson<GHRunJobs>(listReply("jobs", jobReply())).jobs.at(0);
    EXPECT_EQ(job.id, Q_INT64_C(27000000001));
    EXPECT_EQ(job.name, QStringLiteral("test (ubuntu-latest)"));
    EXPECT_EQ(job.status, QStringLiteral("in_progress"));
    // The job is still in progress: its conclusion and completion time are null in the reply and
    // have to arrive as absent, not as empty text.
    EXPECT_EQ(job.conclusion, std::nullopt);
    EXPECT_EQ(job.startedAt, QStringLiteral("2024-05-01T10:01:00Z"));
    EXPECT_EQ(job.completedAt, std::nullopt);
    ASSERT_TRUE(job.steps);
    ASSERT_EQ(job.steps->size(), 3);
    // Steps keep the order of the reply, so index 1 is the skipped step, whose number is 2, and
    // index 2 is the queued one, whose number is 3.
    EXPECT_EQ(job.steps->at(1).conclusion, QStringLiteral("skipped"));
    EXPECT_EQ(job.steps->at(1).completedAt, QStringLiteral("2024-05-01T10:01:02Z"));
    EXPECT_EQ(job.steps->at(2).number, 3);
    EXPECT_EQ(job.steps->at(2).status, QStringLiteral("queued"));
    EXPECT_EQ(job.steps->at(2).startedAt, std::nullopt);
    EXPECT_EQ(decodeJson<GHRunJob>(bytes(jobReply())), job) << "one job alone reads as in the list";

    const GHArtifact artifact = decodeJson<GHArtifacts>(listReply("artifacts", artifactReply())).artifacts.at(0);
    EXPECT_EQ(artifact.id, Q_INT64_C(1400000000001));
    EXPECT_EQ(artifact.name, QStringLiteral("coverage report"));
    EXPECT_EQ(artifact.sizeInBytes, Q_INT64_C(5368709120)) << "past 32 bits";
    EXPECT_FALSE(artifact.expired);

    // The second workflow leaves out node_id, created_at and badge_url, which the first one has.
    // It decodes all the same, as the record reads none of the three.
    const GHWorkflows workflows = decodeJson<GHWorkflows>(R"({"total_count": 2, "workflows": [
        {"id": 161335, "node_id": "MDg6V29y", "name": "CI", "path": ".github/workflows/ci.yml", "state": "active",
         "created_at": "2020-01-08T23:48:37Z", "badge_url": "https://x/badge.svg"},
        {"id": 269289, "name": "Nightly", "path": ".github/workflows/nightly.yml", "state": "disabled_manually"}]})");
    ASSERT_EQ(workflows.workflows.size(), 2);
    // The parentheses around the expected record are needed: the preprocessor does not treat
    // braces as grouping, so the commas inside would split it into several macro arguments.
    EXPECT_EQ(workflows.workflows[0],
        (GHWorkflow{
            161335, QStringLiteral("CI"), QStringLiteral(".github/workflows/ci.yml"), QStringLiteral("active")}));
    EXPECT_EQ(workflows.workflows[1].state, QStringLiteral("disabled_manually"));
}

// GitHub's status and conclusion words arrive as they are, whichever they are.
TEST(GHActionsRecords, KeepEveryStatusAndConclusionWord)
{
    // Each of the 6 status words is paired with each of the 9 conclusions, 54 pairs for the run
    // and 54 for the job. Many pairs, such as "queued" with "success", make no sense together and
    // must still decode, because the records keep both words as text and do not check one against
    // the other.
    const char* statuses[] = {"queued", "in_progress", "completed", "waiting", "requested", "pending"};
    const char* conclusions[] = {"success", "failure", "neutral", "cancelled", "skipped", "timed_out",
        "action_required", "startup_failure", "stale"};
    for (const char* status : statuses) {
        for (const char* conclusion : conclusions) {
            const QJsonObject reply = edited(runReply(), [&](QJsonObject& o) {
                o[QStringLiteral("status")] = QLatin1String(status);
                o[QStringLiteral("conclusion")] = QLatin1String(conclusion);
            });
            const GHWorkflowRun run = decodeJson<GHWorkflowRun>(bytes(reply));
            EXPECT_EQ(run.status, QLatin1String(status));
            EXPECT_EQ(run.conclusion, QLatin1String(conclusion));
            // The job goes through the same replacements as the run. Its fixture starts with a
            // null conclusion, so here the edit also turns an absent value into a present one.
            const GHRunJob job = decodeJson<GHRunJob>(bytes(edited(jobReply(), [&](QJsonObject& o) {
                o[QStringLiteral("status")] = QLatin1String(status);
                o[QStringLiteral("conclusion")] = QLatin1String(conclusion);
            })));
            EXPECT_EQ(job.status, QLatin1String(status));
            EXPECT_EQ(job.conclusion, QLatin1String(conclusion));
        }
    }
}

TEST(GHActionsRecords, OptionalMembersMissingOrNullReadAsAbsent)
{
    // Each key is tried twice, once removed and once set to null, and the two results have to be
    // equal. A record that kept the difference between missing and null would fail here.
    const char* optionalRunKeys[] = {"head_branch", "status", "conclusion", "event", "updated_at", "run_started_at",
        "run_attempt", "name", "display_title", "actor", "triggering_actor"};
    for (const char* key : optionalRunKeys) {
        SCOPED_TRACE(key);
        const GHWorkflowRun missing =
            decodeJson<GHWorkflowRun>(bytes(edited(runReply(), [&](QJsonObject& o) { o.remove(QLatin1String(key)); })));
        const GHWorkflowRun null = decodeJson<GHWorkflowRun>(
            bytes(edited(runReply(), [&](QJsonObject& o) { o[QLatin1String(key)] = QJsonValue::Null; })));
        EXPECT_EQ(missing, null);
        // Guards the check above. If the decoder ignored the key, or the fixture had no value for
        // it, the missing and null forms would be equal for the wrong reason; they also have to
        // differ from the full reply.
        EXPECT_NE(missing, decodeJson<GHWorkflowRun>(bytes(runReply())));
    }
    // The smallest run that decodes: these five members are the ones the test for required members
    // takes away or spoils.
    const GHWorkflowRun bare = decodeJson<GHWorkflowRun>(R"({"id": 1, "workflow_id": 2, "run_number": 3,
        "created_at": "2024-05-01T10:00:00Z", "html_url": "https://x/1"})");
    EXPECT_EQ(bare.runStartedAt, std::nullopt);
    EXPECT_EQ(bare.updatedAt, std::nullopt);
    EXPECT_EQ(bare.conclusion, std::nullopt);
    EXPECT_EQ(bare.actor, std::nullopt);

    // The job loop makes no comparison with the full reply. The fixture's conclusion and
    // completed_at are null already, so removing them changes nothing.
    const char* optionalJobKeys[] = {"status", "conclusion", "started_at", "completed_at", "html_url", "steps"};
    for (const char* key : optionalJobKeys) {
        SCOPED_TRACE(key);
        const GHRunJob missing =
            decodeJson<GHRunJob>(bytes(edited(jobReply(), [&](QJsonObject& o) { o.remove(QLatin1String(key)); })));
        const GHRunJob null = decodeJson<GHRunJob>(
            bytes(edited(jobReply(), [&](QJsonObject& o) { o[QLatin1String(key)] = QJsonValue::Null; })));
        EXPECT_EQ(missing, null);
    }
    // The difference between no steps and an empty list is kept on purpose by the optional around
    // the list: null gives no list at all, while [] gives a list of size 0, and the two jobs are
    // unequal.
    const GHRunJob noSteps = decodeJson<GHRunJob>(
        bytes(edited(jobReply(), [](QJsonObject& o) { o[QStringLiteral("steps")] = QJsonValue::Null; })));
    const GHRunJob emptySteps = decodeJson<GHRunJob>(
        bytes(edited(jobReply(), [](QJsonObject& o) { o[QStringLiteral("steps")] = QJsonArray{}; })));
    EXPECT_EQ(noSteps.steps, std::nullopt) << "absent, not an empty list";
    ASSERT_TRUE(emptySteps.steps);
    EXPECT_TRUE(emptySteps.steps->isEmpty());
    EXPECT_NE(noSteps, emptySteps);
}

// A required member missing, null or of the wrong kind fails the whole reply,
// the list envelope included.
TEST(GHActionsRecords, ARequiredMemberMissingFailsTheWholeReply)
{
    // One way to spoil a run. QJsonValue tells undefined from null, so a single field can stand
    // for leaving the member out, for a null and for a value of the wrong kind.
    struct Case {
        const char* key;
        QJsonValue value; // undefined: left out
    };
    // A number written as text is not converted, so "4211" fails for run_number. An id of 12.5 is
    // a JSON number but not a whole one, and fails rather than being rounded.
    const Case runCases[] = {{"id", QJsonValue::Undefined}, {"workflow_id", QJsonValue::Null},
        {"run_number", QStringLiteral("4211")}, {"created_at", QJsonValue::Undefined},
        {"html_url", QJsonValue::Undefined}, {"html_url", QJsonValue::Null}, {"id", 12.5}};
    for (const Case& c : runCases) {
        SCOPED_TRACE(c.key);
        const QJsonObject bad = edited(runReply(), [&](QJsonObject& o) {
            if (c.value.isUndefined())
                o.remove(QLatin1String(c.key));
            else
                o[QLatin1String(c.key)] = c.value;
        });
        // The intact run stands first, so the decoder has already read a usable element when it
        // meets the bad one. It still has to throw instead of returning the one good run.
        const QByteArray reply = bytes(QJsonObject{
            {QStringLiteral("total_count"), 2}, {QStringLiteral("workflow_runs"), QJsonArray{runReply(), bad}}});
        EXPECT_THROW(decodeJson<GHWorkflowRuns>(reply), JsonDecodingError);
    }

    // For a job these two are required, while its status, times, address and steps may be absent,
    // as the test before this one shows.
    const char* jobKeys[] = {"id", "name"};
    for (const char* key : jobKeys)
        EXPECT_THROW(decodeJson<GHRunJobs>(
                         listReply("jobs", edited(jobReply(), [&](QJsonObject& o) { o.remove(QLatin1String(key)); }))),
            JsonDecodingError)
            << key;
    const char* stepKeys[] = {"number", "name"};
    for (const char* key : stepKeys) {
        QJsonObject job = jobReply();
        // Qt's JSON containers hand out copies, so the change has to be written back from the
        // inside out: the step into the array, then the array into the job. Without the two
        // assignments the job would stay whole and nothing would be thrown.
        QJsonArray steps = job[QStringLiteral("steps")].toArray();
        QJsonObject step = steps[0].toObject();
        step.remove(QLatin1String(key));
        steps[0] = step;
        job[QStringLiteral("steps")] = steps;
        EXPECT_THROW(decodeJson<GHRunJob>(bytes(job)), JsonDecodingError) << key;
    }

    const char* artifactKeys[] = {"id", "name", "size_in_bytes", "expired"};
    for (const char* key : artifactKeys)
        EXPECT_THROW(decodeJson<GHArtifacts>(listReply(
                         "artifacts", edited(artifactReply(), [&](QJsonObject& o) { o.remove(QLatin1String(key)); }))),
            JsonDecodingError)
            << key;
    // The text "false" is not taken for the boolean, even though its meaning would be plain to a
    // reader.
    EXPECT_THROW(decodeJson<GHArtifact>(bytes(edited(
                     artifactReply(), [](QJsonObject& o) { o[QStringLiteral("expired")] = QStringLiteral("false"); }))),
        JsonDecodingError);

    const char* workflowKeys[] = {"id", "name", "path", "state"};
    for (const char* key : workflowKeys) {
        // Holds nothing but the four required members, so each removal leaves exactly one gap that
        // can cause the error.
        QJsonObject workflow =
            object(R"({"id": 1, "name": "CI", "path": ".github/workflows/ci.yml", "state": "active"})");
        workflow.remove(QLatin1String(key));
        EXPECT_THROW(decodeJson<GHWorkflows>(listReply("workflows", workflow)), JsonDecodingError) << key;
    }

    // An envelope without its list fails; its other members are never read.
    EXPECT_THROW(decodeJson<GHWorkflowRuns>(R"({"total_count": 0})"), JsonDecodingError);
    EXPECT_THROW(decodeJson<GHRunJobs>(R"({"total_count": 0})"), JsonDecodingError);
    EXPECT_THROW(decodeJson<GHArtifacts>(R"({"total_count": 0})"), JsonDecodingError);
    EXPECT_THROW(decodeJson<GHWorkflows>(R"({"total_count": 0})"), JsonDecodingError);
    // A null list counts as a missing one. It is not read as an empty list, which would look like
    // a run without jobs.
    EXPECT_THROW(decodeJson<GHRunJobs>(R"({"jobs": null})"), JsonDecodingError);
    EXPECT_TRUE(decodeJson<GHArtifacts>(R"({"total_count": "many", "artifacts": []})").artifacts.isEmpty());
}

TEST(GHActionsRecords, EqualityAndHashCoverEveryFieldButNotUnreadMembers)
{
    const GHWorkflowRun run = decodeJson<GHWorkflowRun>(bytes(runReply()));
    const GHWorkflowRun later = decodeJson<GHWorkflowRun>(bytes(edited(
        runReply(), [](QJsonObject& o) { o[QStringLiteral("updated_at")] = QStringLiteral("2024-05-01T10:05:00Z"); })));
    EXPECT_NE(run, later);
    // Unequal values may share a hash in general. With these fixed inputs the check shows that
    // updated_at takes part in the hash; a field left out of qHash would give equal results.
    EXPECT_NE(qHash(run), qHash(later));
    // Adds a member the record does not read and changes another, head_sha. Two replies that
    // differ in such members alone have to give equal records with equal hashes.
    const GHWorkflowRun moreMembers = decodeJson<GHWorkflowRun>(bytes(edited(runReply(), [](QJsonObject& o) {
        o[QStringLiteral("jobs_url")] = QStringLiteral("https://api.github.com/jobs");
        o[QStringLiteral("head_sha")] = QStringLiteral("another");
    })));
    EXPECT_EQ(run, moreMembers);
    EXPECT_EQ(qHash(run), qHash(moreMembers));
    // The login stays the same and only the avatar is gone, so the inequality has to come from
    // comparing inside the actor.
    const GHWorkflowRun otherAvatar = decodeJson<GHWorkflowRun>(bytes(edited(runReply(), [](QJsonObject& o) {
        o[QStringLiteral("actor")] = QJsonObject{{QStringLiteral("login"), QStringLiteral("octocat")}};
    })));
    EXPECT_NE(run, otherAvatar) << "nested records count";

    // An absent text differs from the empty one.
    GHWorkflowRun noBranch = run;
    // A null QString and an empty one compare equal in Qt, so the text alone could not keep these
    // two apart. The optional around it does, and the hash has to take in whether a value is
    // present as well.
    noBranch.headBranch.reset();
    GHWorkflowRun emptyBranch = run;
    emptyBranch.headBranch = QString();
    EXPECT_NE(noBranch, emptyBranch);
    EXPECT_NE(qHash(noBranch), qHash(emptyBranch));

    const GHRunJob job = decodeJson<GHRunJob>(bytes(jobReply()));
    // Changing the copy leaves the original job alone, since QList detaches on writing. The third
    // step goes from "queued" to "in_progress", a change two levels down that both equality and
    // the hash must notice.
    GHRunJob stepMoved = job;
    (*stepMoved.steps)[2].status = QStringLiteral("in_progress");
    EXPECT_NE(job, stepMoved);
    EXPECT_NE(qHash(job), qHash(stepMoved));

    const GHArtifact artifact = decodeJson<GHArtifact>(bytes(artifactReply()));
    GHArtifact expired = artifact;
    expired.expired = true;
    EXPECT_NE(artifact, expired);
    // The set is given three artifacts, two of them equal, and keeps 2. That needs qHash and
    // equality to agree: equal artifacts with different hashes could both stay.
    EXPECT_EQ(QSet<GHArtifact>({artifact, expired, artifact}).size(), 2);
}

} // namespace gh_actions_records_test
} // namespace
