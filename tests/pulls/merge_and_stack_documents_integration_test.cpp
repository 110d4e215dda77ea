// Every GraphQL document of the merge gate, the stack lists and the stack
// bases is valid with its variables against GitHub's published schema
// (checked by node with the schema package that tests/package.json pins).

#include "pulls/merge_gate_loading.h"
#include "pulls/stack_bases.h"
#include "pulls/stacks.h"

#include "support/graphql_schema.h"

#include <gtest/gtest.h>

TEST(MergeAndStackDocuments, EveryDocumentIsValidWithItsVariables)
{
    const QString hostile = QStringLiteral("x\") { id } evil: viewer { login } #\n");
    const QList<GraphQLRequest> requests {
        {mergeGateQuery(), {{"o", "octo"}, {"n", "app"}, {"num", 42}}},
        {Stacks::pullsQuery(), {{"owner", "octo"}, {"name", "app"}}},
        // The stack bases write the names into the document, whatever they are.
        {StackBases::query({{"octo/app", {12, 5}}, {"octo/lib", {3}}, {"bad", {1}}, {QStringLiteral("o/") + hostile, {4}}}),
         {}},
    };
    expectValidGraphQL(requests);
}
