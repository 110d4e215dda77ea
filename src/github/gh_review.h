#pragma once

#include "github/gh_user.h"
#include "github/json_codec.h"

#include <QString>

#include <optional>

// Review records. Plain immutable values, decoded with decodeJson (see
// json_codec.h) and safe to copy between threads.

// One review of a pull request. Identity: id.
struct GHReview {
    qint64 id = 0;
    std::optional<GHUser> user;
    std::optional<QString> body;
    QString state;
    std::optional<QString> submittedAt;

    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"id">(&GHReview::id),
            jsonField<"user">(&GHReview::user),
            jsonField<"body">(&GHReview::body),
            jsonField<"state">(&GHReview::state),
            jsonField<"submittedAt">(&GHReview::submittedAt),
        };
    }
    friend bool operator==(const GHReview&, const GHReview&) = default;
    friend size_t qHash(const GHReview& v, size_t seed = 0) { return qHashFields(v, seed); }
};

// One line comment of a review. Identity: id.
struct GHReviewComment {
    qint64 id = 0;
    std::optional<GHUser> user;
    QString body;
    QString path; // the file path
    std::optional<qint64> line;
    std::optional<qint64> originalLine;
    std::optional<QString> side;
    QString createdAt;
    std::optional<qint64> pullRequestReviewId; // the review it belongs to
    std::optional<qint64> startLine; // first line of a multi-line comment
    std::optional<qint64> originalStartLine;

    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"id">(&GHReviewComment::id),
            jsonField<"user">(&GHReviewComment::user),
            jsonField<"body">(&GHReviewComment::body),
            jsonField<"path">(&GHReviewComment::path),
            jsonField<"line">(&GHReviewComment::line),
            jsonField<"originalLine">(&GHReviewComment::originalLine),
            jsonField<"side">(&GHReviewComment::side),
            jsonField<"createdAt">(&GHReviewComment::createdAt),
            jsonField<"pullRequestReviewId">(&GHReviewComment::pullRequestReviewId),
            jsonField<"startLine">(&GHReviewComment::startLine),
            jsonField<"originalStartLine">(&GHReviewComment::originalStartLine),
        };
    }
    friend bool operator==(const GHReviewComment&, const GHReviewComment&) = default;
    friend size_t qHash(const GHReviewComment& v, size_t seed = 0) { return qHashFields(v, seed); }
};
