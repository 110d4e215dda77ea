#pragma once

#include "github/json_codec.h"

#include <QList>
#include <QString>

#include <optional>

// The steps of one Actions job (repos/{repo}/actions/jobs/{id}). A plain
// immutable value, only decoded (decodeJson, see json_codec.h) and safe to copy
// between threads.
struct GHJob {
    struct Step {
        QString name;
        std::optional<QString> conclusion;
        qint64 number = 0;

        static constexpr auto jsonFields()
        {
            return std::tuple {
                jsonField<"name">(&Step::name),
                jsonField<"conclusion">(&Step::conclusion),
                jsonField<"number">(&Step::number),
            };
        }
    };

    std::optional<QList<Step>> steps; // absent is kept apart from an empty list

    static constexpr auto jsonFields() { return std::tuple {jsonField<"steps">(&GHJob::steps)}; }
};
