#pragma once

#include "github/gh_label.h"
#include "github/gh_milestone.h"
#include "github/gh_user.h"
#include "github/json_codec.h"

#include <QList>

#include <optional>

// The triage fields of one issue or pull request, from the issue form of the
// item ("repos/{owner}/{name}/issues/{number}"). A plain immutable value,
// decoded with decodeJson (see json_codec.h) and safe to copy between threads.
struct GHIssueTriage {
    QList<GHLabelInfo> labels; // required: a reply without "labels" fails
    // Absent when the reply has no "assignees" or null, which is not the same
    // as nobody assigned.
    std::optional<QList<GHUser>> assignees;
    std::optional<GHMilestone> milestone;

    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"labels">(&GHIssueTriage::labels),
            jsonField<"assignees">(&GHIssueTriage::assignees),
            jsonField<"milestone">(&GHIssueTriage::milestone),
        };
    }
    friend bool operator==(const GHIssueTriage&, const GHIssueTriage&) = default;
};
