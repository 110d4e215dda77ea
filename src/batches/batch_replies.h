#pragma once

#include "github/gh_issue.h"
#include "github/gh_pull.h"
#include "github/json_codec.h"

#include <QList>
#include <QString>

#include <optional>

// The small GitHub replies the batch runner reads, decoded with
// decodeJson (snake-case keys). Plain values; any thread.

// One changed file of a pull request (repos/{repo}/pulls/{n}/files).
struct BatchFile {
    QString filename;

    static constexpr auto jsonFields() { return std::tuple{jsonField<"filename">(&BatchFile::filename)}; }
};

// The check runs of a commit, only what the scheduler judges them by.
struct BatchRuns {
    struct Run {
        QString status;
        std::optional<QString> conclusion;

        static constexpr auto jsonFields()
        {
            return std::tuple{jsonField<"status">(&Run::status), jsonField<"conclusion">(&Run::conclusion)};
        }
    };
    qint64 totalCount = 0;
    QList<Run> checkRuns;

    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"totalCount">(&BatchRuns::totalCount), jsonField<"checkRuns">(&BatchRuns::checkRuns)};
    }
};

// A page of a batch's search (search/issues): the items and GitHub's count of
// every match, which is no count when it is not a whole number.
struct BatchSearchPage {
    std::optional<QJsonValue> totalCount;
    QList<GHIssue> items;

    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"totalCount">(&BatchSearchPage::totalCount), jsonField<"items">(&BatchSearchPage::items)};
    }
};

// A pull request as the batch runner reads it (repos/{repo}/pulls/{n}).
struct BatchPull {
    bool merged = false;
    QString state; // "open" or "closed"
    std::optional<bool> draft;
    GHPull::Ref head;
    GHPull::Ref base;

    static constexpr auto jsonFields()
    {
        return std::tuple{jsonField<"merged">(&BatchPull::merged), jsonField<"state">(&BatchPull::state),
            jsonField<"draft">(&BatchPull::draft), jsonField<"head">(&BatchPull::head),
            jsonField<"base">(&BatchPull::base)};
    }
};
