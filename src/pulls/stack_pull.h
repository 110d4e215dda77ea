#pragma once

#include "github/json_codec.h"

#include <QString>

#include <optional>

// One pull request as the stack query returns it (GraphQL field names as
// keys; every key but reviewDecision required). A value; any thread.
struct StackPull {
    qint64 number = 0;
    QString title;
    bool isDraft = false;
    QString headRefName;
    QString baseRefName;
    std::optional<QString> reviewDecision;
    QString state; // GitHub's word: "OPEN", "MERGED", ...
    bool isCrossRepository = false; // the head lives in a fork

    // "merged", "draft", "approved", "changes" or "open", the first that applies.
    QString status() const;

    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"number">(&StackPull::number),
            jsonField<"title">(&StackPull::title),
            jsonField<"isDraft">(&StackPull::isDraft),
            jsonField<"headRefName">(&StackPull::headRefName),
            jsonField<"baseRefName">(&StackPull::baseRefName),
            jsonField<"reviewDecision">(&StackPull::reviewDecision),
            jsonField<"state">(&StackPull::state),
            jsonField<"isCrossRepository">(&StackPull::isCrossRepository),
        };
    }
    friend bool operator==(const StackPull&, const StackPull&) = default;
    friend size_t qHash(const StackPull& v, size_t seed = 0) { return qHashFields(v, seed); }
};
