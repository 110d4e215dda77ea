#pragma once

#include "github/gh_user.h"
#include "github/json_codec.h"

#include <QString>

#include <optional>

// One open invitation to a repository, as GitHub's invitation list gives it.
// A plain value.
struct GHInvitation {
    qint64 id = 0;
    std::optional<GHUser> invitee; // missing or null for an invitation by email
    QString permissions; // GitHub's permission name ("push", "maintain"...)
    QString createdAt; // ISO 8601

    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"id">(&GHInvitation::id),
            jsonField<"invitee">(&GHInvitation::invitee),
            jsonField<"permissions">(&GHInvitation::permissions),
            jsonField<"createdAt">(&GHInvitation::createdAt),
        };
    }
    friend bool operator==(const GHInvitation&, const GHInvitation&) = default;
    friend size_t qHash(const GHInvitation& v, size_t seed = 0) { return qHashFields(v, seed); }
};
