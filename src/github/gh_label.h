#pragma once

#include "github/json_codec.h"

#include <QString>

#include <optional>

// Label records. Plain immutable values, decoded with decodeJson (see
// json_codec.h) and safe to copy between threads.

// One label of an issue, as the issue replies give it.
struct GHLabel {
    QString name;

    static constexpr auto jsonFields() { return std::tuple{jsonField<"name">(&GHLabel::name)}; }
    friend bool operator==(const GHLabel&, const GHLabel&) = default;
    friend size_t qHash(const GHLabel& v, size_t seed = 0) { return qHashFields(v, seed); }
};

// One label of a repository, from the repository's label list.
struct GHLabelInfo {
    QString name; // the value sent back when labels are set
    std::optional<QString> color; // hexadecimal digits without a leading "#"
    std::optional<QString> description;

    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"name">(&GHLabelInfo::name),
            jsonField<"color">(&GHLabelInfo::color),
            jsonField<"description">(&GHLabelInfo::description),
        };
    }
    friend bool operator==(const GHLabelInfo&, const GHLabelInfo&) = default;
    friend size_t qHash(const GHLabelInfo& v, size_t seed = 0) { return qHashFields(v, seed); }
};
