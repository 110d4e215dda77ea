#include "graphql_schema.h"

#include "github/graphql_literal.h"

#include <gtest/gtest.h>

TEST(GraphQLSchema, AcceptsValidDocumentsAndNamesWhatIsWrong)
{
    // In order: valid, a misspelt field, a document cut off in the middle, and a declared variable
    // that nothing uses.
    const QStringList errors = graphQLSchemaErrors(QList<GraphQLRequest>{
        {QStringLiteral("{ viewer { login } }"), {}},
        {QStringLiteral("{ viewer { logn } }"), {}},
        {QStringLiteral("{ viewer { "), {}},
        {QStringLiteral("query($n: Int!) { viewer { login } }"), {{"n", 1}}},
    });
    // Stops the test here on a wrong count, since the lines below index into the list.
    ASSERT_EQ(errors.size(), 4);
    EXPECT_EQ(errors[0], QString());
    EXPECT_EQ(errors[1], QStringLiteral("Cannot query field \"logn\" on type \"User\". Did you mean \"login\"?"));
    EXPECT_TRUE(errors[2].startsWith(QStringLiteral("Syntax Error"))) << errors[2].toStdString();
    EXPECT_TRUE(errors[3].contains(QStringLiteral("\"$n\" is never used"))) << errors[3].toStdString();
}

TEST(GraphQLSchema, ChecksVariablesDeprecationsAndConnectionLimitsInOneRun)
{
    // Shared by the cases that differ only in their variables; 100 and 101 sit on either side of
    // the page limit.
    const QString repositories =
        QStringLiteral("query($n: Int!) { viewer { repositories(first: $n) { nodes { name } } } }");
    // The node total in "too many nodes in all" adds up every level: 100 repositories, 100 × 100 =
    // 10000 issues and 100 × 100 × 100 = 1000000 comments make 1010100.
    const struct {
        const char* name;
        GraphQLRequest request;
        QString error; // empty for a valid request; else the start of its first line
    } cases[] = {
        {"valid", {repositories, {{"n", 100}}}, {}},
        {"a variable of the wrong type", {repositories, {{"n", "ten"}}}, "Variable \"$n\" got invalid value \"ten\""},
        {"a required variable left out", {repositories, {}},
            "Variable \"$n\" of required type \"Int!\" was not provided."},
        {"a variable not declared", {repositories, {{"n", 1}, {"m", 2}}}, "Variable \"$m\" is given but not declared."},
        {"more than a page", {repositories, {{"n", 101}}},
            "The connection \"repositories\" asks for 101 nodes; GitHub takes 1 to 100."},
        {"a connection without a size", {"{ viewer { repositories { totalCount } } }", {}},
            "The connection \"repositories\" asks for neither first nor last."},
        {"too many nodes in all",
            {"{ viewer { repositories(first: 100) { nodes { issues(first: 100) { nodes { comments(first: 100) { totalCount } } } } } } }",
                {}},
            "The document may ask for 1010100 nodes; GitHub takes at most 500000."},
        {"a deprecated field",
            {"query($id: ID!) { node(id: $id) { ... on PullRequestReviewComment { databaseId } } }", {{"id", "C_1"}}},
            "The field PullRequestReviewComment.databaseId is deprecated."},
    };
    QList<GraphQLRequest> requests;
    for (const auto& c : cases)
        requests.append(c.request);
    const QStringList errors = graphQLSchemaErrors(requests);
    ASSERT_EQ(errors.size(), requests.size());
    for (qsizetype i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // A valid request must give no text at all; for the others only the start is compared, so
        // further lines may follow.
        if (cases[i].error.isEmpty())
            EXPECT_EQ(errors[i], QString());
        else
            EXPECT_TRUE(errors[i].startsWith(cases[i].error)) << errors[i].toStdString();
    }
}

TEST(GraphQLSchema, ALiteralRepositoryNameStaysOneArgument)
{
    const QString hostile = QStringLiteral("x\") { id } evil: viewer { login } r: repository(owner: \"o\", name: \"y");
    // Both values go into one arg() call, which fills the places in a single pass; chained calls
    // would also replace a "%2" inside the first value.
    const QString document = QStringLiteral("{ repository(owner: %1, name: %2) { id } }")
                                 .arg(graphQLLiteral(QStringLiteral("octo")), graphQLLiteral(hostile));
    EXPECT_EQ(graphQLSchemaErrors(document), QString());
}
