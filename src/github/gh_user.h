#pragma once

#include "github/json_codec.h"

#include <QString>

#include <optional>

// Account records as GitHub's replies give them. Plain immutable values,
// decoded with decodeJson (see json_codec.h) and safe to copy between threads.

// A GitHub account: the signed-in user, an assignee, or the author, reviewer or
// requested reviewer inside other records. Also written to the inbox cache.
struct GHUser {
    QString login;
    std::optional<QString> avatarUrl;
    std::optional<QString> type; // "User", "Bot" or "Organization"; GraphQL replies leave it out

    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"login">(&GHUser::login),
            jsonField<"avatarUrl">(&GHUser::avatarUrl),
            jsonField<"type">(&GHUser::type),
        };
    }
    friend bool operator==(const GHUser&, const GHUser&) = default;
    friend size_t qHash(const GHUser& v, size_t seed = 0) { return qHashFields(v, seed); }
};

// Whether an account is a bot: GitHub says so by its type where it gives one;
// without it, a login that ends in "[bot]" or is "github-actions" or "Copilot"
// (letter case matters). A type GitHub gives wins over the login's text.
bool isBotAccount(const QString& login, const std::optional<QString>& type);

// A team that can be asked for a review.
struct GHTeam {
    QString slug;
    QString name;

    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"slug">(&GHTeam::slug),
            jsonField<"name">(&GHTeam::name),
        };
    }
    friend bool operator==(const GHTeam&, const GHTeam&) = default;
    friend size_t qHash(const GHTeam& v, size_t seed = 0) { return qHashFields(v, seed); }
};

// One member of a repository, for the members panel.
struct GHCollaborator {
    QString login;
    std::optional<QString> avatarUrl;
    std::optional<QString> roleName;

    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"login">(&GHCollaborator::login),
            jsonField<"avatarUrl">(&GHCollaborator::avatarUrl),
            jsonField<"roleName">(&GHCollaborator::roleName),
        };
    }
    friend bool operator==(const GHCollaborator&, const GHCollaborator&) = default;
    friend size_t qHash(const GHCollaborator& v, size_t seed = 0) { return qHashFields(v, seed); }
};
