#pragma once

#include "github/gh_user.h"
#include "github/json_codec.h"

#include <QString>

#include <optional>

// One comment of a conversation. Its id is optional and it has no identity:
// two comments without an id compare by author, body and time. A plain
// immutable value, decoded with decodeJson (see json_codec.h) and safe to copy
// between threads.
struct GHComment {
    std::optional<qint64> id;
    std::optional<GHUser> user;
    std::optional<QString> body;
    QString createdAt;

    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"id">(&GHComment::id),
            jsonField<"user">(&GHComment::user),
            jsonField<"body">(&GHComment::body),
            jsonField<"createdAt">(&GHComment::createdAt),
        };
    }
    friend bool operator==(const GHComment&, const GHComment&) = default;
    friend size_t qHash(const GHComment& v, size_t seed = 0) { return qHashFields(v, seed); }
};
