#pragma once

#include "github/json_codec.h"

#include <QList>
#include <QString>

#include <optional>

// How a head branch compares with a base, asked for by their head commits.
struct GHPullCompare {
    struct C {
        struct Inner {
            QString message; // the whole commit message

            static constexpr auto jsonFields() { return std::tuple{jsonField<"message">(&Inner::message)}; }
        };
        Inner commit;

        static constexpr auto jsonFields() { return std::tuple{jsonField<"commit">(&C::commit)}; }
    };
    struct F {
        QString filename;

        static constexpr auto jsonFields() { return std::tuple{jsonField<"filename">(&F::filename)}; }
    };

    qint64 totalCommits = 0; // commits on the head that the base lacks
    QList<C> commits;
    std::optional<QList<F>> files; // absent is not the same as none

    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"totalCommits">(&GHPullCompare::totalCommits),
            jsonField<"commits">(&GHPullCompare::commits),
            jsonField<"files">(&GHPullCompare::files),
        };
    }
};
