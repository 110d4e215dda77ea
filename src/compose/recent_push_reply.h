#pragma once

#include "compose/recent_push.h"
#include "github/gh_repo.h"
#include "github/json_codec.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// The reply of the query for a repository's newest branches (the `data` of
// the GraphQL envelope, keys as the query names them), and the rule that
// turns it into the recent pushes to offer.
struct RecentPushReply {
    struct Who {
        QString login;
        static constexpr auto jsonFields() { return std::tuple{jsonField<"login">(&Who::login)}; }
    };
    struct Author {
        std::optional<Who> user; // none for a commit without a linked account
        static constexpr auto jsonFields() { return std::tuple{jsonField<"user">(&Author::user)}; }
    };
    // Commit fields only: another kind of target decodes with none of them.
    struct Target {
        std::optional<QString> oid;
        std::optional<QString> committedDate;
        std::optional<Author> author;
        static constexpr auto jsonFields()
        {
            return std::tuple{jsonField<"oid">(&Target::oid), jsonField<"committedDate">(&Target::committedDate),
                jsonField<"author">(&Target::author)};
        }
    };
    struct Count {
        qint64 totalCount = 0;
        static constexpr auto jsonFields() { return std::tuple{jsonField<"totalCount">(&Count::totalCount)}; }
    };
    struct Ref {
        QString name;
        std::optional<Target> target;
        Count associatedPullRequests;
        static constexpr auto jsonFields()
        {
            return std::tuple{jsonField<"name">(&Ref::name), jsonField<"target">(&Ref::target),
                jsonField<"associatedPullRequests">(&Ref::associatedPullRequests)};
        }
    };
    struct Refs {
        SparseList<Ref> nodes;
        static constexpr auto jsonFields() { return std::tuple{jsonField<"nodes">(&Refs::nodes)}; }
    };
    struct Repo {
        std::optional<Refs> refs;
        static constexpr auto jsonFields() { return std::tuple{jsonField<"refs">(&Repo::refs)}; }
    };

    std::optional<Repo> repository; // none for a repository GitHub doesn't show

    static constexpr auto jsonFields() { return std::tuple{jsonField<"repository">(&RecentPushReply::repository)}; }
};

// The query, with the variables "o" (owner) and "n" (name).
extern const QString recentPushQuery;

// The refs worth a pull request, in the reply's order: not the default
// branch, without any pull request, a commit younger than 48 hours before
// `now` (strictly), authored by `login` (ignoring case), and not dismissed
// at that commit.
QList<RecentPush> recentPushesFrom(const QList<RecentPushReply::Ref>& refs, const GHRepo& repo, const QString& login,
    const QDateTime& now, const QSet<QString>& dismissed);
