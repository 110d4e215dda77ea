#pragma once

#include "github/gh_user.h"
#include "github/json_codec.h"

#include <QList>
#include <QString>

#include <optional>

// Pull-request records. Plain immutable values, decoded with decodeJson (see
// json_codec.h) and safe to copy between threads.

// One pull request (the reply of repos/{repo}/pulls/{number}). No identity.
struct GHPull {
    // One end of the pull request, its head or its base.
    struct Ref {
        // The repository of that end; absent when the reply has null there.
        struct Repo {
            QString fullName;

            static constexpr auto jsonFields() { return std::tuple{jsonField<"fullName">(&Repo::fullName)}; }
            friend bool operator==(const Repo&, const Repo&) = default;
            friend size_t qHash(const Repo& v, size_t seed = 0) { return qHashFields(v, seed); }
        };

        QString ref; // the branch name
        std::optional<QString> label;
        std::optional<QString> sha;
        std::optional<Repo> repo;

        static constexpr auto jsonFields()
        {
            return std::tuple{
                jsonField<"ref">(&Ref::ref),
                jsonField<"label">(&Ref::label),
                jsonField<"sha">(&Ref::sha),
                jsonField<"repo">(&Ref::repo),
            };
        }
        friend bool operator==(const Ref&, const Ref&) = default;
        friend size_t qHash(const Ref& v, size_t seed = 0) { return qHashFields(v, seed); }
    };

    // The auto-merge request; absent when none is set.
    struct AutoMerge {
        std::optional<QString> mergeMethod;

        static constexpr auto jsonFields() { return std::tuple{jsonField<"mergeMethod">(&AutoMerge::mergeMethod)}; }
        friend bool operator==(const AutoMerge&, const AutoMerge&) = default;
        friend size_t qHash(const AutoMerge& v, size_t seed = 0) { return qHashFields(v, seed); }
    };

    qint64 number = 0;
    std::optional<bool> mergeable;
    std::optional<QString> mergeableState;
    bool merged = false;
    qint64 additions = 0;
    qint64 deletions = 0;
    qint64 changedFiles = 0;
    Ref head;
    Ref base;
    std::optional<bool> draft;
    std::optional<QList<GHUser>> requestedReviewers;
    std::optional<QList<GHTeam>> requestedTeams;
    std::optional<bool> maintainerCanModify;
    std::optional<GHUser> user;
    std::optional<QString> nodeId; // the GraphQL node id
    std::optional<AutoMerge> autoMerge;

    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"number">(&GHPull::number),
            jsonField<"mergeable">(&GHPull::mergeable),
            jsonField<"mergeableState">(&GHPull::mergeableState),
            jsonField<"merged">(&GHPull::merged),
            jsonField<"additions">(&GHPull::additions),
            jsonField<"deletions">(&GHPull::deletions),
            jsonField<"changedFiles">(&GHPull::changedFiles),
            jsonField<"head">(&GHPull::head),
            jsonField<"base">(&GHPull::base),
            jsonField<"draft">(&GHPull::draft),
            jsonField<"requestedReviewers">(&GHPull::requestedReviewers),
            jsonField<"requestedTeams">(&GHPull::requestedTeams),
            jsonField<"maintainerCanModify">(&GHPull::maintainerCanModify),
            jsonField<"user">(&GHPull::user),
            jsonField<"nodeId">(&GHPull::nodeId),
            jsonField<"autoMerge">(&GHPull::autoMerge),
        };
    }
    friend bool operator==(const GHPull&, const GHPull&) = default;
    friend size_t qHash(const GHPull& v, size_t seed = 0) { return qHashFields(v, seed); }
};

// The two counts of a comparison of a pull request's base and head (the reply
// of repos/{repo}/compare/{base}...{head}).
struct GHBehind {
    qint64 behindBy = 0;
    qint64 aheadBy = 0;

    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"behindBy">(&GHBehind::behindBy),
            jsonField<"aheadBy">(&GHBehind::aheadBy),
        };
    }
};
