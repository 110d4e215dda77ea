#include "graphql_schema.h"

#include "github/graphql_literal.h"

#include <gtest/gtest.h>

TEST(GraphQLSchema, AcceptsValidDocumentsAndNamesWhatIsWrong)
{
    EXPECT_EQ(graphQLSchemaErrors(QStringLiteral("{ viewer { login } }")), QString());
    EXPECT_EQ(graphQLSchemaErrors(QStringLiteral("{ viewer { logn } }")),
              QStringLiteral("Cannot query field \"logn\" on type \"User\". Did you mean \"login\"?"));
    EXPECT_TRUE(graphQLSchemaErrors(QStringLiteral("{ viewer { ")).startsWith(QStringLiteral("Syntax Error")));
    EXPECT_TRUE(graphQLSchemaErrors(QStringLiteral("query($n: Int!) { viewer { login } }"))
                    .contains(QStringLiteral("\"$n\" is never used")));
}

TEST(GraphQLSchema, ALiteralRepositoryNameStaysOneArgument)
{
    const QString hostile = QStringLiteral("x\") { id } evil: viewer { login } r: repository(owner: \"o\", name: \"y");
    const QString document = QStringLiteral("{ repository(owner: %1, name: %2) { id } }")
                                 .arg(graphQLLiteral(QStringLiteral("octo")), graphQLLiteral(hostile));
    EXPECT_EQ(graphQLSchemaErrors(document), QString());
}
