// Texts written as GraphQL string literals.

#include "github/graphql_literal.h"

#include <gtest/gtest.h>

TEST(GraphQLLiteral, QuotesAndEscapesWhatWouldEndOrBendTheString)
{
    EXPECT_EQ(graphQLLiteral(QStringLiteral("octo")), "\"octo\"");
    EXPECT_EQ(graphQLLiteral(QString()), "\"\"");
    EXPECT_EQ(graphQLLiteral(QStringLiteral("a\") { viewer { login } } #")), "\"a\\\") { viewer { login } } #\"");
    EXPECT_EQ(graphQLLiteral(QStringLiteral("back\\slash")), "\"back\\\\slash\"");
    EXPECT_EQ(graphQLLiteral(QStringLiteral("line\nbreak\ttab")), "\"line\\nbreak\\ttab\"");
    EXPECT_EQ(graphQLLiteral(QStringLiteral("é✓")), QStringLiteral("\"é✓\""));
}
