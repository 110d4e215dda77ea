#pragma once

#include "github/json_codec.h"

#include <QString>

#include <optional>

// Repository content records. Plain immutable values, decoded with decodeJson
// (see json_codec.h) and safe to copy between threads.

// One entry of a folder listing. Identity: path.
struct GHContent {
    QString name;
    QString path; // inside the repository
    QString type; // the entry kind
    qint64 size = 0;

    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"name">(&GHContent::name),
            jsonField<"path">(&GHContent::path),
            jsonField<"type">(&GHContent::type),
            jsonField<"size">(&GHContent::size),
        };
    }
    friend bool operator==(const GHContent&, const GHContent&) = default;
    friend size_t qHash(const GHContent& v, size_t seed = 0) { return qHashFields(v, seed); }
};

// One file's content and blob SHA. Only decoded.
struct GHFileBlob {
    QString sha;
    std::optional<QString> content; // in the encoding named by `encoding`
    std::optional<QString> encoding;

    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"sha">(&GHFileBlob::sha),
            jsonField<"content">(&GHFileBlob::content),
            jsonField<"encoding">(&GHFileBlob::encoding),
        };
    }
};
