// Every GraphQL document of the merge gate, the stack lists and the stack
// bases is valid with its variables against GitHub's published schema
// (checked by node with the schema package that tests/package.json pins).

#include "pulls/merge_gate_loading.h"
#include "pulls/stack_bases.h"
#include "pulls/stacks.h"

#include "support/graphql_schema.h"

#include <gtest/gtest.h>

TEST(MergeAndStackDocuments, TheMergeGateQueryIsValid)
{
    EXPECT_EQ(graphQLSchemaErrors(mergeGateQuery(), {{"o", "octo"}, {"n", "app"}, {"num", 42}}), QString());
}

TEST(MergeAndStackDocuments, TheStackListsQueryIsValid)
{
    EXPECT_EQ(graphQLSchemaErrors(Stacks::pullsQuery(), {{"owner", "octo"}, {"name", "app"}}), QString());
}

TEST(MergeAndStackDocuments, TheStackBasesQueryIsValidWhateverTheNames)
{
    // The names are written into the document; it takes no variables.
    const QString hostile = QStringLiteral("x\") { id } evil: viewer { login } #\n");
    EXPECT_EQ(graphQLSchemaErrors(StackBases::query(
                  {{"octo/app", {12, 5}}, {"octo/lib", {3}}, {"bad", {1}}, {QStringLiteral("o/") + hostile, {4}}})),
        QString());
}
