/*
 * Holds the shapes that replies about a commit's checks are decoded into: check runs, one run's
 * output, commit statuses and annotations. Each struct describes itself to the codec through
 * jsonFields(), a constexpr tuple that pairs a JSON name with a pointer to the member; a struct
 * nested in another brings its own tuple. The names are camel case, such as htmlUrl where GitHub
 * sends html_url. Members that a reply may lack are std::optional, while the others start from
 * their defaults.
 */
#pragma once

#include "github/json_codec.h"

#include <QList>
#include <QString>

#include <optional>

// Check-run and commit-status records. Plain immutable values, only decoded
// (decodeJson, see json_codec.h) and safe to copy between threads. One bad
// element fails the whole reply that holds it.

// The check runs of a commit (repos/{repo}/commits/{sha}/check-runs).
struct GHCheckRuns {
    // Only the title is kept for a run in the list; the longer texts are in GHCheckRun::Output, a
    // separate type despite the shared name.
    struct Output {
        std::optional<QString> title;

        static constexpr auto jsonFields() { return std::tuple{jsonField<"title">(&Output::title)}; }
    };
    struct App {
        std::optional<QString> slug;

        static constexpr auto jsonFields() { return std::tuple{jsonField<"slug">(&App::slug)}; }
    };
    struct Run {
        // 64 bits wide because GitHub's check run ids have outgrown a 32-bit int.
        qint64 id = 0;
        QString name;
        QString status;
        // Null until the run is completed, so a run that is queued or in progress has a status but
        // no conclusion.
        std::optional<QString> conclusion;
        std::optional<QString> htmlUrl;
        std::optional<QString> detailsUrl;
        std::optional<App> app;
        std::optional<Output> output;

        // A member added to Run needs its entry here too; without one the codec has no way to
        // reach it and it keeps its default.
        static constexpr auto jsonFields()
        {
            return std::tuple{
                jsonField<"id">(&Run::id),
                jsonField<"name">(&Run::name),
                jsonField<"status">(&Run::status),
                jsonField<"conclusion">(&Run::conclusion),
                jsonField<"htmlUrl">(&Run::htmlUrl),
                jsonField<"detailsUrl">(&Run::detailsUrl),
                jsonField<"app">(&Run::app),
                jsonField<"output">(&Run::output),
            };
        }
    };

    QList<Run> checkRuns;

    static constexpr auto jsonFields() { return std::tuple{jsonField<"checkRuns">(&GHCheckRuns::checkRuns)}; }
};

// The output of one check run (repos/{repo}/check-runs/{id}).
struct GHCheckRun {
    struct Output {
        std::optional<QString> title;
        std::optional<QString> summary;
        std::optional<QString> text;

        static constexpr auto jsonFields()
        {
            return std::tuple{
                jsonField<"title">(&Output::title),
                jsonField<"summary">(&Output::summary),
                jsonField<"text">(&Output::text),
            };
        }
    };

    std::optional<Output> output;

    static constexpr auto jsonFields() { return std::tuple{jsonField<"output">(&GHCheckRun::output)}; }
};

// The commit statuses of a commit (repos/{repo}/commits/{sha}/status).
struct GHCombinedStatus {
    // A commit status has no separate conclusion: state alone carries the outcome, and context
    // stands where a check run has its name.
    struct Item {
        QString context;
        QString state;
        std::optional<QString> targetUrl;
        std::optional<QString> description;

        static constexpr auto jsonFields()
        {
            return std::tuple{
                jsonField<"context">(&Item::context),
                jsonField<"state">(&Item::state),
                jsonField<"targetUrl">(&Item::targetUrl),
                jsonField<"description">(&Item::description),
            };
        }
    };

    QList<Item> statuses;

    static constexpr auto jsonFields() { return std::tuple{jsonField<"statuses">(&GHCombinedStatus::statuses)}; }
};

// One annotation of a check run (repos/{repo}/check-runs/{id}/annotations).
struct GHAnnotation {
    QString path;
    // Without a value the annotation still names a path, but there is no line to attach it to.
    std::optional<qint64> startLine;
    // GitHub sends null for either now and then.
    std::optional<QString> annotationLevel;
    std::optional<QString> message;
    std::optional<QString> title;

    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"path">(&GHAnnotation::path),
            jsonField<"startLine">(&GHAnnotation::startLine),
            jsonField<"annotationLevel">(&GHAnnotation::annotationLevel),
            jsonField<"message">(&GHAnnotation::message),
            jsonField<"title">(&GHAnnotation::title),
        };
    }
    // Compares all five members, since no id is kept: two annotations with the same content are
    // equal. The other records here define no equality.
    friend bool operator==(const GHAnnotation&, const GHAnnotation&) = default;
    friend size_t qHash(const GHAnnotation& v, size_t seed = 0) { return qHashFields(v, seed); }
};
