#pragma once

#include "github/json_codec.h"

#include <QString>

// One branch or tag of a repository, from the "branches" and "tags" lists.
// A plain immutable value, decoded with decodeJson (see json_codec.h) and safe
// to copy between threads.
struct GHBranch {
    // The commit the branch or tag points at.
    struct Commit {
        QString sha;

        static constexpr auto jsonFields() { return std::tuple{jsonField<"sha">(&Commit::sha)}; }
        friend bool operator==(const Commit&, const Commit&) = default;
        friend size_t qHash(const Commit& v, size_t seed = 0) { return qHashFields(v, seed); }
    };

    QString name;
    Commit commit;

    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"name">(&GHBranch::name),
            jsonField<"commit">(&GHBranch::commit),
        };
    }
    friend bool operator==(const GHBranch&, const GHBranch&) = default;
    friend size_t qHash(const GHBranch& v, size_t seed = 0) { return qHashFields(v, seed); }
};
