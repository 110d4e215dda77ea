#include "graphql_schema.h"

#include "api_stand_in.h"
#include "node_check.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringLiteral>

#include <gtest/gtest.h>

QStringList graphQLSchemaErrors(const QList<GraphQLRequest>& requests)
{
    QJsonArray input;
    for (const GraphQLRequest& request : requests)
        input.append(
            QJsonObject{{QStringLiteral("query"), request.document}, {QStringLiteral("variables"), request.variables}});
    return nodeCheck(
        QStringLiteral("graphql_schema_check.mjs"), QStringLiteral("@octokit/graphql-schema/schema.json"), input);
}

QString graphQLSchemaErrors(const QString& document, const QJsonObject& variables)
{
    // A list of one, so the first entry is the answer for this document.
    return graphQLSchemaErrors(QList<GraphQLRequest>{{document, variables}}).constFirst();
}

QList<GraphQLRequest> sentGraphQL()
{
    QList<GraphQLRequest> requests;
    for (const RecordedRequest& post : apiStandIn().requestsTo(QStringLiteral("/graphql"))) {
        // A body that isn't a JSON object yields an empty document and no variables, not a skipped
        // entry.
        const QJsonObject body = QJsonDocument::fromJson(post.body).object();
        requests.append(
            {body.value(QStringLiteral("query")).toString(), body.value(QStringLiteral("variables")).toObject()});
    }
    return requests;
}

void expectValidGraphQL(const QList<GraphQLRequest>& requests)
{
    // With nothing to check, node isn't started.
    if (requests.isEmpty())
        return;
    const QStringList errors = graphQLSchemaErrors(requests);
    for (qsizetype i = 0; i < requests.size(); ++i)
        EXPECT_EQ(errors[i], QString()) << requests[i].document.toStdString();
}
