#include "graphql_schema.h"

#include "api_stand_in.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStringLiteral>

#include <gtest/gtest.h>

namespace {

const QString testsFolder = QStringLiteral(QT_TESTCASE_SOURCEDIR);

QStringList failAll(const QList<GraphQLRequest>& requests, const QString& why)
{
    return QStringList(requests.size(), why);
}

}

QStringList graphQLSchemaErrors(const QList<GraphQLRequest>& requests)
{
    if (!QFileInfo::exists(testsFolder + QStringLiteral("/node_modules/@octokit/graphql-schema/schema.json")))
        return failAll(requests, QStringLiteral("The GraphQL schema isn't installed: run npm ci --prefix tests."));
    QJsonArray input;
    for (const GraphQLRequest& request : requests)
        input.append(
            QJsonObject{{QStringLiteral("query"), request.document}, {QStringLiteral("variables"), request.variables}});
    QProcess node;
    node.setWorkingDirectory(testsFolder);
    node.start(QStringLiteral("node"), {testsFolder + QStringLiteral("/support/graphql_schema_check.mjs")});
    if (!node.waitForStarted())
        return failAll(requests, QStringLiteral("node didn't start: ") + node.errorString());
    node.write(QJsonDocument(input).toJson(QJsonDocument::Compact));
    node.closeWriteChannel();
    if (!node.waitForFinished(120000) || node.exitStatus() != QProcess::NormalExit)
        return failAll(requests, QStringLiteral("The schema check didn't finish."));
    if (node.exitCode() != 0)
        return failAll(requests,
            QStringLiteral("The schema check failed: ") + QString::fromUtf8(node.readAllStandardError()).trimmed());
    const QJsonArray results = QJsonDocument::fromJson(node.readAllStandardOutput()).array();
    if (results.size() != requests.size())
        return failAll(requests,
            QStringLiteral("The schema check answered for %1 of %2 requests.")
                .arg(results.size())
                .arg(requests.size()));
    QStringList errors;
    for (const QJsonValue& result : results) {
        QStringList lines;
        for (const QJsonValue& line : result.toArray())
            lines.append(line.toString());
        errors.append(lines.join(u'\n'));
    }
    return errors;
}

QString graphQLSchemaErrors(const QString& document, const QJsonObject& variables)
{
    return graphQLSchemaErrors(QList<GraphQLRequest>{{document, variables}}).constFirst();
}

QList<GraphQLRequest> sentGraphQL()
{
    QList<GraphQLRequest> requests;
    for (const RecordedRequest& post : apiStandIn().requestsTo(QStringLiteral("/graphql"))) {
        const QJsonObject body = QJsonDocument::fromJson(post.body).object();
        requests.append(
            {body.value(QStringLiteral("query")).toString(), body.value(QStringLiteral("variables")).toObject()});
    }
    return requests;
}

void expectValidGraphQL(const QList<GraphQLRequest>& requests)
{
    if (requests.isEmpty())
        return;
    const QStringList errors = graphQLSchemaErrors(requests);
    for (qsizetype i = 0; i < requests.size(); ++i)
        EXPECT_EQ(errors[i], QString()) << requests[i].document.toStdString();
}
