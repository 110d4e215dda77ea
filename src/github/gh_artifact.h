#pragma once

#include "github/json_codec.h"

#include <QList>
#include <QString>

// One artifact of a workflow run (repos/{repo}/actions/runs/{id}/artifacts)
// and the reply that lists them. Plain immutable values, only decoded
// (decodeJson, see json_codec.h) and safe to copy between threads. Identity: id.
struct GHArtifact {
    qint64 id = 0;
    QString name; // as GitHub has it; not yet a safe file name
    qint64 sizeInBytes = 0;
    bool expired = false;

    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"id">(&GHArtifact::id),
            jsonField<"name">(&GHArtifact::name),
            jsonField<"sizeInBytes">(&GHArtifact::sizeInBytes),
            jsonField<"expired">(&GHArtifact::expired),
        };
    }
    friend bool operator==(const GHArtifact&, const GHArtifact&) = default;
    friend size_t qHash(const GHArtifact& v, size_t seed = 0) { return qHashFields(v, seed); }
};

// The list reply: one page, and GitHub's count of all of them.
struct GHArtifacts {
    QList<GHArtifact> artifacts;
    // As sent: a count of the wrong kind leaves the list readable.
    std::optional<QJsonValue> totalCount;

    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"artifacts">(&GHArtifacts::artifacts),
            jsonField<"totalCount">(&GHArtifacts::totalCount),
        };
    }
};
