#pragma once

#include "github/json_codec.h"

#include <QString>

#include <optional>

// One milestone of a repository (its list, or an issue's milestone). A plain
// immutable value, decoded with decodeJson (see json_codec.h) and safe to copy
// between threads.
struct GHMilestone {
    qint64 number = 0; // sent when an issue is put into the milestone
    QString title;
    std::optional<QString> state; // GitHub's state word, kept raw
    std::optional<QString> dueOn; // ISO 8601 text, kept raw

    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"number">(&GHMilestone::number),
            jsonField<"title">(&GHMilestone::title),
            jsonField<"state">(&GHMilestone::state),
            jsonField<"dueOn">(&GHMilestone::dueOn),
        };
    }
    // "due " and the month and day of `dueOn` in UTC, arranged as the user's
    // locale writes them ("due Mar 5"); none without a due date or when it is
    // not an internet date-time with whole seconds.
    std::optional<QString> dueNote() const;

    friend bool operator==(const GHMilestone&, const GHMilestone&) = default;
    friend size_t qHash(const GHMilestone& v, size_t seed = 0) { return qHashFields(v, seed); }
};
