/*
 * Collects the errors that arrive beside a GraphQL reply's data, logs each as a warning, and finds
 * the first one that touches a given path.
 */
#include "github/graphql_partial.h"

#include <QJsonArray>
#include <QLoggingCategory>

#include <algorithm>

namespace {

Q_LOGGING_CATEGORY(lcPartial, "quillmore.github")

}

std::optional<QString> graphQLErrorAt(const QList<GraphQLError>& errors, const QStringList& path)
{
    for (const GraphQLError& error : errors) {
        // Only the shorter length is compared, so an error at repository.issues answers for
        // repository.issues.0.title and the other way round. An empty path on either side matches
        // at once.
        const qsizetype shared = std::min(error.path.size(), path.size());
        if (std::equal(error.path.begin(), error.path.begin() + shared, path.begin()))
            return error.message;
    }
    return std::nullopt;
}

namespace github_detail {

QList<GraphQLError> loggedGraphQLErrors(const QJsonObject& reply)
{
    // Checked as GitHub::query checks them: every error has its message.
    firstGraphQLError(reply);
    QList<GraphQLError> list;
    for (const QJsonValue error : reply.value(QStringLiteral("errors")).toArray()) {
        const QJsonObject object = error.toObject();
        GraphQLError read{object.value(QStringLiteral("message")).toString(), {}};
        // List indexes arrive as numbers and become decimal text, so "nodes" and 3 are logged as
        // "nodes.3" and compare equal to a caller's "3".
        for (const QJsonValue piece : object.value(QStringLiteral("path")).toArray())
            read.path.append(piece.isDouble() ? QString::number(piece.toInteger()) : piece.toString());
        qCWarning(lcPartial).noquote() << QStringLiteral("Part of a GraphQL reply couldn't be read (%1): %2")
                                              .arg(read.path.isEmpty() ? QStringLiteral("the query")
                                                                       : read.path.join(u'.'),
                                                  read.message);
        list.append(read);
    }
    return list;
}

}
