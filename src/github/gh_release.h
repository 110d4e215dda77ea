#pragma once

#include "github/gh_user.h"
#include "github/json_codec.h"

#include <QString>

#include <optional>

// One release. No identity. A plain immutable value, decoded with decodeJson
// (see json_codec.h) and safe to copy between threads.
struct GHRelease {
    qint64 id = 0;
    QString tagName;
    std::optional<QString> name;
    std::optional<QString> body;
    std::optional<GHUser> author;
    std::optional<QString> publishedAt;
    QString createdAt;
    bool prerelease = false; // required here, unlike the draft flag of issues
    bool draft = false;
    QString htmlUrl;

    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"id">(&GHRelease::id),
            jsonField<"tagName">(&GHRelease::tagName),
            jsonField<"name">(&GHRelease::name),
            jsonField<"body">(&GHRelease::body),
            jsonField<"author">(&GHRelease::author),
            jsonField<"publishedAt">(&GHRelease::publishedAt),
            jsonField<"createdAt">(&GHRelease::createdAt),
            jsonField<"prerelease">(&GHRelease::prerelease),
            jsonField<"draft">(&GHRelease::draft),
            jsonField<"htmlUrl">(&GHRelease::htmlUrl),
        };
    }
    friend bool operator==(const GHRelease&, const GHRelease&) = default;
    friend size_t qHash(const GHRelease& v, size_t seed = 0) { return qHashFields(v, seed); }
};
