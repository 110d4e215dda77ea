#pragma once

#include "github/gh_user.h"
#include "github/json_codec.h"

#include <QList>
#include <QString>

#include <optional>

// One run of an Actions workflow (repos/{repo}/actions/runs/{id}) and the
// reply that lists runs. Plain immutable values, only decoded (decodeJson, see
// json_codec.h) and safe to copy between threads. Identity: id; equality and
// the hash cover every field, so a run that changed only its update time is a
// new value. Status and conclusion stay GitHub's words, times its ISO 8601
// texts.
struct GHWorkflowRun {
    qint64 id = 0;
    qint64 workflowId = 0;
    std::optional<QString> headBranch;
    std::optional<QString> status; // "queued", "in_progress", "completed", …
    std::optional<QString> conclusion; // "success", "failure", "cancelled", …
    std::optional<QString> event; // what started it: "push", "pull_request", …
    qint64 runNumber = 0; // within its workflow
    QString createdAt;
    std::optional<QString> updatedAt;
    std::optional<QString> runStartedAt; // start of the current attempt
    std::optional<qint64> runAttempt;
    QString htmlUrl;
    std::optional<QString> name; // the workflow's name as the run reports it
    std::optional<QString> displayTitle;
    std::optional<GHUser> actor; // who owns the run
    std::optional<GHUser> triggeringActor; // who started this attempt

    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"id">(&GHWorkflowRun::id),
            jsonField<"workflowId">(&GHWorkflowRun::workflowId),
            jsonField<"headBranch">(&GHWorkflowRun::headBranch),
            jsonField<"status">(&GHWorkflowRun::status),
            jsonField<"conclusion">(&GHWorkflowRun::conclusion),
            jsonField<"event">(&GHWorkflowRun::event),
            jsonField<"runNumber">(&GHWorkflowRun::runNumber),
            jsonField<"createdAt">(&GHWorkflowRun::createdAt),
            jsonField<"updatedAt">(&GHWorkflowRun::updatedAt),
            jsonField<"runStartedAt">(&GHWorkflowRun::runStartedAt),
            jsonField<"runAttempt">(&GHWorkflowRun::runAttempt),
            jsonField<"htmlUrl">(&GHWorkflowRun::htmlUrl),
            jsonField<"name">(&GHWorkflowRun::name),
            jsonField<"displayTitle">(&GHWorkflowRun::displayTitle),
            jsonField<"actor">(&GHWorkflowRun::actor),
            jsonField<"triggeringActor">(&GHWorkflowRun::triggeringActor),
        };
    }
    friend bool operator==(const GHWorkflowRun&, const GHWorkflowRun&) = default;
    friend size_t qHash(const GHWorkflowRun& v, size_t seed = 0) { return qHashFields(v, seed); }
};

// The list reply of repos/{repo}/actions/runs and of one workflow's runs; its
// count is ignored.
struct GHWorkflowRuns {
    QList<GHWorkflowRun> workflowRuns;

    static constexpr auto jsonFields() { return std::tuple{jsonField<"workflowRuns">(&GHWorkflowRuns::workflowRuns)}; }
};
