#pragma once

#include "github/gh_user.h"
#include "github/json_codec.h"

#include <QString>

#include <optional>

// One commit (a single commit reply and the elements of the commit pages). A
// plain immutable value, decoded with decodeJson (see json_codec.h) and safe to
// copy between threads.
struct GHCommit {
    struct Inner {
        // The author as recorded in the commit; GitHub may leave out either part.
        struct Who {
            std::optional<QString> name;
            std::optional<QString> date;

            static constexpr auto jsonFields()
            {
                return std::tuple{
                    jsonField<"name">(&Who::name),
                    jsonField<"date">(&Who::date),
                };
            }
            friend bool operator==(const Who&, const Who&) = default;
            friend size_t qHash(const Who& v, size_t seed = 0) { return qHashFields(v, seed); }
        };

        QString message;
        std::optional<Who> author;

        static constexpr auto jsonFields()
        {
            return std::tuple{
                jsonField<"message">(&Inner::message),
                jsonField<"author">(&Inner::author),
            };
        }
        friend bool operator==(const Inner&, const Inner&) = default;
        friend size_t qHash(const Inner& v, size_t seed = 0) { return qHashFields(v, seed); }
    };

    QString sha;
    Inner commit;
    // The author's GitHub account; GitHub sends null or {} when there is none.
    std::optional<GHUser> author;

    // The first non-empty line of the message (a line of spaces counts), or
    // the empty text when there is none.
    QString headline() const;

    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"sha">(&GHCommit::sha),
            jsonField<"commit">(&GHCommit::commit),
            jsonFieldOrEmpty<"author">(&GHCommit::author),
        };
    }
    friend bool operator==(const GHCommit&, const GHCommit&) = default;
    friend size_t qHash(const GHCommit& v, size_t seed = 0) { return qHashFields(v, seed); }
};
