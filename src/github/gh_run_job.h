#pragma once

#include "github/json_codec.h"

#include <QList>
#include <QString>

#include <optional>

// One job of a workflow run, with its steps: an element of a run's jobs
// (repos/{repo}/actions/runs/{id}/jobs) or one job alone
// (repos/{repo}/actions/jobs/{id}). Plain immutable values, only decoded
// (decodeJson, see json_codec.h) and safe to copy between threads. Identity:
// id; equality and the hash cover every field, steps included. Status and
// conclusion stay GitHub's words, times its ISO 8601 texts.
struct GHRunJob {
    // No identity of its own: steps are keyed by number.
    struct Step {
        qint64 number = 0;
        QString name;
        std::optional<QString> status;
        std::optional<QString> conclusion;
        std::optional<QString> startedAt;
        std::optional<QString> completedAt;

        static constexpr auto jsonFields()
        {
            return std::tuple{
                jsonField<"number">(&Step::number),
                jsonField<"name">(&Step::name),
                jsonField<"status">(&Step::status),
                jsonField<"conclusion">(&Step::conclusion),
                jsonField<"startedAt">(&Step::startedAt),
                jsonField<"completedAt">(&Step::completedAt),
            };
        }
        friend bool operator==(const Step&, const Step&) = default;
        friend size_t qHash(const Step& v, size_t seed = 0) { return qHashFields(v, seed); }
    };

    qint64 id = 0;
    QString name;
    std::optional<QString> status;
    std::optional<QString> conclusion;
    std::optional<QString> startedAt;
    std::optional<QString> completedAt;
    std::optional<QString> htmlUrl; // the job's page, where its whole log is
    std::optional<QList<Step>> steps; // absent is kept apart from an empty list

    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"id">(&GHRunJob::id),
            jsonField<"name">(&GHRunJob::name),
            jsonField<"status">(&GHRunJob::status),
            jsonField<"conclusion">(&GHRunJob::conclusion),
            jsonField<"startedAt">(&GHRunJob::startedAt),
            jsonField<"completedAt">(&GHRunJob::completedAt),
            jsonField<"htmlUrl">(&GHRunJob::htmlUrl),
            jsonField<"steps">(&GHRunJob::steps),
        };
    }
    friend bool operator==(const GHRunJob&, const GHRunJob&) = default;
    friend size_t qHash(const GHRunJob& v, size_t seed = 0) { return qHashFields(v, seed); }
};

// The list reply of a run's jobs: one page, and GitHub's count of all of them.
struct GHRunJobs {
    QList<GHRunJob> jobs;
    // As sent: a count of the wrong kind leaves the list readable.
    std::optional<QJsonValue> totalCount;

    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"jobs">(&GHRunJobs::jobs),
            jsonField<"totalCount">(&GHRunJobs::totalCount),
        };
    }
};
