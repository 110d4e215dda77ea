#pragma once

#include "github/json_codec.h"

#include <QString>
#include <QStringList>

#include <optional>

// Repository records. Plain immutable values, decoded with decodeJson (see
// json_codec.h) and safe to copy between threads.

// One repository, from the "user/repos" pages and the single-repository reply.
// Identity: id. Also written to the inbox cache (encodeJsonValue) and read back
// with JsonKeys::fieldNames.
struct GHRepo {
    struct Owner {
        QString login;

        static constexpr auto jsonFields() { return std::tuple{jsonField<"login">(&Owner::login)}; }
        friend bool operator==(const Owner&, const Owner&) = default;
        friend size_t qHash(const Owner& v, size_t seed = 0) { return qHashFields(v, seed); }
    };

    // The signed-in user's rights on the repository; only these two are read.
    struct Permissions {
        std::optional<bool> admin;
        std::optional<bool> push;

        static constexpr auto jsonFields()
        {
            return std::tuple{
                jsonField<"admin">(&Permissions::admin),
                jsonField<"push">(&Permissions::push),
            };
        }
        friend bool operator==(const Permissions&, const Permissions&) = default;
        friend size_t qHash(const Permissions& v, size_t seed = 0) { return qHashFields(v, seed); }
    };

    qint64 id = 0;
    QString name;
    QString fullName; // owner/name
    Owner owner;
    std::optional<QString> description;
    bool isPrivate = false; // the field "private"
    bool fork = false;
    bool archived = false;
    QString defaultBranch;
    QString htmlUrl;
    QString cloneUrl;
    QString sshUrl;
    std::optional<QString> pushedAt;
    std::optional<QString> language;
    qint64 openIssuesCount = 0;
    std::optional<Permissions> permissions;

    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"id">(&GHRepo::id),
            jsonField<"name">(&GHRepo::name),
            jsonField<"fullName">(&GHRepo::fullName),
            jsonField<"owner">(&GHRepo::owner),
            jsonField<"description">(&GHRepo::description),
            jsonField<"private">(&GHRepo::isPrivate),
            jsonField<"fork">(&GHRepo::fork),
            jsonField<"archived">(&GHRepo::archived),
            jsonField<"defaultBranch">(&GHRepo::defaultBranch),
            jsonField<"htmlUrl">(&GHRepo::htmlUrl),
            jsonField<"cloneUrl">(&GHRepo::cloneUrl),
            jsonField<"sshUrl">(&GHRepo::sshUrl),
            jsonField<"pushedAt">(&GHRepo::pushedAt),
            jsonField<"language">(&GHRepo::language),
            jsonField<"openIssuesCount">(&GHRepo::openIssuesCount),
            jsonField<"permissions">(&GHRepo::permissions),
        };
    }
    friend bool operator==(const GHRepo&, const GHRepo&) = default;
    friend size_t qHash(const GHRepo& v, size_t seed = 0) { return qHashFields(v, seed); }
};

// The merge settings of a repository, read from the same reply as GHRepo.
// An absent flag is left absent; mergeMethods decides what that means.
struct GHRepoSettings {
    std::optional<bool> allowMergeCommit;
    std::optional<bool> allowSquashMerge;
    std::optional<bool> allowRebaseMerge;
    std::optional<bool> allowAutoMerge;
    std::optional<bool> deleteBranchOnMerge;

    // The merge methods that may be offered, of "merge", "squash" and
    // "rebase" in that order: those not switched off (absent counts as
    // allowed). Never empty: with all three off it is "merge" alone.
    QStringList mergeMethods() const;

    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"allowMergeCommit">(&GHRepoSettings::allowMergeCommit),
            jsonField<"allowSquashMerge">(&GHRepoSettings::allowSquashMerge),
            jsonField<"allowRebaseMerge">(&GHRepoSettings::allowRebaseMerge),
            jsonField<"allowAutoMerge">(&GHRepoSettings::allowAutoMerge),
            jsonField<"deleteBranchOnMerge">(&GHRepoSettings::deleteBranchOnMerge),
        };
    }
    friend bool operator==(const GHRepoSettings&, const GHRepoSettings&) = default;
    friend size_t qHash(const GHRepoSettings& v, size_t seed = 0) { return qHashFields(v, seed); }
};
