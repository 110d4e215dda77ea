#pragma once

#include <QString>

// The errors GitHub's published GraphQL schema finds in a document, one a
// line, empty when the document is valid: the schema package pinned in
// tests/package.json checks it through node (graphql_schema_check.mjs). A
// missing node or package is an error too, so a test never passes unchecked.
QString graphQLSchemaErrors(const QString& document);
