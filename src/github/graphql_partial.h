#pragma once

#include "github/github.h"
#include "github/github_error.h"
#include "github/json_codec.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

// A GraphQL query read with the errors GitHub sends beside its data, for the
// callers that show which part could not be read: GitHub nulls each part an
// error names (errors[].path) and still answers the rest.

// One error: GitHub's message and the path of the part it is about (field
// names, list indexes as decimal text); an empty path is about the whole query.
struct GraphQLError {
    QString message;
    QStringList path;
    friend bool operator==(const GraphQLError&, const GraphQLError&) = default;
};

// GitHub's message for the part at `path` or anything inside or around it:
// the first such error.
std::optional<QString> graphQLErrorAt(const QList<GraphQLError>& errors, const QStringList& path);

template <class T>
struct GraphQLPartial {
    T data;
    QList<GraphQLError> errors;
    std::optional<QString> errorAt(const QStringList& path) const { return graphQLErrorAt(errors, path); }
};

namespace github_detail {

// The reply's errors in order; throws JsonDecodingError for an error without
// its message. Each one is logged.
QList<GraphQLError> loggedGraphQLErrors(const QJsonObject& reply);

}

// As GitHub::query: GitHubError::message without data (GitHub's first
// message, or "GitHub returned nothing."), the client's errors unchanged.
template <class T>
QCoro::Task<GraphQLPartial<T>> queryPartial(GitHub gh, QString document, QJsonObject variables = {})
{
    const GitHub::Response reply = co_await gh.send(
        gh.build("POST", QStringLiteral("graphql"), {}, github_detail::graphQLBody(document, variables)));
    const QJsonObject object = github_detail::graphQLReply(reply.body);
    QList<GraphQLError> errors = github_detail::loggedGraphQLErrors(object);
    QJsonValue data = object.value(QStringLiteral("data"));
    if (data.isUndefined())
        data = QJsonValue::Null;
    std::optional<T> decoded = decodeJsonValue<std::optional<T>>(data, JsonKeys::fieldNames);
    if (!decoded)
        throw GitHubError::message(
            errors.isEmpty() ? QStringLiteral("GitHub returned nothing.") : errors.first().message);
    co_return GraphQLPartial<T>{std::move(*decoded), std::move(errors)};
}
