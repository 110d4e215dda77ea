#pragma once

#include "github/gh_label.h"
#include "github/gh_user.h"
#include "github/json_codec.h"

#include <QList>
#include <QString>

#include <optional>

// Issue records. Plain immutable values, decoded with decodeJson (see
// json_codec.h) and safe to copy between threads.

// An issue, or a pull request in issue form: the repository issue lists, the
// single-issue reply and the items of a search. No identity.
struct GHIssue {
    // The pull-request part of an issue reply; its presence marks a pull request.
    struct PRLink {
        std::optional<QString> mergedAt;

        static constexpr auto jsonFields() { return std::tuple{jsonField<"mergedAt">(&PRLink::mergedAt)}; }
        friend bool operator==(const PRLink&, const PRLink&) = default;
        friend size_t qHash(const PRLink& v, size_t seed = 0) { return qHashFields(v, seed); }
    };

    qint64 number = 0;
    QString title;
    std::optional<QString> body;
    std::optional<GHUser> user;
    QString state;
    qint64 comments = 0; // the number of comments
    QString createdAt;
    QString updatedAt;
    QString htmlUrl;
    std::optional<PRLink> pullRequest;
    std::optional<bool> draft;
    QList<GHLabel> labels; // required: a reply without "labels" fails
    std::optional<QString> repositoryUrl; // the repository's API address

    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"number">(&GHIssue::number),
            jsonField<"title">(&GHIssue::title),
            jsonField<"body">(&GHIssue::body),
            jsonField<"user">(&GHIssue::user),
            jsonField<"state">(&GHIssue::state),
            jsonField<"comments">(&GHIssue::comments),
            jsonField<"createdAt">(&GHIssue::createdAt),
            jsonField<"updatedAt">(&GHIssue::updatedAt),
            jsonField<"htmlUrl">(&GHIssue::htmlUrl),
            jsonField<"pullRequest">(&GHIssue::pullRequest),
            jsonField<"draft">(&GHIssue::draft),
            jsonField<"labels">(&GHIssue::labels),
            jsonField<"repositoryUrl">(&GHIssue::repositoryUrl),
        };
    }
    friend bool operator==(const GHIssue&, const GHIssue&) = default;
    friend size_t qHash(const GHIssue& v, size_t seed = 0) { return qHashFields(v, seed); }
};

// The reply of "search/issues"; one bad item fails the whole search.
struct GHSearch {
    QList<GHIssue> items;

    static constexpr auto jsonFields() { return std::tuple{jsonField<"items">(&GHSearch::items)}; }
};
