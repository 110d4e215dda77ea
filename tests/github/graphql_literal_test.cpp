/*
 * Checks the exact text graphQLLiteral gives for a table of inputs. Quotes, backslashes and
 * control characters must come out escaped inside the surrounding quotes, while braces, dollar
 * signs and non-ASCII text pass through unchanged.
 */
#include "github/graphql_literal.h"

#include <gtest/gtest.h>

TEST(GraphQLLiteral, EscapesEverythingThatCouldEndTheLiteral)
{
    struct Case {
        const char* text;
        const char* literal;
    };
    const Case cases[] = {
        {"octo/app", R"("octo/app")"},
        {"", R"("")"},
        {R"(a"b)", R"("a\"b")"},
        {R"(a\b)", R"("a\\b")"},
        {"a\") { viewer { login } } #", R"("a\") { viewer { login } } #")"},
        {"line\nbreak\r\ttab", R"("line\nbreak\r\ttab")"},
        {"bell\x07", R"("bell\u0007")"},
        {"$id {}", R"("$id {}")"},
        {"ünïcode ✓ 🚀", "\"ünïcode ✓ 🚀\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(graphQLLiteral(QString::fromUtf8(c.text)), QString::fromUtf8(c.literal)) << c.text;
}
