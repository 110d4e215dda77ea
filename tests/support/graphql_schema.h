#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// One GraphQL request as the client sends it.
struct GraphQLRequest {
    QString document;
    QJsonObject variables;
};

// The errors GitHub's published GraphQL schema finds in each request, one a
// line, empty when the request is valid: the document itself (deprecations
// too), its variables against their declared types, and GitHub's connection
// limits. The schema package pinned in tests/package.json checks them all in
// one run of node (graphql_schema_check.mjs). A missing node or package is an
// error too, so a test never passes unchecked.
QStringList graphQLSchemaErrors(const QList<GraphQLRequest>& requests);
QString graphQLSchemaErrors(const QString& document, const QJsonObject& variables = {});

// Every request posted to the stand-in's "/graphql" so far, in order.
QList<GraphQLRequest> sentGraphQL();

// A test failure for each request GitHub's schema finds errors in, naming
// the document and the errors; all are checked in one run.
void expectValidGraphQL(const QList<GraphQLRequest>& requests);
