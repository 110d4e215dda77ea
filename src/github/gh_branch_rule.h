#pragma once

#include "github/json_codec.h"

#include <QList>
#include <QString>

#include <optional>

// One rule from the REST list of the rules that apply to a branch
// ("repos/<owner>/<name>/rules/branches/<branch>"). Every rule type decodes
// into this one record: a parameter a type lacks is simply absent.
struct GHBranchRule {
    struct Params {
        struct Check {
            QString context;

            static constexpr auto jsonFields() { return std::tuple{jsonField<"context">(&Check::context)}; }
            friend bool operator==(const Check&, const Check&) = default;
        };

        std::optional<int> requiredApprovingReviewCount;
        std::optional<bool> requireCodeOwnerReview;
        std::optional<bool> requiredReviewThreadResolution;
        std::optional<QList<Check>> requiredStatusChecks;

        static constexpr auto jsonFields()
        {
            return std::tuple{
                jsonField<"requiredApprovingReviewCount">(&Params::requiredApprovingReviewCount),
                jsonField<"requireCodeOwnerReview">(&Params::requireCodeOwnerReview),
                jsonField<"requiredReviewThreadResolution">(&Params::requiredReviewThreadResolution),
                jsonField<"requiredStatusChecks">(&Params::requiredStatusChecks),
            };
        }
        friend bool operator==(const Params&, const Params&) = default;
    };

    QString type; // "pull_request", "required_status_checks", ...
    std::optional<Params> parameters;

    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"type">(&GHBranchRule::type),
            jsonField<"parameters">(&GHBranchRule::parameters),
        };
    }
    friend bool operator==(const GHBranchRule&, const GHBranchRule&) = default;
};
